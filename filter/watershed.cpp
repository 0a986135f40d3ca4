#include "filter/watershed.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "filter/detail/watershed_core.h"
#include "imagecore/fatal.h"
#include "imagecore/queue.h"
#include "imagecore/raster_labels.h"

namespace {

constexpr const char* kNoLevels = " Not enough Mem for Accumulation Histogramm in WATERSHED";
constexpr const char* kNoSorted = " Not enough Mem for Sorted image in WATERSHED ";

template <class T>
void ensure_size(std::vector<T>& v, size_t n, const char* message)
{
    try {
        if (v.size() < n)
            v.resize(n);
    } catch (const std::bad_alloc&) {
        vx_out_of_memory(exit_code::watershed_out_of_memory, "%s", message);
    }
}

}  // namespace

void ws_reserve(std::vector<int>& v, size_t n)
{
    // Label positions are ints like every pixel position of the system.
    if (n > static_cast<size_t>(INT_MAX))
        vx_out_of_memory(exit_code::watershed_out_of_memory, "%s", kNoSorted);
    ensure_size(v, n, kNoSorted);
}

ws_layout ws_make_layout(int width, int height, bool wrap)
{
    ws_layout l{};
    l.width = width;
    l.height = height;
    if (wrap) {
        l.stride = width;
        l.origin = static_cast<size_t>(width) + 1;
        l.cells = static_cast<size_t>(width) * height + 2 * l.origin;
    } else {
        l.stride = width + 2;
        l.origin = static_cast<size_t>(l.stride) + 1;
        l.cells = static_cast<size_t>(l.stride) * (static_cast<size_t>(height) + 2);
    }
    fill_neighbour_offsets(nb_order, l.stride, l.offset);
    return l;
}

namespace {

// Sets the cells around the image (before its first pixel, between its rows
// and after its last) to value.
void fill_frame(const ws_layout& l, int* lab, int value)
{
    if (l.height == 0) {
        std::fill(lab, lab + l.cells, value);
        return;
    }
    std::fill(lab, lab + l.origin, value);
    for (int y = 0; y + 1 < l.height; ++y)
        std::fill(lab + l.origin + static_cast<size_t>(y) * l.stride + l.width,
                  lab + l.origin + static_cast<size_t>(y + 1) * l.stride, value);
    std::fill(lab + l.origin + static_cast<size_t>(l.height - 1) * l.stride + l.width,
              lab + l.cells, value);
}

// Writes the pixels' values into lab, or, when they spread too far for a
// table of levels, their ranks among the distinct values (lo and hi then
// become the least and greatest rank).
void values_into_cells(const int* px, const ws_layout& l, int* lab, int& lo, int& hi)
{
    const size_t n = static_cast<size_t>(l.width) * l.height;
    const auto row = [&](int y) { return lab + l.origin + static_cast<size_t>(y) * l.stride; };
    const long long range = static_cast<long long>(hi) - lo + 1;
    if (range <= static_cast<long long>(n) + 65536 && range <= INT_MAX) {
        for (int y = 0; y < l.height; ++y)
            std::memcpy(row(y), px + static_cast<size_t>(y) * l.width,
                        sizeof(int) * static_cast<size_t>(l.width));
        return;
    }
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [px](int a, int b) { return px[a] < px[b]; });
    int rank = 0;
    for (size_t k = 0; k < n; ++k) {
        const int i = order[k];
        if (k > 0 && px[i] != px[order[k - 1]])
            ++rank;
        row(i / l.width)[i % l.width] = rank;
    }
    lo = 0;
    hi = rank;
}

