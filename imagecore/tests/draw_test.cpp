/*
 * Tests the pixel drawing routines on small integer images: lines that step along their longer
 * axis with truncated coordinates, clipping of lines and points, filled ellipse markers, a few
 * numeric helpers, and the date and time texts. Each test draws into a fresh image and checks
 * single pixels by raster index y * width + x. It then uses count_value to show that no other
 * pixel was painted.
 */
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "imagecore/handles.h"
#include "imagecore/image.h"
#include "imagecore/pixels/draw.h"
#include "imagecore/text/image_date.h"
#include "testsupport/vx_test.h"

namespace {

// Counts the pixels equal to value over the whole raster, so the per-pixel checks also prove that
// nothing else was drawn.
int count_value(const image* img, int value)
{
    int n = 0;
    for (int i = 0; i < img->width * img->height; ++i)
        n += img->pixels[i] == value;
    return n;
}

}  // namespace

TEST(Draw, LinesStepAlongTheLongerAxisAndTruncate)
{
    const image_handle img(create_image(5, 4, 0));
    // From (0,0) to (4,2), x is the longer axis and takes five steps, while y grows by 2/4 = 0.5
    // at each step.
    draw_line(img.get(), 1, 0, 0, 4, 2);
    // y = 0, 0.5, 1, 1.5, 2 truncated.
    EXPECT_EQ(img->pixels[0 * 5 + 1], 1);
    EXPECT_EQ(img->pixels[1 * 5 + 2], 1);
    EXPECT_EQ(img->pixels[1 * 5 + 3], 1);
    EXPECT_EQ(img->pixels[2 * 5 + 4], 1);
    EXPECT_EQ(count_value(img.get(), 1), 5);

    erase_image(img.get(), 0);
    // Here dy = 3 exceeds dx = 1, so y steps from 3 down to 0 and x falls by 1/3 each step, which
    // gives four pixels.
    draw_line(img.get(), 2, 1, 3, 0, 0);  // steep, drawn from the first end
    EXPECT_EQ(img->pixels[3 * 5 + 1], 2);
    EXPECT_EQ(img->pixels[2 * 5 + 0], 2);  // x = 1 - 1/3 truncates to 0
    EXPECT_EQ(img->pixels[0], 2);
    EXPECT_EQ(count_value(img.get(), 2), 4);

    erase_image(img.get(), 0);
    // Both ends are the same point, so exactly one pixel is drawn.
    draw_line(img.get(), 3, 2, 2, 2, 2);
    EXPECT_EQ(count_value(img.get(), 3), 1);
    EXPECT_EQ(img->pixels[2 * 5 + 2], 3);
}

TEST(Draw, LinesAndPointsAreClippedToTheImage)
{
    const image_handle img(create_image(4, 3, 0));
    // Ends at INT_MIN and INT_MAX still give exactly the four pixels of row 1 and nothing more.
    draw_line(img.get(), 1, INT_MIN, 1, INT_MAX, 1);
    EXPECT_EQ(count_value(img.get(), 1), 4);
    draw_line(img.get(), 2, -10, -10, 20, 20);
    EXPECT_EQ(img->pixels[0], 2);
    EXPECT_EQ(img->pixels[2 * 4 + 2], 2);
    // Column 3 is inside, but every y is negative. The two points lie at x = 4, which equals the
    // width, and at y = -1. So value 5 must appear nowhere.
    draw_line(img.get(), 5, 3, -1, 3, -9);
    set_point_in_image(img.get(), 4, 0, 5);
    set_point_in_image(img.get(), 0, -1, 5);
    EXPECT_EQ(count_value(img.get(), 5), 0);
}

