/*
 * Runs the multiscale partition and keeps each finished scale as one bit per pixel in a single
 * vector of 64-bit words, and unpacks any one scale back into 0/1 ints. lMMS_Part_packed sizes and
 * zeroes dst.words before run_partition starts. The callback it hands over then writes scale k at
 * word offset k times words_per_scale. pack_scale streams that scale's rows through a bit_writer,
 * and unpack_partition_scale reads the same layout back.
 */
#include "filter/packed_partition.h"

#include <algorithm>

#include "filter/detail/partition_run.h"

namespace {

size_t words_per_scale(int width, int height)
{
    // Rounds the pixel count up to whole words and treats negative sizes as 0: a 70x13 scale has
    // 910 pixels and takes (910 + 63) / 64 = 15 words, so every scale starts on a word boundary.
    return (static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) +
            63) /
           64;
}

// Appends bits to the words of one scale, the first at bit 0 of the first.
class bit_writer {
public:
    explicit bit_writer(uint64_t* words) : words_(words) {}

    void put(bool bit)
    {
        word_ |= static_cast<uint64_t>(bit) << used_;
        // A full word is stored whole and the next bit starts a fresh word at bit 0.
        if (++used_ == 64) {
            *words_++ = word_;
            word_ = 0;
            used_ = 0;
        }
    }
    void finish()
    {
        // Stores the last partial word; without it the final w * h % 64 pixels of the scale would
        // be lost.
        if (used_ > 0)
            *words_ = word_;
    }

private:
    uint64_t* words_;
    uint64_t word_ = 0;
    int used_ = 0;
};

void pack_scale(packed_partition& p, int k, const ws_layout& l, const int* lab, const row_trim& t)
{
    bit_writer bits(p.words.data() + static_cast<size_t>(k) * words_per_scale(p.width, p.height));
    for (int y = 0; y < p.height; ++y) {
        // A non-negative value marks a row filled with that value instead of read from the labels;
        // other rows are read from lab, offset by the rows above t.top.
        const int value = trimmed_row_value(t, y);
        if (value >= 0) {
            for (int x = 0; x < p.width; ++x)
                bits.put(value != 0);
            continue;
        }
        const int* row = lab + l.origin + static_cast<size_t>(y - t.top) * l.stride;
        for (int x = 0; x < p.width; ++x)
            bits.put(row[x] != 0);
    }
    bits.finish();
}

}  // namespace

int lMMS_Part_packed(vx_image* src, packed_partition& dst, int mode, int nscales, int iterations,
                     functions* tmpl, int conn, unsigned flags, void* context,
                     tree_progress_fn callback)
{
    const partition_request r{src,   mode,    nscales, iterations, tmpl, conn,
                              flags, nullptr, context, callback,   true};
    dst = packed_partition{};
    if (src == nullptr)
        return run_partition(r, partition_output{});
    dst.width = src->width;
    dst.height = src->height;
    dst.nscales = std::max(nscales, 0);
    dst.words.assign(static_cast<size_t>(dst.nscales) * words_per_scale(dst.width, dst.height), 0);
    const partition_output out{dst.width,
                               dst.height,
                               dst.nscales,
                               nullptr,
                               [&dst](int k, const ws_layout& l, const int* lab,
                                      const row_trim& t) { pack_scale(dst, k, l, lab, t); },
                               false};
    return run_partition(r, out);
}

void unpack_partition_scale(const packed_partition& p, int k, int* out)
{
    const size_t n = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    const uint64_t* words =
        p.words.data() + static_cast<size_t>(k) * words_per_scale(p.width, p.height);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<int>((words[i / 64] >> (i % 64)) & 1u);
}
