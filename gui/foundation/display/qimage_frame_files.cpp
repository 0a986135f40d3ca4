// qimage_frame: files, grey conversions, export and the screen image.
#include <QFile>
#include <QKeyEvent>
#include <cstdint>

#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/images/grey_conversion.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/images/image_writing.h"
#include "imagecore/pixels/image_arith.h"
#include "imagecore/report.h"

void qimage_frame::loadFile(const char* file, bool keepTopByte)
{
    image* grey16 = nullptr;
    // grey16 stays null unless vx_read_picture hands back a typed grey copy of the file alongside
    // the picture.
    const QImage picture = vx_read_picture(QFile::decodeName(file), &grey16);
    // A failed load is only reported; takePicture still runs and, as a null QImage is 0 by 0,
    // leaves the frame with an empty image and no pixels copied.
    if (picture.isNull())
        vx_report("Could not load %s\n", file);
    takePicture(picture, grey16, keepTopByte);
}

void qimage_frame::takePicture(const QImage& picture32, image* grey16, bool keepTopByte)
{
    // typedCopy takes over grey16 and drops any earlier typed copy, so the readout shows values of
    // the newest file only.
    typedCopy.reset(grey16);
    adoptOwnedCopy(picture32.width(), picture32.height(), nullptr);
    if (!picture32.isNull())
        vx_copy_picture_words(picture32, data, keepTopByte);
}

void qimage_frame::showLoaded()
{
    // The screen is made exactly image-sized and the window reset to zoom 1 at the origin before
    // drawing.
    replaceScreen(imageWidth, imageHeight);
    setZoomWindow(1, 0, 0);
    // Mode 2 marks a freshly loaded picture; convertToGrey treats every mode but 1 as not yet
    // grey.
    displayMode = 2;
    vx_report("Numbytes %d\n", static_cast<int>(screen.sizeInBytes()));
    display_image_zoomed();
}

void qimage_frame::load_image(const char* file)
{
    loadFile(file, true);
    showLoaded();
}

bool qimage_frame::load_image(const QString& file, QString& failure)
{
    image* grey16 = nullptr;
    const QImage picture = vx_read_picture(file, &grey16, &failure);
    if (picture.isNull())
        return false;
    // Unlike the char overload, a failure here returns with the frame untouched and the reader's
    // reason left in failure.
    takePicture(picture, grey16, true);
    showLoaded();
    return true;
}

void qimage_frame::convertToGrey(VxGreyRule rule)
{
    // The view goes back to zoom 1 at the origin and is drawn once before the screen is resized to
    // the image.
    setZoomWindow(1, 0, 0);
    display_image_zoomed();
    resizeFrame(imageWidth, imageHeight);
    // Only a screen not already grey is converted; once displayMode is 1, a second call, even with
    // another rule, only redraws.
    if (displayMode != 1)
        vx_grey_words(screen, rule, data);
    displayMode = 1;
    display_image_zoomed();
}

void qimage_frame::convertMaxNormalized()
{
    convertToGrey(VxGreyRule::MaxNormalized);
}

void qimage_frame::convertGreyNormalized()
{
    convertToGrey(VxGreyRule::GreyNormalized);
}

void qimage_frame::convertGreyEuclidean()
{
    convertToGrey(VxGreyRule::GreyEuclidean);
}

bool qimage_frame::write_image(const QString& file)
{
    return vx_write_image(screen, file, this);
}

bool qimage_frame::write_image(const char* file, const char* format)
{
    return vx_write_image(screen, QFile::decodeName(file), QString::fromLatin1(format), this);
}

bool qimage_frame::write_image_quietly(const char* file, const char* format)
{
    return vx_write_image_quietly(screen, QFile::decodeName(file), QString::fromLatin1(format),
                                  this);
}

void qimage_frame::keyPressEvent(QKeyEvent* event)
{
    // Other modifiers may be held too, so Ctrl+Shift+S also exports; other keys are ignored and
    // pass on to the parent widget.
    if (event->key() != Qt::Key_S || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // With ctlSWithoutDialog set, only ctlSpressed is sent and nothing is written.
    if (ctlSWithoutDialog == 0) {
        const QString title = QStringLiteral("Export Display filename");
        QString name =
            vx_dialogs().saveFileName(this, title, title, QStringLiteral("DisplayView.png"),
                                      QStringLiteral("(png) *.png"), false);
        // A cancelled dialog gives an empty name and writes nothing; a name without ".png" gets it
        // added.
        if (!name.isEmpty()) {
            if (!name.endsWith(QLatin1String(".png")))
                name += QLatin1String(".png");
            write_image(name);
        }
    }
    emit ctlSpressed();
    event->accept();
}

void qimage_frame::scale(double f)
{
    // A null result leaves the screen as it was.
    image* scaled = scale_image(wordsHeader(), f);
    if (scaled == nullptr)
        return;
    QImage picture(scaled->width, scaled->height, QImage::Format_RGB32);
    if (!picture.isNull()) {
        for (int y = 0; y < scaled->height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            // The row offset is computed in size_t so large pictures do not overflow int.
            const int* words = scaled->pixels + static_cast<size_t>(y) * scaled->width;
            // Each word keeps its low 24 bits as RGB with alpha forced opaque, e.g. 0x336699
            // becomes 0xFF336699.
            for (int x = 0; x < scaled->width; ++x)
                row[x] = 0xFF000000u | static_cast<uint32_t>(words[x]);
        }
        // Only the screen changes; the frame's word data and image size stay as before.
        screen = picture;
        setZoomWindow(1, 0, 0);
        repaint();
        vx_report("scale\n");
    }
    delete_image(scaled);
}

void qimage_frame::set_image(const QImage* picture)
{
    if (picture == nullptr)
        return;
    screen = *picture;
    // The widget can no longer be shrunk below the picture.
    setMinimumSize(screen.size());
    setZoomWindow();
    update();
}

void qimage_frame::initImageDepth32()
{
    // An RGB32 screen is kept as it is; any other format is converted.
    if (screen.format() != QImage::Format_RGB32)
        screen = screen.convertToFormat(QImage::Format_RGB32);
}

void qimage_frame::initFlickerBuffer()
{
    vx_report("Flicker Buffer\n");
}
