#include "filter/detail/partition_run.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>

#include "filter/detail/mms_scale.h"
#include "filter/handles.h"
#include "filter/tree_workers.h"
#include "imagecore/report.h"

namespace {

bool row_equals(const int* row, int width, int v)
{
    for (int x = 0; x < width; ++x)
        if (row[x] != v)
            return false;
    return true;
}

row_trim find_trim(const image* s)
{
    row_trim t{0, s->height, 0};
    if (s->width <= 0 || s->height <= 0)
        return t;
    const int v = s->pixels[0];
    const auto row = [s](int y) { return s->pixels + static_cast<size_t>(y) * s->width; };
    while (t.top < s->height && row_equals(row(t.top), s->width, v))
        ++t.top;
    if (t.top == s->height)
        return row_trim{0, s->height, 0};
    while (row_equals(row(s->height - 1 - t.bottom), s->width, v))
        ++t.bottom;
    t.content = s->height - t.top - t.bottom;
    if (t.top > 0)
        vx_report("Horizontal Offset %d, Value %d\n", t.top * s->width, v);
    return t;
}

bool fits(const partition_request& r, const partition_output& out)
{
    const vx_image* src = r.src;
    if (src == nullptr || !out.write || r.tmpl == nullptr || src->nscales < 1) {
        vx_report("lMMS_Part: no source, destination or template\n");
        return false;
    }
    if (out.width != src->width || out.height != src->height || out.nscales < r.nscales) {
        vx_report(
            "lMMS_Part: destination of %d x %d with %d scales does not fit a %d x %d "
            "source and %d scales\n",
            out.width, out.height, out.nscales, src->width, src->height, r.nscales);
        return false;
    }
    return true;
}

// Ints per pixel that a partition's own buffers may take: what it took when
// it computed one scale at a time. Each scale in flight takes 2 (the work
// and label arrays, 3 with a growing template, whose filter needs an image
// of its own), one more when it brings its own spare; the component tree
// and the elementary marker are shared.
constexpr double kBudget = 12.0;

int scales_in_flight(const mms_source& s, bool growing, bool own_spare)
{
    const double pixels = static_cast<double>(s.width) * s.height;
    const double shared =
        1.0 + (growing ? 0.0 : 1.0) + (pixels > 0 ? 2.0 * s.tree.nodes() / pixels : 0.0);
    const double per_scale = (growing ? 3.0 : 2.0) + (own_spare ? 1.0 : 0.0);
    return std::max(1, static_cast<int>((kBudget - shared) / per_scale));
}

// One run: the trimmed source with its component tree, and the scales'
// markers, made in scale order.
class partition_job {
public:
    partition_job(const partition_request& r, const partition_output& out)
        : r_(r), out_(out), local_(*r.tmpl), growing_((r.flags & MMS_GROWING_TEMPLATE) != 0)
    {}

    // The source, its component tree and the first filter; false when no
    // filter record could be had.
    bool prepare()
    {
        const image* s0 = &r_.src->scales[0];
        trim_ = find_trim(s0);
        n_ = static_cast<size_t>(s0->width) * static_cast<size_t>(trim_.content);
        // The content rows are read where they are, unless the source is
        // also where a scale may work.
        const int* pixels = s0->pixels + static_cast<size_t>(trim_.top) * s0->width;
        if (out_.source_is_spare) {
            copy_.assign(pixels, pixels + n_);
            pixels = copy_.data();
        }
        s_ = mms_source{pixels, s0->width, trim_.content, r_.mode, r_.conn, r_.flags, {}};
        // The filter's mask: never read (unmasked erosion or dilation).
        view_.width = s_.width;
        view_.height = s_.height;
        view_.pixels = const_cast<int*>(pixels);
        filter_.reset(mms_make_filter(&local_, r_.mode, r_.iterations, &view_));
        if (filter_ == nullptr)
            return false;
        mms_reserve(first_, s_);
        if (r_.nscales > 0)
            mms_build_tree(s_);
        if (!growing_) {
            elementary_.assign(pixels, pixels + n_);
            rows_.resize(3 * static_cast<size_t>(s_.width));
        }
        return true;
    }

