/*
 * Labels connected components and runs breadth-first flood fills over int pixel arrays. Image
 * labelling makes one raster pass that records provisional labels in a parent table, then maps
 * every pixel through that table, and needs no queue. Every fill goes through the single flood
 * template; the relabel, fill and coverage entry points configure it with an accept test, a mark
 * and a visit callback. Each queue-using call wraps the caller's queue (emptied) or one of its own
 * in WorkQueue for the duration of the call. coverage_label_image chains two floods: a walk over
 * one label region and, for each foreground pixel found under it, a relabel of that pixel's
 * component.
 */
#include "imagecore/pixels/label.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "imagecore/neighbourhood.h"
#include "imagecore/queue.h"
#include "imagecore/raster_labels.h"

// Null unless a caller sets it. label_iterate hands it on, and the fill empties it before use, so
// it must not hold positions someone still needs, nor serve two fills at once.
iqueue* ptSystemQueue = nullptr;

namespace {

// Queues of the calls' own start small: most components are far smaller than
// the image, and a fill grows its queue when it needs to.
constexpr int kOwnQueueStart = 4096;

// The caller's queue, emptied, or one owned by the call when there is none.
class WorkQueue {
public:
    // A given queue is emptied so leftovers of an earlier call never reach the fill. An owned
    // queue starts at pixel_count entries capped at kOwnQueueStart: 1024 for a 32 x 32 image, 4096
    // for any image of 4096 pixels or more.
    WorkQueue(iqueue* given, long pixel_count) : q_(given), owned_(given == nullptr)
    {
        if (owned_)
            q_ = init_iqueue(static_cast<int>(std::min<long>(pixel_count, kOwnQueueStart)));
        else
            reset_iqueue(q_);
    }
    ~WorkQueue()
    {
        if (owned_)
            delete_iqueue(q_);
    }
    // Copies are deleted because two copies would delete the same owned queue.
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    iqueue* get() const { return q_; }

private:
    iqueue* q_;
    bool owned_;
};

inline void push(int value, iqueue* q)
{
    if (!iqueue_put(value, q))
        iqueue_put_grow(value, q);
}

// seed / width < height tests seed < width * height without forming the product, which could
// overflow int. With width 10 and height 5, seed 49 passes (row 4) and seed 50 fails (row 5).
// Width is tested first, so the division never divides by zero.
inline bool valid_seed(int seed, int width, int height)
{
    return width > 0 && height > 0 && seed >= 0 && seed / width < height;
}

// Breadth-first walk from seed (which the caller has checked) over the
// connected pixels that `take` accepts. Each accepted pixel is marked by
// `mark` before it is queued, so that it is never accepted twice, and then
// handed to `visit`. Returns the number of pixels marked.
template <class Take, class Mark, class Visit>
int flood(int* pixels, const int* offsets, int n, int seed, int width, int height, iqueue* q,
          Take take, Mark mark, Visit visit)
{
    const int count = neighbour_count(n);
    // The seed is marked before the loop, so take must reject marked values. Each caller picks a
    // mark that take no longer accepts; otherwise a pixel would be queued again and again.
    mark(pixels[seed]);
    visit(seed);
    push(seed, q);
    int marked = 1;
    int pos;
    while (iqueue_get(&pos, q)) {
        const int y = pos / width;
        const int x = pos - y * width;
        for_each_neighbour_inside(nb_order, count, x, y, width, height, [&](int d) {
            const int nb = pos + offsets[d];
            if (!take(pixels[nb]))
                return;
            mark(pixels[nb]);
            visit(nb);
            push(nb, q);
            ++marked;
        });
    }
    return marked;
}

// The pixels equal to key connected to seed become new_value (key != new_value).
int relabel(int* pixels, const int* offsets, int n, int new_value, int key, int seed, int width,
            int height, iqueue* q)
{
    return flood(
        pixels, offsets, n, seed, width, height, q, [key](int p) { return p == key; },
        [new_value](int& p) { p = new_value; }, [](int) {});
}

// Two raster passes (raster_labels.h).
int label_components(image* img, int n)
{
    const int width = img->width;
    const int height = img->height;
    int* pixels = img->pixels;
    const bool eight = neighbour_count(n) == 8;
    // Entry 0 stands for background: the first new label is 1, and parent[0] = 0 maps background
    // onto itself in the final pass.
    std::vector<int> parent(1, 0);
    for (int y = 0; y < height; ++y) {
        int* row = pixels + static_cast<size_t>(y) * width;
        const int* up = y > 0 ? row - width : nullptr;
        for (int x = 0; x < width; ++x) {
            if (row[x] == 0)
                continue;
            // Only pixels already visited (west and the row above) are read, and they already hold
            // provisional labels, which is why the pass can overwrite the image in place.
            const int west = x > 0 ? row[x - 1] : 0;
            const int north = up != nullptr ? up[x] : 0;
            const int north_west = up != nullptr && x > 0 ? up[x - 1] : 0;
            const int north_east = up != nullptr && x + 1 < width ? up[x + 1] : 0;
            int label = label_from_met_neighbours(west, north_west, north, north_east, eight,
                                                  parent.data());
            // A nonpositive result means no labelled neighbour was met, so the pixel opens a new
            // label that is its own parent; the third such label is 3, with parent[3] = 3.
            if (label <= 0) {
                label = static_cast<int>(parent.size());
                parent.push_back(label);
            }
            row[x] = label;
        }
    }
    const int count = number_label_roots(parent.data(), static_cast<int>(parent.size()) - 1);
    const size_t npixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < npixels; ++i)
        pixels[i] = parent[pixels[i]];
    // The + 1 counts background 0.
    return count + 1;
}

}  // namespace

