/*
 * Turns a colour into one grey value by one of three rules; vx_grey_words applies the rule to each
 * pixel, filling a width-by-height buffer row by row.
 */
#include "gui/foundation/images/grey_conversion.h"

#include <algorithm>
#include <cmath>

int vx_grey_value(VxGreyRule rule, int red, int green, int blue)
{
    switch (rule) {
    case VxGreyRule::MaxNormalized: return std::max({red, green, blue});
    case VxGreyRule::GreyNormalized: return static_cast<int>((red + green + blue) / 3.0 + 0.5);
    case VxGreyRule::GreyEuclidean:
        // Equal channels skip the square root, so a pure grey keeps its exact value; (255, 0, 0)
        // takes the other path, where 255 / 443.405 * 256 truncates to 147.
        if (red == green && green == blue)
            return red;
        return static_cast<int>(
            std::sqrt(static_cast<double>(red * red + green * green + blue * blue)) /
            443.40500673763256 * 256);
    }
    return 0;
}

void vx_grey_words(const QImage& picture, VxGreyRule rule, int* words)
{
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            words[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                vx_grey_value(rule, qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
}