// Sorts the label-array positions of all pixels by grey value; within a
// value first those with a lower neighbour (reached from the basins below as
// soon as the level comes up), then the others, each in raster order.
// level_start holds for every distinct value the start of both parts, and
// then the end. Leaves lab with WS_OUTSIDE around the image and every
// pixel's waiting value. keys holds one entry per pixel.
template <int N>
void sort_by_level(const int* px, int lo, int hi, const ws_layout& l, const ws_arrays& a,
                   unsigned* keys, ws_workspace& ws)
{
    int* lab = a.lab;
    std::vector<size_t>& level_start = ws.level_start;
    level_start.clear();
    if (l.width == 0 || l.height == 0) {
        fill_frame(l, lab, WS_OUTSIDE);
        level_start.push_back(0);
        return;
    }
    fill_frame(l, lab, INT_MAX);
    values_into_cells(px, l, lab, lo, hi);
    size_t i = 0;
    for (int y = 0; y < l.height; ++y) {
        const int* row = lab + l.origin + static_cast<size_t>(y) * l.stride;
        const int* up = row - l.stride;
        const int* down = row + l.stride;
        for (int x = 0; x < l.width; ++x, ++i) {
            int lowest = std::min(std::min(up[x], down[x]), std::min(row[x - 1], row[x + 1]));
            if (N == 8)
                lowest = std::min(lowest, std::min(std::min(up[x - 1], up[x + 1]),
                                                   std::min(down[x - 1], down[x + 1])));
            keys[i] = 2u * (static_cast<unsigned>(row[x]) - static_cast<unsigned>(lo)) +
                      (lowest < row[x] ? 0u : 1u);
        }
    }
    const size_t n = i;
    const size_t buckets = 2 * static_cast<size_t>(static_cast<long long>(hi) - lo + 1);
    ensure_size(ws.count, buckets + 1, kNoLevels);
    ensure_size(ws.code, buckets, kNoLevels);
    int* count = ws.count.data();
    int* code = ws.code.data();
    std::fill(count, count + buckets + 1, 0);
    for (size_t k = 0; k < n; ++k)
        ++count[keys[k] + 1];
    int level = 0;
    for (size_t b = 0; b < buckets; b += 2) {
        if (count[b + 1] + count[b + 2] != 0) {
            level_start.push_back(static_cast<size_t>(count[b]));
            level_start.push_back(static_cast<size_t>(count[b] + count[b + 1]));
            code[b] = WS_IN_QUEUE;
            code[b + 1] = ws_waiting(level++);
        }
        count[b + 1] += count[b];
        count[b + 2] += count[b + 1];
    }
    level_start.push_back(n);
    fill_frame(l, lab, WS_OUTSIDE);
    i = 0;
    for (int y = 0; y < l.height; ++y) {
        const int pos = static_cast<int>(l.origin + static_cast<size_t>(y) * l.stride);
        for (int x = 0; x < l.width; ++x, ++i) {
            const unsigned key = keys[i];
            a.sorted[count[key]++] = pos + x;
            lab[pos + x] = code[key];
        }
    }
}

constexpr int kAhead = 8;

inline void prefetch_neighbourhood(const int* lab, int p, int stride)
{
    __builtin_prefetch(lab + p - stride);
    __builtin_prefetch(lab + p);
    __builtin_prefetch(lab + p + stride);
}

// Label that a queued pixel p takes from its neighbours; those still waiting
// at this level (`waiting`) are queued behind it at fifo[tail]. Taken one
// neighbour after the other, the immersion's rules give p the basin label of
// its neighbours when they hold exactly one, a line (0) when they hold two
// or more, or none but a line; in no case does the line flag carried over
// from earlier pixels count. So the labels are taken all at once: the lowest
// and highest label around and whether a line is there, without
// data-dependent branches but the one for waiting neighbours, which few
// pixels have.
template <int N>
inline void settle(int* lab, const int* off, int p, int waiting, int* fifo, size_t& tail)
{
    unsigned lowest = UINT_MAX;  // of label - 1: lines and working values wrap above INT_MAX
    int highest = WS_OUTSIDE;
    bool line = false;
    unsigned queued = 0;
#pragma GCC unroll 8
    for (int d = 0; d < N; ++d) {
        const int lq = lab[p + off[d]];
        lowest = std::min(lowest, static_cast<unsigned>(lq) - 1u);
        highest = std::max(highest, lq);
        line |= lq == 0;
        queued |= static_cast<unsigned>(lq == waiting) << d;
    }
    while (queued != 0) {
        const int q = p + off[__builtin_ctz(queued)];
        queued &= queued - 1;
        lab[q] = WS_IN_QUEUE;
        fifo[tail++] = q;
    }
    const bool basin = lowest <= static_cast<unsigned>(INT_MAX);
    const int one_basin = lowest + 1u == static_cast<unsigned>(highest) ? highest : 0;
    lab[p] = basin ? one_basin : line ? 0 : WS_IN_QUEUE;
}

// The lowest level: nothing is labelled yet, so every pixel of it starts or
// joins a new basin, and the basins are its connected components numbered in
// raster order of their first pixels: labelled in two raster passes
// (imagecore/raster_labels.h) without the scattered reads of one flood per
// component.
template <int N>
int label_components(int* lab, const int* off, const int* first, const int* last, int* parent)
{
    int labels = 0;
    for (const int* s = first; s != last; ++s) {
        const int p = *s;
        int label = label_from_met_neighbours(lab[p + off[NB_WEST]], lab[p + off[NB_NORTH_WEST]],
                                              lab[p + off[NB_NORTH]], lab[p + off[NB_NORTH_EAST]],
                                              N == 8, parent);
        if (label <= 0) {
            label = ++labels;
            parent[label] = label;
        }
        lab[p] = label;
    }
    const int basins = number_label_roots(parent, labels);
    for (const int* s = first; s != last; ++s)
        lab[*s] = parent[lab[*s]];
    return basins;
}