TEST(Draw, EllipseMarkersHaveTheirAreaAndStayInside)
{
    const image_handle img(create_image(101, 101, 0));
    draw_ellipse(img.get(), 4, 1000, 50, 50, 2, 1, 0.6, nullptr);
    // Semi-axes 25 and 12, both grown by the outline's half pixel.
    const double area = 3.1417 * 25.5 * 12.5;
    // The expected area is 3.1417 * 25.5 * 12.5, about 1001 pixels, and the tolerance is 3% of
    // that.
    EXPECT_NEAR(count_value(img.get(), 4), area, area * 0.03);
    // Pixel i compared with pixel 101*101-1-i checks symmetry under a half turn about the centre
    // pixel (50,50), even though the marker is rotated.
    for (int i = 0; i < 101 * 101; ++i)
        ASSERT_EQ(img->pixels[i], img->pixels[101 * 101 - 1 - i]) << "not symmetric at " << i;
    EXPECT_EQ(img->pixels[50 * 101 + 50], 4);

    // Centred off the image: only the part inside is painted.
    const image_handle corner(create_image(20, 20, 0));
    // With its centre at (-3,-3), the marker covers pixel (0,0) but not the far corner.
    draw_ellipse(corner.get(), 1, 400, -3, -3, 1, 1, 0.0, nullptr);
    EXPECT_GT(count_value(corner.get(), 1), 0);
    EXPECT_EQ(corner->pixels[0], 1);
    EXPECT_EQ(corner->pixels[19 * 20 + 19], 0);

    // Axes that round to 0 draw nothing.
    erase_image(corner.get(), 0);
    draw_ellipse(corner.get(), 1, 2, 5, 5, 1, 1, 0.0, nullptr);
    draw_ellipse(corner.get(), 1, 400, 5, 5, 1, 0, 0.0, nullptr);
    draw_ellipse(corner.get(), 1, -400, 5, 5, 1, 1, 0.0, nullptr);
    EXPECT_EQ(count_value(corner.get(), 1), 0);
}

TEST(Draw, NumericHelpers)
{
    EXPECT_DOUBLE_EQ(fact(4), 24);
    EXPECT_DOUBLE_EQ(fact(2.5), 2.5 * 1.5 * 0.5);
    EXPECT_DOUBLE_EQ(fact(0), 1);
    EXPECT_TRUE(std::isinf(fact(1e300)));
    // crint rounds halves away from zero: 2.5 goes to 3 and -2.5 to -3, while -2.4 goes to -2.
    EXPECT_EQ(crint(2.5), 3);
    EXPECT_EQ(crint(-2.5), -3);
    EXPECT_EQ(crint(-2.4), -2);
    EXPECT_DOUBLE_EQ(scan_gradient(1, 2, 3, 4, 5, 6), 3 + 16 + 20 + 6);
    EXPECT_EQ(pos_not_reached(1, 2, 1, 2), 0);
    EXPECT_EQ(pos_not_reached(1, 2, 2, 2), 1);
}

TEST(Date, TextsHaveNoLeadingZerosAndCalendarNumbers)
{
    char date[32], days[32], clock[32];
    std::time_t before, after;
    // The clock is read before and after the three texts are built, and the loop repeats until
    // both reads agree. That way every text belongs to the second in before.
    do {
        before = image_timer();
        image_date(date);
        image_days(days);
        image_time(clock);
        after = image_timer();
    } while (before != after);
    std::tm t{};
    localtime_r(&before, &t);
    char expect[64];
    // Day, month and year with no padding. tm_mon counts from 0 and tm_year from 1900, so the
    // fifth of March is 5.3 followed by the four-digit year.
    std::snprintf(expect, sizeof expect, "%d.%d.%d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    EXPECT_EQ(std::string(days), expect);
    // date must start with the days text and a space, and the rest of it must equal the clock
    // text.
    EXPECT_EQ(std::string(date).rfind(std::string(expect) + " ", 0), 0u) << date;
    EXPECT_EQ(std::string(date).substr(std::string(expect).size() + 1), std::string(clock));
    // Each of the three clock fields is 0 or a number of one or two digits with no leading zero.
    EXPECT_TRUE(std::regex_match(clock, std::regex("((0|[1-9][0-9]?):){2}(0|[1-9][0-9]?)")))
        << clock;
    int hour = -1, minute = -1, second = -1;
    ASSERT_EQ(std::sscanf(clock, "%d:%d:%d", &hour, &minute, &second), 3);
    EXPECT_EQ(hour, t.tm_hour);
    EXPECT_EQ(minute, t.tm_min);
    EXPECT_EQ(second, t.tm_sec);
}
