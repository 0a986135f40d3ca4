#include "gui/analysis/computation_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <new>

#include "filter/tree_workers.h"
#include "imagecore/fatal.h"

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
// What each thread of a computation holds of the address space beyond what
// it uses: its malloc arena (64 MB) and its stack (8 MB). Only a limit on
// the address space sees it.
constexpr qint64 thread_address_space = qint64{72} << 20;

qint64 pixels(int width, int height)
{
    return qint64{std::max(width, 0)} * std::max(height, 0);
}

// The figure (in kilobytes) of the line of /proc/self/status, in bytes; 0
// when there is no such line.
qint64 status_bytes(const QByteArray& status, const char* key)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() *
                   1024;
    return 0;
}

// What the limit on the resource leaves above the bytes in use; -1 without
// a limit.
template <class Resource>
qint64 limit_left(Resource resource, qint64 used)
{
    rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    return std::max<qint64>(qint64(limit.rlim_cur) - used, 0);
}

// The smaller of two figures, -1 standing for none.
qint64 tighter(qint64 left, qint64 limited)
{
    return limited < 0 ? left : left < 0 ? limited : std::min(left, limited);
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

qint64 vx_memory_left()
{
    QFile file(QStringLiteral("/proc/self/status"));
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const qint64 physical =
        pages > 0 && pageSize > 0
            ? std::max<qint64>(qint64{pages} * pageSize - status_bytes(status, "VmRSS:"), 0)
            : -1;
    // Both trees are computed at once, each on the tree workers.
    const qint64 reserved = 2 * get_tree_workers() * thread_address_space;
    const qint64 address_space = limit_left(RLIMIT_AS, status_bytes(status, "VmSize:") + reserved);
    return tighter(tighter(physical, address_space),
                   limit_left(RLIMIT_DATA, status_bytes(status, "VmData:")));
}

QString vx_megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(bytes >> 20);
}

bool vx_within_memory(const std::function<void()>& step)
{
    try {
        const out_of_memory_recovery recovery;
        step();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
