/*
 * Builds the thumbnails declared in the header. size_for is handed to the image reader as the
 * callback that picks the scaled size, so a picture is read straight at thumbnail size. blank
 * stands in when there is no picture, and faded lowers the alpha of a thumbnail that already
 * exists.
 */
#include "gui/foundation/thumbnails/detail/thumbnail.h"

#include <algorithm>
#include <cstdint>

#include "gui/foundation/images/image_loading.h"

namespace vx_thumbnail {

QSize size_for(QSize picture)
{
    const double w = picture.width();
    const double h = picture.height();
    const QSize size = w < h ? QSize(static_cast<int>(w / h * side), side)
                             : QSize(side, static_cast<int>(h / w * side));
    // Guards very long pictures: 1000 x 1 gives 200 x (0.2 cut to 0), and expandedTo raises that
    // to 200 x 1.
    return size.expandedTo(QSize(1, 1));
}

QImage read(const QString& file)
{
    return vx_read_scaled_picture(file, size_for);
}

QImage blank()
{
    QImage white(side, side, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
}

QImage faded(const QImage& thumbnail)
{
    QImage copy = thumbnail.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < copy.height(); ++y) {
        // After conversion each scan line is a run of width 32-bit words, so the mask is applied
        // in place, one row at a time.
        auto* row = reinterpret_cast<uint32_t*>(copy.scanLine(y));
        std::transform(row, row + copy.width(), row,
                       [](uint32_t pixel) { return pixel & 0x50FFFFFFu; });
    }
    return copy;
}

}  // namespace vx_thumbnail
