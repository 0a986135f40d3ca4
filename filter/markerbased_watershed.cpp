/*
 * Selects watershed basins by a binary marker, and numbers the regions of a label image that a
 * marker touches. marked_watershed floods img, then for every marker pixel of 1 calls label_queued
 * with kMarked on the marker and on the basin found there. The two public watershed forms then
 * keep either the kMarked pixels or the other basins. The two ws_label functions seed label_queued
 * from marker pixels and finish through clear_unselected.
 */
#include "filter/markerbased_watershed.h"

#include "filter/detail/same_image_size.h"
#include "filter/watershed.h"
#include "imagecore/pixels/image_arith.h"
#include "imagecore/pixels/label.h"
#include "imagecore/queue.h"

namespace {

constexpr int kMarked = -1;

int neighbourhood(int n)
{
    // Any value other than 4, such as 6 or 0, is taken as 8-connectivity.
    return n == 4 ? 4 : 8;
}

image* marked_watershed(image* marker, image* img, int n, const char* who)
{
    if (!same_image_size(marker, img, who))
        return nullptr;
    image* labels = watershed(img, 0, 0, n);
    binarize_image(marker, 1);
    iqueue* q = init_iqueue(img->width * img->height);
    const int size = img->width * img->height;
    for (int i = 0; i < size; ++i) {
        if (marker->pixels[i] != 1)
            continue;
        label_queued(marker, q, neighbourhood(n), kMarked, 1, i);
        // A basin that already holds kMarked from an earlier marker pixel is not labelled again.
        if (labels->pixels[i] != kMarked)
            label_queued(labels, q, neighbourhood(n), kMarked, labels->pixels[i], i);
    }
    delete_iqueue(q);
    binarize_image(marker, 1);
    return labels;
}

void select_pixels(image* labels, bool marked)
{
    const int size = labels->width * labels->height;
    for (int i = 0; i < size; ++i) {
        const int v = labels->pixels[i];
        // Lines hold 0, so they are 0 in both selections; unmarked means any remaining positive
        // basin.
        labels->pixels[i] = marked ? v == kMarked : v > 0;
    }
    update_image_struct(labels);
}

// Values <= 0 become 0; with flag set positive values become 1.
void clear_unselected(image* labels, int flag)
{
    const int size = labels->width * labels->height;
    for (int i = 0; i < size; ++i) {
        int& v = labels->pixels[i];
        // For example, -1, 0 and 5 become 0, 0 and 5, or 0, 0 and 1 with flag set.
        v = v <= 0 ? 0 : flag ? 1 : v;
    }
    update_image_struct(labels);
}

}  // namespace

image* markerbased_watershed(image* marker, image* img, int, int, int n, int flag)
{
    image* labels = marked_watershed(marker, img, n, "markerbased_watershed");
    if (labels != nullptr && flag)
        select_pixels(labels, true);
    return labels;
}

image* complemented_markerbased_watershed(image* marker, image* img, int, int, int n, int flag)
{
    image* labels = marked_watershed(marker, img, n, "complemented_markerbased_watershed");
    if (labels != nullptr && flag)
        select_pixels(labels, false);
    return labels;
}

int ws_label_foreground(image* marker, image* labels, int flag, int conn)
{
    if (!same_image_size(marker, labels, "ws_label_foreground"))
        return 0;
    invert_image(labels);
    const int size = labels->width * labels->height;
    iqueue* q = init_iqueue(size);
    int count = 0;
    // Numbers run 1, 2, ... in seed order, so count is the last number given.
    for (int i = 0; i < size; ++i)
        if (marker->pixels[i] == 1 && labels->pixels[i] < 0)
            label_queued(labels, q, neighbourhood(conn), ++count, labels->pixels[i], i);
    delete_iqueue(q);
    clear_unselected(labels, flag);
    return count;
}

int ws_label_background(image* marker, image* labels, int flag, int conn)
{
    if (!same_image_size(marker, labels, "ws_label_background"))
        return 0;
    const int size = labels->width * labels->height;
    iqueue* q = init_iqueue(size);
    int count = 0;
    for (int i = 0; i < size; ++i)
        if (marker->pixels[i] != 0 && labels->pixels[i] > 0)
            label_queued(labels, q, neighbourhood(conn), -++count, labels->pixels[i], i);
    delete_iqueue(q);
    clear_unselected(labels, flag);
    return count;
}
