#include <cstring>
#include <vector>

#include "filter/detail/grey_order.h"
#include "filter/detail/reconstruction_core.h"
#include "filter/detail/repair_queue.h"
#include "filter/reconstruction.h"

namespace {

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

template <class Order>
void fill_holes(int* pixels, int width, int height, bool conn8, fill_buffers& b)
{
    // With fewer than three rows or columns every pixel is a border pixel.
    if (width < 3 || height < 3)
        return;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    int* items = b.items;
    int* ring = b.queue;
    if (items == nullptr || ring == nullptr) {
        b.own.resize(2 * n);
        items = b.own.data();
        ring = items + n;
    }
    b.row.resize(static_cast<size_t>(width));
    repair_queue queue(ring, n, b.waiting);
    if (conn8)
        reconstruct_border<Order, true>(pixels, items, width, height, b.row.data(), queue);
    else
        reconstruct_border<Order, false>(pixels, items, width, height, b.row.data(), queue);
    std::memcpy(pixels, items, sizeof(int) * n);
}

template void fill_holes<grey_up>(int*, int, int, bool, fill_buffers&);
template void fill_holes<grey_down>(int*, int, int, bool, fill_buffers&);

void fill_holes_by_reconstruction(image* img, int conn)
{
    fill_buffers b;
    fill_holes<grey_down>(img->pixels, img->width, img->height, is_conn8(conn), b);
}
