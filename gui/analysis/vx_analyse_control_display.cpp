// vx_analyse_control: the working and output images and the display frame.
#include <QFile>
#include <QString>

#include "analyse/display/dual_analyse.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/images/image_loading.h"
#include "imagecore/report.h"

namespace {

// The width is widened to long before multiplying, so the product is not formed in int. A null
// image counts 0, and so does one with zero width or height.
long pixel_count(const image* img)
{
    return img != nullptr ? static_cast<long>(img->width) * img->height : 0;
}

}  // namespace

// Copies only when there is at least one pixel, so a 0x0 or null source gives a fresh 0x0 image.
// The result is new in every case and goes to takeWorking or an image_handle.
image* vx_analyse_control::picture_copy(const ::image* src)
{
    // A picture without pixels has no array to copy.
    return pixel_count(src) > 0 ? create_copy_image(src) : create_image(0, 0, 0);
}

qimage_frame* vx_analyse_control::pdisplay() const
{
    return displayFrame;
}

void vx_analyse_control::image(::image* img)
{
    setWorking(img);
}

// Only repoints working and never frees the previous image; takeWorking does that. The stretched
// grey is dropped first, so a stale one never outlives its source. It is rebuilt only when the
// recomputed range leaves 0..255: min -3 or max 300 builds one, while 0..255 leaves grey()
// returning working itself.
void vx_analyse_control::setWorking(::image* img)
{
    working = img;
    stretchedGrey.reset();
    if (pixel_count(working) <= 0)
        return;
    update_image_struct(working);
    if (working->min < 0 || working->max > 255)
        stretchedGrey.reset(vx_display_grey(working));
}

void vx_analyse_control::takeWorking(::image* img)
{
    // Skipping the delete when the same pointer comes back keeps the stored image alive.
    if (img != working)
        delete_image(working);
    setWorking(img);
}

// Needs a frame. Its current picture becomes the working image, and the output is rebuilt from it.
void vx_analyse_control::takeFramePicture()
{
    takeWorking(picture_copy(displayFrame->get_t_image()));
    renewOutput();
}

// May be null when there is no working image.
image* vx_analyse_control::grey() const
{
    return stretchedGrey ? stretchedGrey.get() : working;
}

// The frame is moved to the new pixels before the old output is replaced, so it stops showing the
// old buffer. reset_qimage is needed only when the size changes.
void vx_analyse_control::renewOutput()
{
    image_handle fresh(picture_copy(grey()));
    // A frame made by init_display shows the output's own pixels.
    if (displayFrame && output && pixel_count(output.get()) > 0 &&
        displayFrame->get_t_image()->pixels == output->pixels) {
        if (fresh->width != output->width || fresh->height != output->height)
            displayFrame->reset_qimage(fresh.get());
        displayFrame->display_image(fresh->pixels);
    }
    output = std::move(fresh);
}

void vx_analyse_control::ownFrame(qimage_frame* frame)
{
    displayFrame = frame;
    ownsFrame = true;
}

// True means the caller must stop; the refusal is reported once per call.
bool vx_analyse_control::refusedWhileBusy(const char* operation) const
{
    if (busy)
        vx_report("vx_analyse_control: %s ignored while the trees are computed\n", operation);
    return busy;
}

// fileImage is set only when the loaded picture has pixels, so an empty or failed load clears it.
void vx_analyse_control::load_image(const char* file)
{
    if (refusedWhileBusy("load_image"))
        return;
    if (file == nullptr)
        file = "";
    if (displayFrame)
        displayFrame->load_image(file);
    else
        ownFrame(new qimage_frame(file, nullptr));
    takeFramePicture();
    fileImage = pixel_count(working) > 0;
}

// On a failed load, working, output and fileImage keep their previous values.
bool vx_analyse_control::load_image(const char* file, QString& failure)
{
    if (refusedWhileBusy("load_image")) {
        failure = QStringLiteral("The trees are being computed.");
        return false;
    }
    if (!displayFrame)
        ownFrame(new qimage_frame(0, 0, nullptr));
    if (!displayFrame->load_image(QFile::decodeName(file), failure))
        return false;
    takeFramePicture();
    fileImage = pixel_count(working) > 0;
    return true;
}

// Takes over img: while busy it is deleted instead.
void vx_analyse_control::update_image(::image* img)
{
    if (img == nullptr)
        return;
    if (refusedWhileBusy("update_image")) {
        delete_image(img);
        return;
    }
    takeWorking(img);
    if (displayFrame)
        displayFrame->reset_qimage(working);
    renewOutput();
    if (displayFrame)
        display();
}

// Switches frames. The working image becomes a copy of the new frame's picture, or null when frame
// is null.
void vx_analyse_control::display(qimage_frame* frame)
{
    if (refusedWhileBusy("display"))
        return;
    takeWorking(frame != nullptr ? picture_copy(frame->get_t_image()) : nullptr);
    // A frame of the constructors that nobody took over would be lost.
    const bool lost = frame == nullptr && ownsFrame && displayFrame && !displayFrame->parent();
    if ((frame != nullptr || lost) && displayFrame != frame)
        delete displayFrame;
    // An owned frame passed again stays owned; a different frame or null ends ownership.
    ownsFrame = ownsFrame && frame != nullptr && frame == displayFrame;
    displayFrame = frame;
}

// The signal is emitted even without a frame. The tooltip is added only once the dual analysis
// exists.
void vx_analyse_control::display()
{
    emit displayVxAnalyseControl();
    if (!displayFrame)
        return;
    displayFrame->display_image_zoomed();
    if (dual)
        displayFrame->setToolTip(QString::asprintf("%d Bright Regions\n%d Dark Regions",
                                                   dual->active_bright, dual->active_dark));
}

// The new frame draws straight from output's pixel buffer, which is what renewOutput detects. It
// is not owned: display(nullptr) never deletes it.
qimage_frame* vx_analyse_control::init_display(QWidget* parent)
{
    delete displayFrame;
    if (!output)
        output.reset(create_image(0, 0, 0));
    displayFrame = new qimage_frame(output->width, output->height, output->pixels, parent, nullptr,
                                    -1, nullptr);
    ownsFrame = false;
    if (working == nullptr)
        setWorking(picture_copy(output.get()));
    return displayFrame;
}

void vx_analyse_control::dva_update_output()
{
    // The editors close on the signal; what they showed is redrawn here.
    brightEditor.shown = false;
    darkEditor.shown = false;
    emit close_edit_selections();
    redrawSelection();
}

void vx_analyse_control::redrawSelection()
{
    // displayMode 1 draws filled regions and 0 draws contours. Any other mode leaves output
    // unchanged but still redisplays.
    if (dual && output && grey() != nullptr) {
        contour_update_dual_analyse(dual.get());
        if (displayMode == 1)
            update_dual_analyse_output(output.get(), grey(), dual.get());
        else if (displayMode == 0)
            update_dual_analyse_contour_output(output.get(), grey(), dual.get());
    }
    display();
}
