#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

#include "filter/detail/grey_order.h"
#include "filter/detail/pixel_grid.h"
#include "filter/detail/reconstruction_core.h"
#include "filter/detail/repair_queue.h"
#include "filter/reconstruction.h"

namespace {

// While a border flooding runs, each pixel holds its rank in the flooding
// order, below kReached and kBorder: one array read per neighbour tells both
// its value and whether it was reached.
constexpr int kReached = 1 << 30;
constexpr int kBorder = 1 << 29;
constexpr long long kRanks = kBorder;

// Bit d set when the pixel value r has not been reached.
inline unsigned unreached(int r, int d)
{
    return (~static_cast<unsigned>(r) & kReached) >> (30 - d);
}

inline void prefetch_rows(const int* pixels, int p, int width)
{
    __builtin_prefetch(pixels + p - width);
    __builtin_prefetch(pixels + p);
    __builtin_prefetch(pixels + p + width);
}

// Flooding from the border in level order (ascending for grey_down, where
// holes are dark): a pixel first reached from a pixel of level L takes
// meet(its value, L) and is final. A pixel reached from below its own value
// waits in the bucket of that value, so every bucket holds at most the pixels
// of its value and has its place in one array sorted by value; a pixel
// reached at or above its value is flooded at once through a queue.
template <class Order, int Step>
void flood_from_border(int* pixels, const pixel_grid& g, int lo, int hi, int* items, int* queue,
                       std::vector<int>& tables)
{
    const int width = g.width;
    const int height = g.height;
    constexpr bool ascending = std::is_same<Order, grey_down>::value;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    const size_t levels = static_cast<size_t>(static_cast<long long>(hi) - lo + 1);
    tables.resize(2 * levels + 1);
    int* start = tables.data();     // levels + 1 bucket starts
    int* end = start + levels + 1;  // levels bucket ends (write positions)
    std::fill(start, start + levels + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const int r = ascending ? pixels[i] - lo : hi - pixels[i];
        pixels[i] = r;
        ++start[r + 1];
    }
    for (size_t v = 0; v < levels; ++v) {
        start[v + 1] += start[v];
        end[v] = start[v];
    }
    // Border pixels, all reached at the start, are marked kBorder: only
    // their neighbourhoods need bounds tests.
    const auto wait = [&](int p) {
        items[end[pixels[p]]++] = p;
        pixels[p] |= kReached | kBorder;
    };
    for (int x = 0; x < width; ++x) {
        wait(x);
        wait(static_cast<int>(n) - width + x);
    }
    for (int y = 1; y + 1 < height; ++y) {
        wait(y * width);
        wait(y * width + width - 1);
    }
    for (size_t v = 0; v < levels; ++v) {
        const int level = static_cast<int>(v);
        size_t head = 0;
        size_t tail = 0;
        const int* waiting = items + start[v];
        const size_t nwaiting = static_cast<size_t>(end[v] - start[v]);
        for (size_t k = 0;; ++k) {
            int p;
            // Fetch the neighbourhood of a pixel a few places ahead: the
            // buckets jump across the image, which may not be cached.
            if (k < nwaiting) {
                if (k + 16 < nwaiting)
                    prefetch_rows(pixels, waiting[k + 16], width);
                p = waiting[k];
            } else if (head != tail) {
                if (head + 16 < tail)
                    prefetch_rows(pixels, queue[head + 16], width);
                p = queue[head++];
            } else {
                break;
            }
            const auto visit = [&](int q) {
                const int r = pixels[q];
                if (r & kReached)
                    return;
                if (r > level) {
                    items[end[r]++] = q;
                    pixels[q] = r | kReached;
                } else {
                    pixels[q] = level | kReached;
                    queue[tail++] = q;
                }
            };
            if (pixels[p] & kBorder) {
                g.for_each_neighbour<Step>(p, visit);
                continue;
            }
            // Which neighbours are still unreached is what no branch
            // predictor guesses: their bits are gathered first, in ring order.
            const int* up = pixels + p - width;
            const int* mid = pixels + p;
            const int* down = pixels + p + width;
            unsigned fresh = unreached(up[0], 0) | unreached(mid[1], 2) | unreached(down[0], 4) |
                             unreached(mid[-1], 6);
            if (Step == 1)
                fresh |= unreached(up[1], 1) | unreached(down[1], 3) | unreached(down[-1], 5) |
                         unreached(up[-1], 7);
            while (fresh != 0) {
                const int d = __builtin_ctz(fresh);
                fresh &= fresh - 1;
                visit(p + g.offset[d]);
            }
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const int r = pixels[i] & (kBorder - 1);
        pixels[i] = ascending ? r + lo : hi - r;
    }
}

// out[x] := join of row[x] with, on 8 neighbours, row[x - 1] and row[x + 1],
// for the inner columns.
template <class Order, bool Conn8>
void join_row(const int* row, int* out, int width)
{
    for (int x = 1; x + 1 < width; ++x)
        out[x] = Conn8 ? Order::join(Order::join(row[x - 1], row[x]), row[x + 1]) : row[x];
}

// The hole filling is the reconstruction of the image's border (its inside
// at the join's neutral value) against the image, with r as the work image;
// told here for dark holes, filled from above. Two raster scans, forward and
// backward, carry the border's values along every path that turns no more
// than they do; a third pass lowers, and queues, the pixels a neighbour
// still lowers, and the queue carries their values on along the paths that
// wind. All passes but the queue's read the image in order, and on a
// picture the queue takes a part of its pixels.
template <class Order, bool Conn8>
void reconstruct_border(const int* im, int* r, int width, int height, int* t, repair_queue& queue)
{
    const auto at = [width](auto* a, int y) { return a + static_cast<size_t>(y) * width; };
    std::memcpy(r, im, sizeof(int) * static_cast<size_t>(width));
    for (int y = 1; y + 1 < height; ++y) {
        join_row<Order, Conn8>(at(r, y - 1), t, width);
        int* row = at(r, y);
        const int* v = at(im, y);
        row[0] = v[0];
        for (int x = 1; x + 1 < width; ++x)
            row[x] = Order::meet(v[x], Order::join(t[x], row[x - 1]));
        row[width - 1] = v[width - 1];
    }
    std::memcpy(at(r, height - 1), at(im, height - 1), sizeof(int) * static_cast<size_t>(width));
    for (int y = height - 2; y > 0; --y) {
        join_row<Order, Conn8>(at(r, y + 1), t, width);
        int* row = at(r, y);
        const int* v = at(im, y);
        for (int x = width - 2; x > 0; --x)
            row[x] = Order::meet(v[x], Order::join(Order::join(row[x], t[x]), row[x + 1]));
    }
    for (int y = 1; y + 1 < height; ++y) {
        const int* up = at(r, y - 1);
        int* row = at(r, y);
        const int* down = at(r, y + 1);
        const int* v = at(im, y);
        for (int x = 1; x + 1 < width; ++x) {
            int j = Order::join(Order::join(up[x], down[x]), Order::join(row[x - 1], row[x + 1]));
            if (Conn8)
                j = Order::join(j, Order::join(Order::join(up[x - 1], up[x + 1]),
                                               Order::join(down[x - 1], down[x + 1])));
            t[x] = Order::meet(v[x], j);
        }
        for (int x = 1; x + 1 < width; ++x) {
            if (Order::before(row[x], t[x])) {
                row[x] = t[x];
                queue.push(y * width + x);
            }
        }
    }
    // Only inner pixels are queued, so every neighbour lies inside the image;
    // a border pixel keeps its value, which no neighbour lowers.
    constexpr int kNeighbours = Conn8 ? 8 : 4;
    const int offset[8] = {-width, 1, width, -1, -width + 1, width + 1, width - 1, -width - 1};
    int p;
    while (queue.pop(p)) {
        const int value = r[p];
#pragma GCC unroll 8
        for (int d = 0; d < kNeighbours; ++d) {
            const int q = p + offset[d];
            const int lowered = Order::meet(im[q], value);
            if (Order::before(r[q], lowered)) {
                r[q] = lowered;
                queue.push(q);
            }
        }
    }
}

}  // namespace

// Three roads to the same result. Pictures of a byte's grey levels take the
// raster scans, which read the image in order. With more levels the scans
// leave the queue pixels that it lowers once per level they pass, so those
// are flooded from the border in level order, and values spread too far for
// a table of levels go through the reconstruction.
template <class Order>
void fill_holes(int* pixels, int width, int height, bool conn8, fill_buffers& b)
{
    // With fewer than three rows or columns every pixel is a border pixel.
    if (width < 3 || height < 3)
        return;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    int* items = b.items;
    int* queue = b.queue;
    if (items == nullptr || queue == nullptr) {
        b.own.resize(2 * n);
        items = b.own.data();
        queue = items + n;
    }
    int lo;
    int hi;
    value_range(pixels, n, lo, hi);
    const long long range = static_cast<long long>(hi) - lo;
    if (range < 256) {
        b.row.resize(static_cast<size_t>(width));
        repair_queue repair(queue, n, b.waiting);
        if (conn8)
            reconstruct_border<Order, true>(pixels, items, width, height, b.row.data(), repair);
        else
            reconstruct_border<Order, false>(pixels, items, width, height, b.row.data(), repair);
        std::memcpy(pixels, items, sizeof(int) * n);
        return;
    }
    if (range <= static_cast<long long>(n) + 65536 && range < kRanks) {
        const pixel_grid g(width, height);
        if (conn8)
            flood_from_border<Order, 1>(pixels, g, lo, hi, items, queue, b.levels);
        else
            flood_from_border<Order, 2>(pixels, g, lo, hi, items, queue, b.levels);
        return;
    }
    // The marker that equals the image on the border and its extreme inside,
    // rebuilt against the image.
    int* marker = items;
    std::memcpy(marker, pixels, sizeof(int) * n);
    const int inside = Order::meet(lo, hi);
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x)
            marker[static_cast<size_t>(y) * width + x] = inside;
    reconstruct<Order>(marker, pixels, width, height, conn8, b.reconstruction);
    std::memcpy(pixels, marker, sizeof(int) * n);
}

template void fill_holes<grey_up>(int*, int, int, bool, fill_buffers&);
template void fill_holes<grey_down>(int*, int, int, bool, fill_buffers&);

void fill_holes_by_reconstruction(image* img, int conn)
{
    fill_buffers b;
    fill_holes<grey_down>(img->pixels, img->width, img->height, is_conn8(conn), b);
}