    // Scale k's marker: the next elementary filtering of the previous one
    // copied to b.work, or the filter f of radius + k (built after scale
    // k - 1's, as one scale at a time builds them). False when that filter
    // could not be had.
    bool make_marker(int k, mms_scale_buffers& b, f_filter*& f)
    {
        if (growing_ && k > 0) {
            local_.radius += 1.0;
            filter_.reset(mms_make_filter(&local_, r_.mode, r_.iterations, &view_));
            if (filter_ == nullptr)
                return false;
        }
        if (r_.progress_variant)
            vx_report("Processing scale %d, Mod %d \n", k + 1, r_.mode);
        else
            vx_report("Processing scale %d \n", k + 1);
        if (growing_) {
            f = filter_.get();
            filters_.push_back(std::move(filter_));
        } else {
            mms_next_elementary_marker(elementary_.data(), s_.width, s_.height, r_.mode,
                                       rows_.data());
            std::memcpy(b.work.data(), elementary_.data(), sizeof(int) * n_);
        }
        return true;
    }

    int workers() const
    {
        const int fitting = scales_in_flight(s_, growing_, !out_.spare);
        return std::max(1, std::min({get_tree_workers(), r_.nscales, fitting}));
    }

    // The first worker's buffers, made by prepare().
    mms_scale_buffers take_first() { return std::move(first_); }
    const mms_source& source() const { return s_; }
    const row_trim& trim() const { return trim_; }
    size_t content_pixels() const { return n_; }

private:
    const partition_request& r_;
    const partition_output& out_;
    functions local_;  // the caller's description stays as it is
    bool growing_;
    row_trim trim_{};
    size_t n_ = 0;
    std::vector<int> copy_;
    mms_source s_{};
    image view_{};
    filter_handle filter_;
    std::vector<filter_handle> filters_;
    mms_scale_buffers first_;
    std::vector<int> elementary_;
    std::vector<int> rows_;
};

// Each worker takes the next scale, makes its marker in its turn (after the
// previous scale's) into its own buffers and computes the scale; after a
// marker that could not be made no scale is computed. Returns whether every
// marker was made.
bool compute_scales(partition_job& job, const partition_request& r, const partition_output& out)
{
    const int workers = job.workers();
    std::vector<mms_scale_buffers> buffers(static_cast<size_t>(workers));
    buffers[0] = job.take_first();
    for (size_t i = 1; i < buffers.size(); ++i)
        mms_reserve(buffers[i], job.source());
    std::vector<std::vector<int>> spares(out.spare ? 0 : buffers.size());
    std::vector<char> computed(static_cast<size_t>(std::max(r.nscales, 0)), 0);
    std::mutex turn_mutex;
    std::condition_variable turn;
    int made = 0;
    bool failed = false;
    run_tree_tasks_in_order(
        r.nscales, workers,
        [&](int k, int worker) {
            mms_scale_buffers& b = buffers[static_cast<size_t>(worker)];
            f_filter* f = nullptr;
            bool go = false;
            // A marker that throws (exhausted memory) still passes the turn
            // on, so that no worker waits for it.
            std::exception_ptr thrown;
            {
                std::unique_lock<std::mutex> lock(turn_mutex);
                turn.wait(lock, [&] { return made == k; });
                try {
                    go = !failed && job.make_marker(k, b, f);
                } catch (...) {
                    thrown = std::current_exception();
                }
                failed = !go;
                ++made;
            }
            turn.notify_all();
            if (thrown)
                std::rethrow_exception(thrown);
            if (!go)
                return;
            int* spare = nullptr;
            if (out.spare) {
                spare = out.spare(k);
            } else {
                std::vector<int>& own = spares[static_cast<size_t>(worker)];
                ws_reserve(own, job.content_pixels());
                spare = own.data();
            }
            const ws_layout l = mms_compute_scale(job.source(), b, f, k, r.debug, spare);
            out.write(k, l, b.lab.data(), job.trim());
            computed[static_cast<size_t>(k)] = 1;
        },
        [&](int k) {
            if (computed[static_cast<size_t>(k)] != 0 && r.callback != nullptr)
                r.callback(r.mode == 1 ? 1 : 2, k, r.context);
        });
    return !failed;
}

}  // namespace

int trimmed_row_value(const row_trim& t, int y)
{
    if (y < t.top)
        return y == t.top - 1 ? 0 : 1;
    const int end = t.top + t.content;
    if (y >= end)
        return 1;
    return t.bottom > 0 && y == end - 1 ? 0 : -1;
}

int run_partition(const partition_request& r, const partition_output& out)
{
    if (!fits(r, out))
        return 0;
    partition_job job(r, out);
    if (!job.prepare())
        return 0;
    const int result = compute_scales(job, r, out) ? 1 : 0;
    if (r.progress_variant)
        vx_report("\n\n Done Mode %d\n\n", r.mode);
    return result;
}
