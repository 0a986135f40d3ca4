/*
 * Image reading and writing for the repository code. read turns a file into a vx_image, using the
 * 16-bit grey image the reader may hand back, or else the decoded picture's pixels. choose_format
 * asks the user for a save format. extension and name_in_format work on the extension of a name's
 * file part. write_in_format copies the final name into the caller's buffer and writes through a
 * qimage_frame, with a palette when one is given.
 */
#include "gui/repository/detail/repository_images.h"

#include <QFile>
#include <QImage>
#include <cstring>

#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/images/grey_conversion.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/images/vx_image_file_formats.h"
#include "gui/foundation/vx_message_popup.h"
#include "imagecore/handles.h"
#include "imagecore/report.h"

namespace repository_images {
namespace {

// Index of the dot that starts the extension of the name's file part;
// npos without one.
size_t extension_dot(const std::string& name)
{
    // Example: "a/b.png" gives 3, "dir.v2/file" gives npos because its only dot is before the file
    // part, and ".hidden" gives npos because a leading dot starts no extension.
    const size_t separator = name.find_last_of("/\\");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > start ? dot : std::string::npos;
}

}  // namespace

vx_image* read(const char* file, bool grey)
{
    if (file == nullptr)
        return nullptr;
    image* grey16 = nullptr;
    const QImage picture = vx_read_picture(QFile::decodeName(file), &grey16);
    // The handle takes ownership of the grey image when the reader produced one. Otherwise it is
    // filled below from the decoded picture.
    image_handle record(grey16);
    if (record == nullptr) {
        if (picture.isNull())
            return nullptr;
        record.reset(create_image(picture.width(), picture.height(), 0));
        // With grey set, colour pixels are reduced by the Euclidean grey rule; otherwise the
        // picture's words are copied as they are.
        if (grey)
            vx_grey_words(picture, VxGreyRule::GreyEuclidean, record->pixels);
        else
            vx_copy_picture_words(picture, record->pixels, false);
    }
    return init_vximage_from_single_image(record.get(), 1, 0);
}

QString choose_format(const QString& format, bool active)
{
    VxImageFileFormats chooser(nullptr, "Repository save formats", 0);
    if (!active && chooser.knownFormat(format) >= 0)
        return format;
    QString text = format + (active ? " Active image format\nPlease select one of\n"
                                    : " Unknown image format\nPlease select one of\n");
    chooser.initGraphicalSelection(text);
    chooser.setModal(true);
    vx_dialogs().exec(chooser);
    return chooser.SelectionIDX() >= 0 ? chooser.Selection() : QString();
}

std::string extension(const char* name)
{
    const std::string text = name != nullptr ? name : "";
    const size_t dot = extension_dot(text);
    // Example: "a/b.tar.gz" gives "gz", and "a.b/c" gives an empty string.
    return dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

std::string name_in_format(const char* name, const char* format)
{
    const std::string text = name != nullptr ? name : "";
    // Example: "out/img1.pgm" with "png" gives "out/img1.png". A name without an extension keeps
    // its whole text, since substr with npos takes everything, and ".png" is appended.
    return text.substr(0, extension_dot(text)) + "." + (format != nullptr ? format : "");
}

bool write_in_format(const write_request& request, const char* format)
{
    vx_report("Writing Labeled Image %s with Palette (%d)\n", request.name, request.entries);
    const std::string written = name_in_format(request.name, format);
    if (request.buffer != nullptr) {
        // The buffer holds kNameCapacity bytes including the terminator. A name that does not fit
        // is refused before anything is written, and the buffer keeps its old text.
        if (written.size() >= kNameCapacity) {
            vx_report("Could not write %s: the name is longer than %d characters\n",
                      written.c_str(), static_cast<int>(kNameCapacity) - 1);
            return false;
        }
        std::memcpy(request.buffer, written.c_str(), written.size() + 1);
    }
    qimage_frame frame(request.img, nullptr);
    if (request.paletted && request.palette != nullptr && request.entries > 0)
        frame.set_palette(reinterpret_cast<unsigned char*>(request.palette), request.entries);
    else if (request.paletted)
        frame.setDisplayMode(1);  // the frame's own palette starts with a grey ramp
    // The result is the frame's own report of whether the file was written.
    return frame.write_image_quietly(written.c_str(), format);
}

void show_write_failures(const WriteFailures& failures)
{
    // One pop-up names the first failed file together with the count of all failures.
    if (!failures.empty())
        vx_write_errors(QFile::decodeName(failures.first().c_str()), failures.count());
}

}  // namespace repository_images
