#include "gui/analysis/computation_memory.h"

#include <algorithm>

#include "gui/foundation/memory/process_memory.h"

namespace {

// What the new-project road (both trees computed at once, their
// attributes and the selection) takes above what the process held before,
// measured with bench/new_project_road_bench.cpp on photographs of
// 1024 x 1024 to 6000 x 4000 pixels at 2, 10 and 20 scales: a fixed part,
// and per pixel what the photograph's detail asks for, the regions with
// their attribute records foremost. The figures are those of the most
// detailed photograph measured (a region for every 28 pixels; a smooth one
// took little more than half) with about a tenth added: 184 bytes a pixel
// with 2 scales each, and 2 more for every further scale of either tree up
// to 20 in all, past which the regions hardly grow; besides, every scale
// holds its packed partition, an eighth of a byte a pixel. The trees alone,
// as an analysis or a query loads them with their attributes, take 288
// bytes a pixel, the peak of a few scales.
constexpr qint64 road_fixed_bytes = qint64{256} << 20;
constexpr qint64 road_pixel_bytes = 184;
constexpr qint64 road_scale_bytes = 2;
constexpr int road_growing_scales = 20;
constexpr qint64 measured_trees_bytes = 288;
qint64 pixels(int width, int height)
{
    return qint64{std::max(width, 0)} * std::max(height, 0);
}

}  // namespace

qint64 vx_tree_computation_bytes(int width, int height, int brightScales, int darkScales)
{
    const qint64 scales = qint64{std::max(brightScales, 0)} + std::max(darkScales, 0);
    const qint64 further = std::max<qint64>(std::min<qint64>(scales, road_growing_scales) - 4, 0);
    const qint64 n = pixels(width, height);
    return road_fixed_bytes + n * (road_pixel_bytes + road_scale_bytes * further) + n * scales / 8;
}

qint64 vx_measured_trees_bytes(int width, int height)
{
    return pixels(width, height) * measured_trees_bytes;
}

QString vx_tree_computation_need(int width, int height, int brightScales, int darkScales)
{
    const QString scales =
        brightScales == darkScales
            ? QString::number(brightScales)
            : QStringLiteral("%1 bright and %2 dark").arg(brightScales).arg(darkScales);
    return QStringLiteral("%1 scales of a %2 x %3 image need about %4 for both trees")
        .arg(scales)
        .arg(width)
        .arg(height)
        .arg(vx_megabytes(vx_tree_computation_bytes(width, height, brightScales, darkScales)));
}

QString vx_measured_trees_need(int width, int height)
{
    return QStringLiteral("both trees of a %1 x %2 image need about %3 with their attributes")
        .arg(width)
        .arg(height)
        .arg(vx_megabytes(vx_measured_trees_bytes(width, height)));
}
