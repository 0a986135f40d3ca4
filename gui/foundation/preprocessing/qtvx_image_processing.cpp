/*
 * Reads an image file into a one-frame vx_image, and writes a record to PNG through a
 * qimage_frame, which is switched to paletted mode when the record is grey.
 */
#include "gui/foundation/preprocessing/qtvx_image_processing.h"

#include <QFile>
#include <algorithm>
#include <cstddef>

#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/images/image_loading.h"
#include "imagecore/handles.h"
#include "imagecore/report.h"
#include "imagecore/vx_image.h"

namespace {

constexpr int paletted_mode = 1;

// Whether the frame's grey palette shows the picture: a colour word would
// index far beyond the palette and draw nothing.
bool is_grey(const image* img)
{
    // 16-bit records count as grey without a scan. Other records are grey only if every value lies
    // in 0..255, so a single 0x00RRGGBB colour word leaves the frame's mode unchanged.
    if (img->kind == IMAGE_GREY16)
        return true;
    const size_t n = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
    return std::all_of(img->pixels, img->pixels + n, [](int v) { return v >= 0 && v <= 255; });
}

}  // namespace

QTVxImageProcessing::QTVxImageProcessing(qimage_frame*)
{}

QTVxImageProcessing::QTVxImageProcessing() = default;

vx_image* QTVxImageProcessing::readImage(const char* file)
{
    if (file == nullptr)
        return nullptr;
    const image_handle picture(vx_read_picture_words(QFile::decodeName(file)));
    if (picture == nullptr) {
        vx_report("Could not load %s\n", file);
        return nullptr;
    }
    return init_vximage_from_single_image(picture.get(), 1, 0);
}

void QTVxImageProcessing::writeImage(const char* file, image* img)
{
    // A missing name, a missing record or a record without pixels writes nothing and reports
    // nothing.
    if (file == nullptr || img == nullptr || img->pixels == nullptr)
        return;
    qimage_frame frame(img, nullptr);
    if (is_grey(img))
        frame.setDisplayMode(paletted_mode);
    frame.write_image(file, "PNG");
}

void QTVxImageProcessing::display()
{}