// The immersion proper, with the neighbourhood size as a constant so that the
// neighbour loops unroll. Every pixel waits with its working value from the
// start, so a level is flooded without first being marked: its reached
// pixels are taken in raster order, then the pixels queued behind them, and
// the pixels still waiting start new basins.
template <int N>
void flood(const ws_layout& l, const ws_arrays& a, const std::vector<size_t>& level_start)
{
    int* lab = a.lab;
    const int* sorted = a.sorted;
    int* fifo = a.fifo;
    const int* off = l.offset;
    const size_t levels = (level_start.size() - 1) / 2;
    int basins = 0;
    for (size_t level = 0; level < levels; ++level) {
        const int* reached = sorted + level_start[2 * level];
        const int* waiting = sorted + level_start[2 * level + 1];
        const int* last = sorted + level_start[2 * level + 2];
        if (level == 0) {
            basins = label_components<N>(lab, off, waiting, last, fifo);
            continue;
        }
        const int mask = ws_waiting(static_cast<int>(level));
        size_t tail = 0;
        for (const int* s = reached; s != waiting; ++s) {
            // The pixels of a level lie all over the image: fetch the
            // neighbourhoods of those a few steps ahead while this one is done.
            if (waiting - s > kAhead)
                prefetch_neighbourhood(lab, s[kAhead], l.stride);
            settle<N>(lab, off, *s, mask, fifo, tail);
        }
        for (size_t head = 0; head != tail; ++head) {
            if (tail - head > kAhead)
                prefetch_neighbourhood(lab, fifo[head + kAhead], l.stride);
            settle<N>(lab, off, fifo[head], mask, fifo, tail);
        }
        // Every pixel of the level was reached.
        if (tail == static_cast<size_t>(last - waiting))
            continue;
        for (const int* s = waiting; s != last; ++s) {
            if (lab[*s] != mask)
                continue;
            ++basins;
            size_t head = 0;
            tail = 0;
            lab[*s] = basins;
            fifo[tail++] = *s;
            while (head != tail) {
                const int p = fifo[head++];
                for (int d = 0; d < N; ++d) {
                    const int q = p + off[d];
                    const int lq = lab[q];
                    const bool masked = lq == mask;
                    lab[q] = masked ? basins : lq;
                    fifo[tail] = q;
                    tail += masked;
                }
            }
        }
    }
}

image* labels_of(const ws_layout& l, const ws_workspace& ws)
{
    image* labels = create_image(l.width, l.height, 0);
    for (int y = 0; y < l.height; ++y)
        std::memcpy(labels->pixels + static_cast<size_t>(y) * l.width,
                    ws.lab.data() + l.origin + static_cast<size_t>(y) * l.stride,
                    sizeof(int) * static_cast<size_t>(l.width));
    update_image_struct(labels);
    return labels;
}

}  // namespace

ws_layout ws_flood_into(const int* pixels, int width, int height, int lo, int hi, int n, bool wrap,
                        const ws_arrays& a, ws_workspace& tables)
{
    const ws_layout l = ws_make_layout(width, height, wrap);
    // The keys of the sort share the queue's array, which may hold the pixels.
    if (n == 4) {
        sort_by_level<4>(pixels, lo, hi, l, a, reinterpret_cast<unsigned*>(a.fifo), tables);
        flood<4>(l, a, tables.level_start);
    } else {
        sort_by_level<8>(pixels, lo, hi, l, a, reinterpret_cast<unsigned*>(a.fifo), tables);
        flood<8>(l, a, tables.level_start);
    }
    return l;
}

ws_layout ws_flood(image* img, int n, bool wrap, ws_workspace& ws)
{
    update_image_struct(img);
    const size_t npix = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
    ws_reserve(ws.lab, ws_make_layout(img->width, img->height, wrap).cells);
    ws_reserve(ws.sorted, npix);
    // One spare entry: the flooding stores every neighbour and only then
    // decides whether it counts.
    ws_reserve(ws.fifo, npix + 1);
    return ws_flood_into(img->pixels, img->width, img->height, img->min, img->max, n, wrap,
                         ws_arrays{ws.lab.data(), ws.sorted.data(), ws.fifo.data()}, ws);
}

image* watershed(image* img, int, int, int n)
{
    ws_workspace ws;
    const ws_layout l = ws_flood(img, n, false, ws);
    return labels_of(l, ws);
}

image* limited_watershed(image* img, int, int, int n)
{
    update_image_struct(img);
    const int frame = img->max == INT_MIN ? INT_MIN : img->max - 1;
    const int w = img->width;
    const int h = img->height;
    for (int y = 0; y < h; ++y) {
        int* row = img->pixels + static_cast<size_t>(y) * w;
        if (y == 0 || y == h - 1) {
            std::fill(row, row + w, frame);
        } else if (w > 0) {
            row[0] = frame;
            row[w - 1] = frame;
        }
    }
    ws_workspace ws;
    const ws_layout l = ws_flood(img, n, true, ws);
    return labels_of(l, ws);
}

void liqueue_put(int value, iqueue* q)
{
    if (iqueue_put(value, q))
        return;
    const int head = q->values[q->read_pos];
    vx_fatal(exit_code::watershed_queue_full,
             "QUEUE PANIC!!! QUEUE FULL before Queue at %d %d\n head %d \n", value, q->read_pos,
             head);
}

int liqueue_get(iqueue* q)
{
    int value;
    if (!iqueue_get(&value, q))
        vx_fatal(exit_code::watershed_queue_empty, "QUEUE PANIC!!! NO MORE ELEMS");
    return value;
}
