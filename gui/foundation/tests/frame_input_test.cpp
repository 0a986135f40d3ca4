/*
 * Drives qimage_frame with synthetic mouse and wheel events from frame_test and checks what it
 * reports. This covers click and drag signals carrying the image pixel under the pointer, panning
 * by right drags, wheel zooming and the coordinate label. A screen point maps to the image pixel
 * at zoom origin plus point divided by zoom. Points outside the viewport or the image report
 * nothing. numbered_frame gives every pixel its own colour, so a wrong pixel shows up in the
 * readout.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "frame_test_support.h"
#include "gui/foundation/display/qimage_frame.h"

using frame_test::move;
using frame_test::press;
using frame_test::wheel;

namespace {

// Opens the last reported position to the tests.
class probe_frame : public qimage_frame {
public:
    using qimage_frame::qimage_frame;
    using qimage_frame::zoomedMouseXpos;
    using qimage_frame::zoomedMouseYpos;
};

// A w x h frame of distinct raw colours.
struct numbered_frame {
    numbered_frame(int w, int h)
        : words(numbered(w * h)), frame(w, h, words.data(), nullptr, nullptr, 0)
    {}
    static std::vector<int> numbered(int n)
    {
        std::vector<int> words(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            words[static_cast<size_t>(k)] = k * 4099 & 0xFFFFFF;
        return words;
    }
    // Must stay declared before frame: members are built in order, and frame is constructed from
    // words.data().
    std::vector<int> words;
    probe_frame frame;
};

QList<QVariant> at(int x, int y)
{
    // The argument list that a two-int position signal carries, for comparing with a QSignalSpy
    // entry.
    return {x, y};
}

}  // namespace

TEST(FrameMouse, PressesReportTheImagePixelUnderTheZoomedPoint)
{
    numbered_frame f(100, 80);
    f.frame.setZoomWindow(3, 2, 1);
    QSignalSpy left(&f.frame, &qimage_frame::leftButtonClickAt);
    QSignalSpy leftCtl(&f.frame, &qimage_frame::leftButtonCtlClickAt);
    QSignalSpy mid(&f.frame, &qimage_frame::midButtonClickAt);
    QSignalSpy midCtl(&f.frame, &qimage_frame::midButtonCtlClickAt);
    QSignalSpy right(&f.frame, &qimage_frame::rightButtonClickAt);
    QSignalSpy rightCtl(&f.frame, &qimage_frame::rightButtonCtlClickAt);
    const QPoint point(7, 4);  // column 2 + 7 / 3, row 1 + 4 / 3
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
        press(f.frame, point, button);
        // Control with Shift still goes to the Ctl variants, so each button fires its plain signal
        // and its Ctl signal once.
        press(f.frame, point, button, Qt::ControlModifier | Qt::ShiftModifier);
    }
    for (QSignalSpy* spy : {&left, &leftCtl, &mid, &midCtl, &right, &rightCtl}) {
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0), at(4, 2));
    }
    EXPECT_EQ(f.frame.zoomedMouseXpos(), 4);
    EXPECT_EQ(f.frame.zoomedMouseYpos(), 2);

    // Nothing beside the viewport, even where the window's columns would
    // still lie in the image, and nothing while the mouse is disabled.
    press(f.frame, QPoint(150, 4), Qt::LeftButton);
    // Turning wheel zoom off also stops click signals, as the count staying at 1 shows.
    f.frame.setZoomOnWheel(false);
    press(f.frame, point, Qt::LeftButton);
    EXPECT_EQ(left.count(), 1);
}

TEST(FrameMouse, RightDragsPanOneImagePixelPerPointerPixel)
{
    numbered_frame f(100, 80);
    f.frame.setZoomWindow(2, 0, 0);
    QSignalSpy right(&f.frame, &qimage_frame::rightButtonClickAt);
    press(f.frame, QPoint(50, 40), Qt::RightButton);
    // At zoom 2 the press at (50, 40) is image pixel (25, 20).
    EXPECT_EQ(right.at(0), at(25, 20));
    move(f.frame, QPoint(40, 35), Qt::RightButton);
    // Dragging from (50, 40) to (40, 35) moves the origin by (10, 5): one image pixel per pointer
    // pixel, not divided by the zoom.
    EXPECT_EQ(f.frame.DisplayFrameLeft(), 10);
    EXPECT_EQ(f.frame.DisplayFrameTop(), 5);
    // The word is painted opaque, so the expected colour sets the alpha byte.
    EXPECT_EQ(frame_test::screen_of(f.frame).pixel(0, 0),
              0xFF000000u | static_cast<QRgb>(f.words[5 * 100 + 10]));

    // A right press beside the image stores only the pan origin.
    numbered_frame g(20, 20);
    g.frame.resizeFrame(60, 30);
    g.frame.setZoomWindow(2);  // window 30 x 15
    QSignalSpy clicks(&g.frame, &qimage_frame::rightButtonClickAt);
    // Column 50 / 2 = 25 is past the 20-column image, so no click is reported.
    press(g.frame, QPoint(50, 10), Qt::RightButton);
    EXPECT_EQ(clicks.count(), 0);
    move(g.frame, QPoint(10, 6), Qt::RightButton);
    // The 4-pixel drag from row 10 up to row 6 moves the top to 4.
    EXPECT_EQ(g.frame.DisplayFrameTop(), 4);
}

TEST(FrameMouse, ALeftDragReportsEachNewImagePixelOnce)
{
    numbered_frame f(100, 80);
    f.frame.setZoomWindow(3, 0, 0);
    QSignalSpy moved(&f.frame, &qimage_frame::leftButtonMoveto);
    // The press lands on image pixel (3, 3). The first move reports it, and later moves report
    // only when the pixel changes.
    press(f.frame, QPoint(9, 9), Qt::LeftButton);
    move(f.frame, QPoint(9, 9), Qt::LeftButton);
    move(f.frame, QPoint(10, 11), Qt::LeftButton);  // the same image pixel
    move(f.frame, QPoint(12, 9), Qt::LeftButton);
    // A move without a button, and points outside the viewport, report nothing and leave the
    // stored column at 4.
    move(f.frame, QPoint(30, 30), Qt::NoButton);
    move(f.frame, QPoint(-1, 9), Qt::LeftButton);
    move(f.frame, QPoint(9, 500), Qt::LeftButton);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.at(0), at(3, 3));
    EXPECT_EQ(moved.at(1), at(4, 3));
    EXPECT_EQ(f.frame.zoomedMouseXpos(), 4);
}

TEST(FrameMouse, TheWheelZoomsUnlessCtrlIsHeldAlone)
{
    numbered_frame f(100, 80);
    QSignalSpy up(&f.frame, &qimage_frame::wheelCtlUp);
    QSignalSpy down(&f.frame, &qimage_frame::wheelCtlDown);
    QSignalSpy changed(&f.frame, &qimage_frame::changedZoomfactor);
    const QPoint centre(50, 40);
    // Ctrl alone turns the wheel into a signal and leaves the zoom as it is.
    wheel(f.frame, centre, 120, Qt::ControlModifier);
    wheel(f.frame, centre, -120, Qt::ControlModifier);
    EXPECT_EQ(up.count() + down.count(), 2);
    EXPECT_EQ(changed.count(), 0);

    // Each step signals the factor twice; at zoom 1 a backward step only
    // signals.
    wheel(f.frame, centre, 120, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl with Shift, or with a button held, zooms: two steps take zoom 1 to 3 and the window to
    // 100 / 3 = 33 columns.
    wheel(f.frame, centre, 120, Qt::ControlModifier, Qt::LeftButton);
    EXPECT_EQ(f.frame.DisplayFrameWidth(), 33);
    wheel(f.frame, centre, -120, Qt::NoModifier);
    wheel(f.frame, centre, -120, Qt::NoModifier);
    wheel(f.frame, centre, -120, Qt::NoModifier);
    EXPECT_EQ(f.frame.DisplayFrameWidth(), 100);
    // Two steps up and two down signal twice each, 8 in all, and the third step down at zoom 1
    // adds one more: 9, the last carrying 1.
    EXPECT_EQ(changed.count(), 9);
    EXPECT_EQ(changed.at(8).at(0).toInt(), 1);

    // x = 100 is just past the 100-wide viewport, so this turn does nothing; with wheel zoom off,
    // neither does the next one.
    wheel(f.frame, QPoint(100, 10), 120, Qt::NoModifier);
    f.frame.setZoomOnWheel(false);
    wheel(f.frame, centre, 120, Qt::NoModifier);
    EXPECT_EQ(changed.count(), 9);
}

TEST(FrameMouse, TheReadoutShowsPositionAndColourAlsoWithTheMouseDisabled)
{
    // Heap-held so the frame can be destroyed while holder lives, to see whether the frame deletes
    // its label.
    auto f = std::make_unique<numbered_frame>(100, 80);
    f->frame.setZoomWindow(3, 2, 1);
    f->frame.updateZoomWindow();
    QWidget holder;
    QPointer<QLabel> label = f->frame.initCoordinateLabel(&holder);
    EXPECT_EQ(label->text(), "(xPos X yPos) (Color)");
    EXPECT_TRUE(f->frame.hasMouseTracking());
    f->frame.setZoomOnWheel(false);
    move(f->frame, QPoint(7, 4), Qt::NoButton);
    // Screen (7, 4) at zoom 3 from origin (2, 1) is image pixel (4, 2), which is word 2 * 100 + 4.
    const int w = f->words[2 * 100 + 4];
    const QString text =
        QString::asprintf("(4 X 2) (%d, %d, %d)", (w >> 16) & 255, (w >> 8) & 255, w & 255);
    EXPECT_EQ(label->text(), text);
    // Row 1 + 300 / 3 = 101 is off the 80-row image, so the label keeps its last text.
    move(f->frame, QPoint(7, 300), Qt::NoButton);
    EXPECT_EQ(label->text(), text);

    // A second label replaces the first; the frame deletes its label.
    QPointer<QLabel> second = f->frame.initCoordinateLabel(&holder);
    EXPECT_TRUE(label.isNull());
    f.reset();
    EXPECT_TRUE(second.isNull());
}
