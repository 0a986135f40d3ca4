/*
 * Tests how qimage_frame holds and takes in pixel data, how its viewport is resized and fitted,
 * and what its destruction does to its signal, its coordinate label and borrowed buffers.
 * get_t_image() returns the image record the frame shows, and set_image, reset_qimage and
 * display_image change that record in different ways. screen_of, from the shared test support,
 * returns what the frame has drawn.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "frame_test_support.h"
#include "gui/foundation/display/qimage_frame.h"
#include "imagecore/image.h"
#include "testsupport/vx_test.h"

using frame_test::screen_of;

TEST(FrameContent, RecordsComeInByCopyAndGoOutAsAHeaderOverTheWords)
{
    std::vector<int> words(6, 9);
    // Built over the caller's buffer, the frame's record points at that buffer and does not copy
    // it.
    qimage_frame frame(3, 2, words.data(), nullptr, nullptr, 0);
    image* header = frame.get_t_image();
    image* made = create_image(3, 2, 0);
    EXPECT_EQ(header->pixels, words.data());
    // width * 10 + height checks width 3 and height 2 in one comparison.
    EXPECT_EQ(header->width * 10 + header->height, 32);
    EXPECT_EQ(header->kind, IMAGE_GREY);
    EXPECT_EQ(header->connect, -1);
    EXPECT_EQ(header->aux, nullptr);
    // The first 8 neighbour offsets match those create_image makes for an image of the same size.
    EXPECT_EQ(std::vector<int>(header->nb_offsets, header->nb_offsets + 8),
              std::vector<int>(made->nb_offsets, made->nb_offsets + 8));

    // set_image copies into the shown words; another size is refused.
    made->pixels[4] = 0x123456;
    frame.set_image(made);
    EXPECT_EQ(words[4], 0x123456);
    // Pixel (1, 1) is word 1 x 3 + 1 = 4, and the word 0x123456 is drawn as red 0x12, green 0x34,
    // blue 0x56.
    EXPECT_EQ(screen_of(frame).pixel(1, 1), qRgb(0x12, 0x34, 0x56));
    image* wide = create_image(4, 2, 1);
    image* tall = create_image(3, 5, 1);
    // Each image of the wrong size prints the wrong side and the one required, and the shown words
    // stay as they were.
    EXPECT_EQ(vx_test::printed_by([&] {
                  frame.set_image(wide);
                  frame.set_image(tall);
              }),
              "Image Width 4; Must be 3\nImage Height 5; Must be 2\n");
    EXPECT_EQ(words[4], 0x123456);

    // reset_qimage gives the frame the record's size and a copy of its own.
    frame.setZoomWindow(2, 0, 0);
    EXPECT_NE(vx_test::printed_by([&] { frame.reset_qimage(tall); }).find("Reset Image\n"),
              std::string::npos);
    EXPECT_EQ(frame.ImageHeight(), 5);
    EXPECT_EQ(frame.DisplayFrameWidth(), 3);
    // The frame now holds its own copy, so deleting tall below leaves it with valid data.
    EXPECT_NE(frame.get_t_image()->pixels, tall->pixels);
    EXPECT_EQ(frame.minimumSize(), QSize(3, 5));
    for (image* img : {made, wide, tall})
        delete_image(img);

    qimage_frame ramp(7, 3, nullptr);  // word k = 4k mod 256
    // Pixel (0, 2) is word k = 14, so 4 x 14 = 56 shows as blue 56.
    EXPECT_EQ(screen_of(ramp).pixel(0, 2), qRgb(0, 0, 56));
}

TEST(FrameContent, ResetWithWordsAndAPaletteShowsThemPaletted)
{
    // A frame built without a size gets both its size and its data from reset_qimage.
    qimage_frame frame(nullptr, nullptr, 0);
    int palette[2] = {0x00102030, 0x00405060};
    int words[4] = {1, 0, 0, 1 | 255 << 16};
    frame.reset_qimage(2, 2, words, palette, 2);
    words[0] = 0;  // the frame holds a copy
    frame.display_image_zoomed();
    const QImage screen = screen_of(frame);
    // Word 0 holds index 1 and is drawn with palette entry 0x405060; word 1 holds index 0 and is
    // drawn with 0x102030.
    EXPECT_EQ(screen.pixel(0, 0), qRgb(0x40, 0x50, 0x60));
    EXPECT_EQ(screen.pixel(1, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(screen.pixel(1, 1), qRgb(0, 0, 0));  // alpha 255, overlay grey 0

    std::vector<int> mine = {0, 0, 1, 1};
    // display_image with a pointer makes the record use the caller's buffer; word 2, index 1, then
    // shows palette entry 0x405060.
    frame.display_image(mine.data());
    EXPECT_EQ(frame.get_t_image()->pixels, mine.data());
    EXPECT_EQ(screen_of(frame).pixel(0, 1), qRgb(0x40, 0x50, 0x60));
}

TEST(FrameResizing, TheViewportGrowsByStepsAndNeverShrinksBelowTheImage)
{
    std::vector<int> words(10 * 8, 0x00FF00);
    qimage_frame frame(10, 8, words.data(), nullptr, nullptr, 0);
    // One step of bigger grows the minimum size by 20 on each side, from 10 x 8 to 30 x 28.
    EXPECT_EQ(vx_test::printed_by([&] { frame.bigger(); }),
              "do Resize\n 1\n 2\n 3\n Resize done\n ");
    EXPECT_EQ(frame.minimumSize(), QSize(30, 28));
    const QImage screen = screen_of(frame);
    EXPECT_EQ(screen.pixel(9, 3), qRgb(0, 255, 0));
    // Screen pixels beyond the 10-pixel-wide image show the frame's background.
    EXPECT_EQ(screen.pixel(12, 3), frame_test::background_of(frame));
    frame.setResizeStep(5);
    // Five steps of 5 would take 30 x 28 down to 5 x 3, but the size stops at the image's 10 x 8.
    for (int i = 0; i < 5; ++i)
        frame.smaller();
    EXPECT_EQ(frame.minimumSize(), QSize(10, 8));

    // At zoom 2 a side that would show beyond the image while the other
    // shows less is trimmed to one pixel short of it.
    frame.resizeFrame(20, 10);
    frame.setZoomWindow(2);  // window 10 x 5
    frame.resizeFrameStep(4, 2);
    // Here a step of (4, 2) would give 24 x 12: 12 columns at zoom 2 is more than the image's 10,
    // while 6 rows is fewer than its 8, so the width is trimmed to 19, one short of 10 x 2.
    EXPECT_EQ(frame.minimumSize(), QSize(19, 12));
    frame.resizeFrame(16, 20);
    frame.setZoomWindow(2);  // window 8 x 10
    frame.resizeFrameStep(2, 4);
    EXPECT_EQ(frame.minimumSize(), QSize(18, 15));
    frame.resizeFrameStep(2, 2);
    EXPECT_EQ(frame.minimumSize(), QSize(20, 17));
    EXPECT_EQ(frame.DisplayFrameWidth(), 10);
}

TEST(FrameResizing, FittingLeavesTheMarginAndTheOtherWidgetOut)
{
    QWidget container;
    container.resize(300, 300);
    // The frame and the button are both children of the 300 x 300 container, which is what
    // fitDisplayFrame measures against.
    auto* frame = new qimage_frame(10, 8, &container);
    auto* button = new QPushButton("x", &container);
    frame->resize(200, 150);
    button->resize(60, 30);
    frame->setZoomWindow(2);
    frame->fitDisplayFrame(10, button);
    EXPECT_EQ(frame->minimumSize(), QSize(130, 110));
    // Fitting sets the zoom back to 1, so the window equals the 130-pixel width.
    EXPECT_EQ(frame->DisplayFrameWidth(), 130);  // zoom 1

    // The container holds the frame and the frame is itself: no side left.
    frame->fitDisplayFrame(10, &container);
    frame->fitDisplayFrame(10, nullptr);
    frame->fitDisplayFrame(-100, button);
    frame->resizeDisplayFrame(0, 3);
    // None of these calls changes the 130 x 110 minimum.
    EXPECT_EQ(frame->minimumSize(), QSize(130, 110));
    frame->resizeDisplayFrame(4, 3);  // may be smaller than the image
    EXPECT_EQ(frame->minimumSize(), QSize(4, 3));
}

TEST(FrameLifetime, ClosedComesLastAndBorrowedBuffersStayTheCallers)
{
    std::vector<int> words(16, 3);
    std::vector<int> other(16, 5);
    QWidget holder;
    auto* frame = new qimage_frame(4, 4, words.data(), nullptr, nullptr, 0);
    QSignalSpy closed(frame, &qimage_frame::closed);
    // The coordinate label is parented to holder, not to the frame, yet the checks below show it
    // is deleted with the frame.
    QPointer<QLabel> label = frame->initCoordinateLabel(&holder);
    frame->display_image(other.data());
    delete frame;
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(label.isNull());
    // The frame had switched to the other buffer before being deleted, and the caller's first
    // buffer is unchanged.
    EXPECT_EQ(words, std::vector<int>(16, 3));

    // A label deleted before its frame is not deleted again.
    qimage_frame second(2, 2, nullptr);
    delete second.initCoordinateLabel(&holder);
}