int label_image_local(image* img, int n)
{
    return label_components(img, n);
}

int label_image(image* img, int n)
{
    return label_components(img, n);
}

int label_iterate_local(int* pixels, const int* offsets, int n, int new_value, int key, int seed,
                        int width, int height, iqueue* q)
{
    if (!valid_seed(seed, width, height))
        return 0;
    // This is checked before key, so with key == new_value the call returns -1 and never starts a
    // fill whose marks would still match key.
    if (pixels[seed] == new_value)
        return -1;
    if (pixels[seed] != key)
        return 0;
    // The queue is set up only after the seed checks, so a caller's queue is left as it was when
    // nothing is filled.
    WorkQueue work(q, static_cast<long>(width) * height);
    return relabel(pixels, offsets, n, new_value, key, seed, width, height, work.get());
}

int label_iterate(int* pixels, const int* offsets, int n, int new_value, int key, int seed,
                  int width, int height)
{
    return label_iterate_local(pixels, offsets, n, new_value, key, seed, width, height,
                               ptSystemQueue);
}

int label_queued(image* img, iqueue* q, int n, int new_value, int key, int seed)
{
    int offsets[8];
    set_nb_offsets(offsets, img->width);
    return label_iterate_local(img->pixels, offsets, n, new_value, key, seed, img->width,
                               img->height, q);
}

void label(int* pixels, const int* offsets, int n, int new_value, int old_value, int seed,
           int width, int height)
{
    if (new_value != old_value)
        label_iterate_local(pixels, offsets, n, new_value, old_value, seed, width, height, nullptr);
}

void fill_iterate_local(image* img, int n, int value, int seed, iqueue* q)
{
    const int width = img->width;
    const int height = img->height;
    if (!valid_seed(seed, width, height) || img->pixels[seed] == value)
        return;
    int offsets[8];
    set_nb_offsets(offsets, width);
    WorkQueue work(q, static_cast<long>(width) * height);
    flood(
        img->pixels, offsets, n, seed, width, height, work.get(),
        [value](int p) { return p != value; }, [value](int& p) { p = value; }, [](int) {});
}

void fill_iterate(int* pixels, const int* offsets, int n, int value, int seed, int width,
                  int height)
{
    if (!valid_seed(seed, width, height) || pixels[seed] == value)
        return;
    WorkQueue work(nullptr, static_cast<long>(width) * height);
    flood(
        pixels, offsets, n, seed, width, height, work.get(), [value](int p) { return p != value; },
        [value](int& p) { p = value; }, [](int) {});
}

