/*
 * Tests how qimage_frame draws its words in display modes 1, 2 and 7, under zoom and beside the
 * image. word() packs a palette index into bits 0 to 15, an overlay alpha into bits 16 to 23 and a
 * grey into bits 24 to 31. Full redraws are compared with frame_test::plain_redraw, and
 * single-pixel updates, out-of-palette indexes and the unzoomed draw are checked pixel by pixel.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "frame_test_support.h"
#include "gui/foundation/detail/display_palettes.h"
#include "gui/foundation/display/qimage_frame.h"
#include "testsupport/vx_test.h"

using frame_test::screen_of;
using vx_test::printed_by;

namespace {

int word(int index, int alpha, int grey)
{
    // The parts are combined as unsigned values, so a grey above 127 sets the sign bit without
    // overflowing a signed shift: word(5, 255, 128) is 0x80FF0005, negative as an int.
    return static_cast<int>(static_cast<uint32_t>(index) | static_cast<uint32_t>(alpha) << 16 |
                            static_cast<uint32_t>(grey) << 24);
}

}  // namespace

TEST(FrameRedraw, EveryModeMatchesThePlainRedrawUnderZoomAndBesideTheImage)
{
    // A fixed seed keeps the random words the same on every run; about half the pixels get alpha
    // 0.
    std::mt19937 random(3);
    const int w = 13;
    const int h = 9;
    std::vector<int> words(w * h);
    for (int& v : words)
        v = word(static_cast<int>(random() % 2048),
                 random() % 2 ? 0 : static_cast<int>(random() % 256),
                 static_cast<int>(random() % 256));
    qimage_frame frame(w, h, words.data(), nullptr, nullptr, 0);
    // The 31 x 20 viewport is wider and taller than the 13 x 9 image, so the comparison covers the
    // background beside it as well.
    frame.resizeFrame(31, 20);  // beyond the image at zoom 1
    const std::vector<unsigned char> palette4 = display_palettes::grey_value_palette4();
    for (const int mode : {1, 2, 7})
        for (const frame_test::view v : {frame_test::view{31, 20, 1, 0, 0}, {31, 20, 3, 2, 1}}) {
            frame.setZoomWindow(v.zoom, v.left, v.top);
            frame.setDisplayMode(mode);
            EXPECT_EQ(screen_of(frame), frame_test::plain_redraw(words, w, h, v, mode, palette4,
                                                                 frame_test::background_of(frame)))
                << mode << " " << v.zoom;
        }
}

TEST(FrameRedraw, OverlaysBlendByShiftsInTheFullRedrawAndBy255ForOnePixel)
{
    // A grey above 127 catches a sign-extended top byte.
    std::vector<int> words = {word(5, 255, 128), word(100, 128, 200), word(40, 0, 255),
                              word(0, 255, 255)};
    qimage_frame frame(4, 1, words.data(), nullptr, nullptr, 0);
    frame.createGreyValueDisplayPalette2();
    frame.setDisplayMode(1);
    // Full redraw and single-pixel values differ by one where an overlay is present: 127 against
    // 128, 150 against 149, 254 against 255; the alpha 0 word shows 40 in both.
    const int full[] = {127, 150, 40, 254};
    const int single[] = {128, 149, 40, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(screen_of(frame).pixel(x, 0), qRgb(full[x], full[x], full[x])) << x;
    for (int x = 0; x < 4; ++x)
        frame.display_pixel_orig_zoomed(x, 0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(screen_of(frame).pixel(x, 0), qRgb(single[x], single[x], single[x])) << x;

    // Only mode 1 draws single pixels.
    frame.setDisplayMode(2);
    const QImage raw = screen_of(frame);
    frame.display_pixel_orig_zoomed(1, 0);
    frame.updatePixelZoomRawDisplay(1, 0);
    frame.updatePixelZoomRGBDisplay(1, 0);
    EXPECT_EQ(screen_of(frame), raw);
}

TEST(FrameRedraw, SinglePixelUpdatesStayInsideImageAndWindow)
{
    std::vector<int> words(6 * 4, 3);
    qimage_frame frame(6, 4, words.data(), nullptr, nullptr, 0);
    frame.setZoomWindow(2, 2, 1);  // window 3 x 2 from (2, 1)
    frame.setDisplayMode(1);
    // The words change only after the first draw, so a redrawn pixel shows grey 200 and an
    // untouched one keeps the old colour.
    std::fill(words.begin(), words.end(), 200);
    const QImage before = screen_of(frame);
    // Each point is outside the image (-1 and 6 across, row 4) or outside the window covering
    // columns 2 to 4 and rows 1 to 2.
    for (const QPoint p : {QPoint(-1, 1), QPoint(6, 1), QPoint(1, 1), QPoint(5, 1), QPoint(2, 3),
                           QPoint(2, 0), QPoint(3, 4)})
        frame.display_pixel_orig_zoomed(p.x(), p.y());
    EXPECT_EQ(screen_of(frame), before);
    // Image pixel (4, 2) maps to screen ((4 - 2) x 2, (2 - 1) x 2) = (4, 2), a 2 x 2 block.
    frame.display_pixel_orig_zoomed(4, 2);  // the window's last pixel: block (4..5, 2..3)
    const QImage after = screen_of(frame);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(after.pixel(i, j),
                      i >= 4 && j >= 2 ? qRgb(200, 200, 200) : before.pixel(i, j));
}

TEST(FrameRedraw, AnIndexBeyondThePaletteIsReportedPerScreenPixelAndKeepsIt)
{
    std::vector<int> words = {1, 2, 3, 4};
    qimage_frame frame(2, 2, words.data(), nullptr, nullptr, 0);
    frame.resizeFrame(4, 4);
    frame.setZoomWindow(2, 0, 0);
    frame.setDisplayMode(1);
    const QImage before = screen_of(frame);
    // The top byte is set as well, and the message still names index 2048.
    words[3] = 2048 | 0x7F000000;  // palette 4 has 2048 entries
    const std::string line = "No color Number 2048 in palette\n";
    // The full redraw reports the bad index once for each of the 4 screen pixels in its zoomed
    // block, the single-pixel update once, and the block keeps its earlier colour.
    EXPECT_EQ(printed_by([&] { frame.display_image_zoomed(); }), line + line + line + line);
    EXPECT_EQ(printed_by([&] { frame.display_pixel_orig_zoomed(1, 1); }), line);
    EXPECT_EQ(screen_of(frame), before);

    qimage_frame bare(nullptr, nullptr, 0);  // no palette: every pixel
    bare.reset_qimage(2, 1, words.data(), nullptr, 0);
    // With no palette, switching to mode 1 reports each pixel's index.
    EXPECT_EQ(printed_by([&] { bare.setDisplayMode(1); }),
              "No color Number 1 in palette\nNo color Number 2 in palette\n");
}

TEST(FrameRedraw, TheUnzoomedDrawPutsEachPixelAtItsOwnPlace)
{
    std::vector<int> words = {0x102030, 0x405060, 7, 0x01000001};
    qimage_frame frame(2, 2, words.data(), nullptr, nullptr, 0);
    frame.resizeFrame(5, 3);
    frame.setZoomWindow(2, 0, 0);
    frame.updateZoomWindow();
    const QImage zoomed = screen_of(frame);
    EXPECT_EQ(printed_by([&] { frame.display_image(); }), "display Image\n");
    QImage screen = screen_of(frame);
    EXPECT_EQ(screen.pixel(1, 0), qRgb(0x40, 0x50, 0x60));
    // Image pixel (0, 1) lands at screen (0, 1), stepping rows by the image width rather than the
    // 5-pixel viewport width.
    EXPECT_EQ(screen.pixel(0, 1), qRgb(0, 0, 7));  // not sheared by the wider viewport
    // Screen pixels beyond the image keep what the zoomed draw put there.
    EXPECT_EQ(screen.pixel(2, 0), zoomed.pixel(2, 0));

    // Mode 1 looks the whole word up, without overlay; a word with its top
    // bit set is an index far beyond the palette, never one before it.
    words[0] = 300;
    words[1] = 5;
    words[2] = -1;
    printed_by([&] { frame.setDisplayMode(1); });
    const QImage before = screen_of(frame);
    EXPECT_EQ(printed_by([&] { frame.display_image(); }),
              "No color Number -1 in palette\nNo color Number 16777217 in palette\n"
              "display Image\n");
    screen = screen_of(frame);
    // Word 300 is looked up whole and drawn as palette 4's blue.
    EXPECT_EQ(screen.pixel(0, 0), qRgb(0, 0, 255));  // constant blue of palette 4
    // The -1 and 0x01000001 words are reported and their pixels keep the earlier colour.
    EXPECT_EQ(screen.pixel(0, 1), before.pixel(0, 1));
    EXPECT_EQ(screen.pixel(1, 1), before.pixel(1, 1));

    // Other modes draw nothing; mode 1 without a palette the low byte as blue.
    frame.setDisplayMode(5);
    const QImage other = screen_of(frame);
    printed_by([&] { frame.display_image(); });
    EXPECT_EQ(screen_of(frame), other);
    qimage_frame bare(nullptr, nullptr, 0);
    bare.reset_qimage(2, 2, words.data(), nullptr, 0);
    bare.setDisplayMode(1);
    printed_by([&] { bare.display_image(); });
    // 300 & 255 = 44 is the blue drawn without a palette.
    EXPECT_EQ(screen_of(bare).pixel(0, 0), qRgb(0, 0, 300 & 255));

    EXPECT_EQ(printed_by([&] { frame.update_image("test"); }), "update_image for test\n");
    frame.setTip("View ");
    // The tip is the given prefix followed by the viewport size, 5 x 3.
    EXPECT_EQ(frame.toolTip(), "View Size W: 5 H: 3");
}
