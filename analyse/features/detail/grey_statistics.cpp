/*
 * Computes grey-level statistics of a set of pixel positions: a rounded mean, and an entropy and a
 * variance built from a histogram. grey_counter scans the whole image once to size a zeroed count
 * table from its lowest to its highest value. measure() then counts each position's value and
 * notes each bin the first time it is hit. Afterwards it walks only those bins in sorted order,
 * feeding histogram_sums, which needs the pixel count and the mean before any add(). It zeroes
 * each bin it walks, so the table is all zero again for the next call.
 */
#include "analyse/features/detail/grey_statistics.h"

#include <algorithm>
#include <cstdlib>

#include "analyse/detail/trunc_int.h"
#include "analyse/trees/detail/position_walk.h"
#include "imagecore/fatal.h"

int rounded_mean(int64_t sum, int npixels)
{
    // No pixels gives 0 and avoids a division by zero.
    if (npixels < 1)
        return 0;
    // Adds 0.5 before truncating, e.g. sum 7 over 2 pixels gives 3.5 + 0.5, so 4.
    return trunc_to_int(static_cast<double>(sum) / npixels + 0.5);
}

void histogram_sums::add(int value, int count)
{
    // p is this bin's share of the pixels, so the shares add up to 1 once every bin holding pixels
    // has been added.
    const double p = static_cast<double>(count) / npixels_;
    plogp_ += p * feature_log2(p);
    const double d = static_cast<double>(static_cast<int64_t>(value) - mean_);
    // This is a population variance around the rounded mean, not the exact one: values 1 and 2
    // once each give mean 2, so (1 + 0) / 2 = 0.5 rather than 0.25.
    variance_ += d * d * count / npixels_;
    // One add() per nonempty bin; entropy() divides by the log of this count.
    ++nonempty_;
}

double histogram_sums::entropy() const
{
    // log2 of one value is 0: the plain sum would give -0.0 there.
    if (nonempty_ < 2)
        return 0.0;
    // Normalised by the log of the nonempty bin count: two equally full bins give -(-1) / 1 = 1.
    return -plogp_ / feature_log2(nonempty_);
}

int* alloc_histogram_bins(int64_t nbins)
{
    // The bin count is an int of the histogram record: wider ranges cannot be held.
    void* bins = nbins > 0 && nbins <= INT_MAX
                     ? std::calloc(static_cast<size_t>(nbins), sizeof(int))
                     : nullptr;
    // A count of zero, a negative count or one above INT_MAX takes the same out-of-memory path as
    // a failed calloc.
    if (bins == nullptr)
        vx_out_of_memory(
            exit_code::region_features_out_of_memory,
            "Could not allocate memory for Region Histogram Data with size %d -> PANIC\n",
            saturate_to_int(nbins));
    return static_cast<int*>(bins);
}

grey_counter::grey_counter(const image* grey) : grey_(grey), npix_(image_pixel_count(grey))
{
    // The image's own min and max may be stale; the table must hold every value.
    int lo = npix_ > 0 ? grey->pixels[0] : 0;
    int hi = lo;
    for (int p = 1; p < npix_; ++p) {
        lo = std::min(lo, grey->pixels[p]);
        hi = std::max(hi, grey->pixels[p]);
    }
    // Each value v is counted in bin v - base_.
    base_ = lo;
    // The width is taken in 64 bits: lo = INT_MIN and hi = INT_MAX gives 2^32 bins, which
    // alloc_histogram_bins refuses instead of wrapping.
    counts_.reset(alloc_histogram_bins(static_cast<int64_t>(hi) - lo + 1));
}

grey_stats grey_counter::measure(const int* positions, int n)
{
    grey_stats s;
    const int* px = grey_->pixels;
    int* counts = counts_.get();
    int64_t sum = 0;
    for_each_position(positions, n, npix_, [&](int p) {
        const int v = px[p];
        const int bin = v - base_;
        // Only the first hit records the bin, so touched_ lists each bin once.
        if (counts[bin]++ == 0)
            touched_.push_back(bin);
        sum += v;
        ++s.npixels;
    });
    // With no pixels, touched_ is still empty and the table still zero.
    if (s.npixels == 0)
        return s;
    // Sorted, so the front and back give the minimum and maximum, and the sums run in ascending
    // value order.
    std::sort(touched_.begin(), touched_.end());
    // The volume is measured above the image's stored minimum, grey_->min, not above base_.
    s.volume = sum - static_cast<int64_t>(s.npixels) * grey_->min;
    s.min = base_ + touched_.front();
    s.max = base_ + touched_.back();
    s.nonempty = static_cast<int>(touched_.size());
    s.mean = rounded_mean(sum, s.npixels);
    histogram_sums sums(s.npixels, s.mean);
    for (int bin : touched_) {
        sums.add(base_ + bin, counts[bin]);
        // Zeroing each walked bin keeps the table all zero between calls.
        counts[bin] = 0;
    }
    touched_.clear();
    s.entropy = sums.entropy();
    s.variance = sums.variance();
    return s;
}
