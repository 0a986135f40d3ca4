/*
 * Tests qimage_frame's three grey conversions, writing the view to a file whose format comes from
 * the file name, and the Ctrl+S export. converted() runs one conversion over four colours and
 * returns the resulting words. choose() scripts the image format chooser through
 * vx_gui_test::dialogs(), and press_ctrl sends a Ctrl+key press straight to a widget. File and
 * pop-up dialogs never really open; each is answered from the queued script and recorded as a
 * request.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <vector>

#include "frame_test_support.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/images/vx_image_file_formats.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/vx_test.h"

using vx_gui_test::dialogs;

namespace {

// Colours (1, 2, 2), (255, 0, 0), (77, 77, 77), (10, 20, 31).
std::vector<int> colours()
{
    return {0x010202, 0xFF0000, 0x4D4D4D, 0x0A141F};
}

// The frame starts at zoom 2 in a 9 x 3 viewport; after the conversion the size and zoom drop back
// to 4 x 1 at zoom 1, and a second call changes nothing, so the words returned hold exactly one
// conversion.
std::vector<int> converted(void (qimage_frame::*conversion)())
{
    std::vector<int> words = colours();
    qimage_frame frame(4, 1, words.data(), nullptr, nullptr, 0);
    frame.resizeFrame(9, 3);
    frame.setZoomWindow(2, 0, 0);
    vx_test::printed_by([&] { (frame.*conversion)(); });
    EXPECT_EQ(frame.minimumSize(), QSize(4, 1));
    EXPECT_EQ(frame.DisplayFrameWidth(), 4);  // zoom 1
    // A converted grey word g is drawn as (g, g, g).
    EXPECT_EQ(frame_test::screen_of(frame).pixel(0, 0), qRgb(words[0], words[0], words[0]));
    (frame.*conversion)();  // mode 1 already: nothing converted again
    return words;
}

VxScriptedDialogs::Action choose(const char* format)
{
    return [format](QDialog& dialog) {
        // The cast assumes the next executed dialog is the VxImageFileFormats chooser; the format
        // is chosen by name and the dialog's own result is returned.
        auto& chooser = static_cast<VxImageFileFormats&>(dialog);
        chooser.FormatSelection(chooser.knownFormat(format));
        return dialog.result();
    };
}

void press_ctrl(QWidget& widget, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

TEST(FrameGreyConversions, TurnColoursIntoGreyWordsOnce)
{
    // (1, 2, 2) rounds to 2 where truncation gives 1; equal channels stay.
    EXPECT_EQ(converted(&qimage_frame::convertGreyNormalized), std::vector<int>({2, 85, 77, 20}));
    // Max takes the largest channel.
    EXPECT_EQ(converted(&qimage_frame::convertMaxNormalized), std::vector<int>({2, 255, 77, 31}));
    // Euclidean values match the root of the mean square: (255, 0, 0) gives 255 / sqrt(3) = 147.2,
    // so 147.
    EXPECT_EQ(converted(&qimage_frame::convertGreyEuclidean), std::vector<int>({1, 147, 77, 22}));
}

TEST(FrameWriting, TheFormatComesFromTheFileNameAlone)
{
    vx_test::TempDir dir;
    const QString d = QString::fromStdString(dir.path().string());
    std::vector<int> words(4 * 3);
    for (int k = 0; k < 12; ++k)
        words[static_cast<size_t>(k)] = k * 0x111111;
    qimage_frame frame(4, 3, words.data(), nullptr, nullptr, 0);

    // An upper-case extension is accepted and the file is found as view.png; pixel (3, 2) is word
    // 11, 11 x 0x111111 = 0xBBBBBB.
    EXPECT_TRUE(frame.write_image(d + "/view.PNG"));
    EXPECT_EQ(QImage(d + "/view.png").pixel(3, 2), qRgb(0xBB, 0xBB, 0xBB));
    // A format given explicitly replaces the file's extension, so given.dat is written as
    // given.bmp, without asking the chooser.
    EXPECT_TRUE(frame.write_image((dir.file("given.dat")).c_str(), "bmp"));
    EXPECT_TRUE(QFile::exists(d + "/given.bmp"));
    EXPECT_TRUE(dialogs().requests().empty());

    // A dotted folder and a file without extension, and an extension no
    // writer knows, ask the chooser.
    QDir(d).mkdir("a.b");
    dialogs().answer(choose("png"));
    EXPECT_TRUE(frame.write_image(d + "/a.b/view"));
    EXPECT_TRUE(QFile::exists(d + "/a.b/view.png"));
    ASSERT_EQ(dialogs().requests().size(), 1u);
    EXPECT_EQ(dialogs().requests()[0].title, "Check Image Formats");
    EXPECT_EQ(dialogs().requests()[0].labels.value(0), "Format . unknown\nPlease select one of");
    dialogs().answer(choose("bmp"));
    // The extension "tree" is unknown, so the chooser's bmp choice writes table.bmp.
    EXPECT_TRUE(frame.write_image(d + "/table.tree"));
    EXPECT_TRUE(QFile::exists(d + "/table.bmp"));

    // No choice, or no folder: the pop-up and no file.
    dialogs().answer([](QDialog& dialog) {
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    dialogs().press("Acknowlege");
    EXPECT_FALSE(frame.write_image(d + "/left.tree"));
    EXPECT_FALSE(QFile::exists(d + "/left.tree"));
    EXPECT_EQ(dialogs().requests().back().title, "!!Write Error!!");
    EXPECT_TRUE(
        dialogs().requests().back().labels.contains("Unable to write file\n" + d + "/left.tree"));
    dialogs().press("Acknowlege");
    EXPECT_FALSE(frame.write_image(d + "/none/view.png"));
    // Only view.png, given.bmp and table.bmp sit in the folder itself; a.b/view.png is in the
    // subfolder.
    EXPECT_EQ(QDir(d).entryList(QDir::Files).size(), 3);

    // What is written is the viewport: at zoom 2 in blocks of 2 x 2.
    frame.resizeFrame(8, 6);
    frame.setZoomWindow(2, 0, 0);
    frame.updateZoomWindow();
    EXPECT_TRUE(frame.write_image(d + "/zoom.png"));
    const QImage zoomed(d + "/zoom.png");
    EXPECT_EQ(zoomed.size(), QSize(8, 6));
    // At zoom 2 screen pixel (1, 1) is image pixel (0, 0), black; (2, 1) is image (1, 0),
    // 0x111111; (7, 5) is image (3, 2), 0xBBBBBB.
    EXPECT_EQ(zoomed.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(zoomed.pixel(2, 1), qRgb(0x11, 0x11, 0x11));
    EXPECT_EQ(zoomed.pixel(7, 5), qRgb(0xBB, 0xBB, 0xBB));
}

TEST(FrameWriting, CtrlSExportsTheViewAsPng)
{
    vx_test::TempDir dir;
    const QString d = QString::fromStdString(dir.path().string());
    qimage_frame frame(5, 4, nullptr);
    QSignalSpy pressed(&frame, &qimage_frame::ctlSpressed);
    // The answer has no extension, and the export adds ".png".
    dialogs().answer(d + "/shot");
    press_ctrl(frame, Qt::Key_S);
    EXPECT_EQ(QImage(d + "/shot.png").size(), QSize(5, 4));
    ASSERT_EQ(dialogs().requests().size(), 1u);
    const VxDialogRequest& request = dialogs().requests()[0];
    EXPECT_EQ(request.kind, VxDialogRequest::SaveFile);
    EXPECT_EQ(request.objectName, "Export Display filename");
    EXPECT_EQ(request.caption, "Export Display filename");
    // The save dialog starts at DisplayView.png with a PNG-only filter.
    EXPECT_EQ(request.startPath, "DisplayView.png");
    EXPECT_EQ(request.filter, "(png) *.png");

    dialogs().answer(d + "/again.png");
    press_ctrl(frame, Qt::Key_S);
    dialogs().answer(QString());  // Cancel
    press_ctrl(frame, Qt::Key_S);
    frame.CTL_S_SaveDialog(1);
    press_ctrl(frame, Qt::Key_S);
    press_ctrl(frame, Qt::Key_A);
    // Four Ctrl+S presses and one Ctrl+A, with CTL_S_SaveDialog(1) called before the last Ctrl+S,
    // end in four ctlSpressed signals, three file dialogs, and only the two files that were named.
    EXPECT_EQ(pressed.count(), 4);
    EXPECT_EQ(dialogs().requests().size(), 3u);
    EXPECT_EQ(QDir(d).entryList(QDir::Files), QStringList({"again.png", "shot.png"}));
}