int label_coverage(int* pixels, const int* offsets, int n, int new_value, int seed, int width,
                   int height, iqueue* q)
{
    // new_value must differ from -1; otherwise marked pixels would still equal the key -1 and be
    // queued endlessly.
    if (!valid_seed(seed, width, height) || pixels[seed] != -1 || new_value == -1)
        return 0;
    WorkQueue work(q, static_cast<long>(width) * height);
    return relabel(pixels, offsets, n, new_value, -1, seed, width, height, work.get());
}

int triggered_label(int* labels, int* pixels, const int* offsets, int n, int new_value, int seed,
                    int width, int height, iqueue* region_queue, iqueue* cover_queue)
{
    // The key must be negative (an unwalked region) and not INT_MIN, whose negation overflows int.
    // Negating a region pixel makes it positive, so it no longer matches key.
    if (!valid_seed(seed, width, height) || labels[seed] >= 0 || labels[seed] == INT_MIN ||
        new_value == -1)
        return 0;
    const int key = labels[seed];
    const long npixels = static_cast<long>(width) * height;
    // Two queues are needed because the cover fill runs inside the region walk's visit while the
    // region queue still holds pending positions.
    WorkQueue region(region_queue, npixels);
    WorkQueue cover(cover_queue, npixels);
    int covered = 0;
    flood(
        labels, offsets, n, seed, width, height, region.get(), [key](int p) { return p == key; },
        [](int& p) { p = -p; },
        [&](int pos) {
            // A cover component may reach past the region. Once relabelled it no longer holds -1,
            // so later region pixels on it start no second fill and its pixels are counted once.
            if (pixels[pos] == -1)
                covered +=
                    relabel(pixels, offsets, n, new_value, -1, pos, width, height, cover.get());
        });
    return covered;
}

int* coverage_label_image(image* labels, image* img, int n, int table_size)
{
    if (labels->width != img->width || labels->height != img->height)
        return nullptr;
    const int width = img->width;
    const int height = img->height;
    const long npixels = static_cast<long>(width) * height;
    int* lab = labels->pixels;
    // The sign marks regions not yet walked, so negative labels are refused. Label 0 stays 0 when
    // negated and is never a seed.
    if (std::any_of(lab, lab + npixels, [](int v) { return v < 0; }))
        return nullptr;
    int* table = static_cast<int*>(std::calloc(table_size > 0 ? table_size : 1, sizeof(int)));
    if (table == nullptr)
        return nullptr;
    int* pixels = img->pixels;
    for (long i = 0; i < npixels; ++i) {
        if (pixels[i] != 0)
            pixels[i] = -1;
        lab[i] = -lab[i];
    }
    int offsets[8];
    set_nb_offsets(offsets, width);
    WorkQueue region(nullptr, npixels);
    WorkQueue cover(nullptr, npixels);
    int next = 1;
    // In raster order a still-negative pixel is the first unwalked pixel of its region, and
    // triggered_label makes the whole region positive, so each region is walked once.
    for (long i = 0; i < npixels; ++i) {
        if (lab[i] >= 0)
            continue;
        const int label_value = -lab[i];
        const bool recorded = label_value < table_size;
        const bool known = recorded && table[label_value] != 0;
        // Disjoint regions with the same label share a value. If label 7's first region covers
        // foreground, it gets 1 and table[7] = 1; a later region of label 7 reuses 1 without
        // advancing next. Labels at or above table_size are never recorded, so each of their
        // regions takes a fresh value.
        const int value = known ? table[label_value] : next;
        // next advances only when the walk covered some pixel, so a region over no foreground uses
        // no value and leaves its table entry 0.
        if (triggered_label(lab, pixels, offsets, n, value, static_cast<int>(i), width, height,
                            region.get(), cover.get()) > 0 &&
            !known) {
            ++next;
            if (recorded)
                table[label_value] = value;
        }
    }
    return table;
}
