/*
 * Entry points of the multiscale partition: both pack their arguments into a partition_request and
 * write each finished scale into dst's scales. Only the progress form reports progress and takes a
 * callback, and only the other takes a debug export.
 */
#include "filter/lMMS_Part.h"

#include <algorithm>

#include "filter/detail/mms_scale.h"
#include "filter/detail/partition_run.h"

namespace {

// Writes the binarised labels and the trimmed rows into the full-size scale.
void write_scale(image* out, const ws_layout& l, const int* lab, const row_trim& t)
{
    const size_t width = static_cast<size_t>(out->width);
    // The labels cover only the content rows, so they start t.top rows down: with top 3 and width
    // 32, at pixel 96. Rows for which trimmed_row_value gives -1 keep them.
    mms_binarise_labels(l, lab, out->pixels + t.top * width);
    for (int y = 0; y < out->height; ++y) {
        const int value = trimmed_row_value(t, y);
        if (value >= 0)
            std::fill(out->pixels + y * width, out->pixels + (y + 1) * width, value);
    }
    update_image_struct(out);
}

int partition_into(vx_image* src, vx_image* dst, const partition_request& r)
{
    // An output without a writer fails the run's checks, so a null dst returns 0.
    if (dst == nullptr)
        return run_partition(r, partition_output{});
    // Scale k's own array serves as its spare. When dst equals src those spares hold the source
    // pixels, so the run reads a copy of them.
    const partition_output out{dst->width,
                               dst->height,
                               dst->nscales,
                               [dst](int k) { return dst->scales[k].pixels; },
                               [dst](int k, const ws_layout& l, const int* lab, const row_trim& t) {
                                   write_scale(&dst->scales[k], l, lab, t);
                               },
                               dst == src};
    return run_partition(r, out);
}

}  // namespace

int lMMS_Part(vx_image* src, vx_image* dst, int mode, int nscales, int iterations, functions* tmpl,
              int conn, unsigned flags, mms_debug_export* debug)
{
    return partition_into(src, dst,
                          partition_request{src, mode, nscales, iterations, tmpl, conn, flags,
                                            debug, nullptr, nullptr, false});
}

int lMMS_Part_progress(vx_image* src, vx_image* dst, int mode, int nscales, int iterations,
                       functions* tmpl, int conn, unsigned flags, void* context,
                       tree_progress_fn callback)
{
    return partition_into(src, dst,
                          partition_request{src, mode, nscales, iterations, tmpl, conn, flags,
                                            nullptr, context, callback, true});
}
