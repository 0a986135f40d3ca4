#pragma once

// A multiscale partition held as one bit per pixel and scale: the 1 (basin)
// and 0 (line) values that lMMS_Part writes, in a thirty-second of the
// memory of a partition image, for a computation that reads the scales back
// one at a time.

#include <cstdint>
#include <vector>

#include "filter/filter_export.h"
#include "filter/functions.h"
#include "filter/progress.h"
#include "imagecore/vx_image.h"

struct packed_partition {
    int width = 0;
    int height = 0;
    int nscales = 0;
    // Scale k's pixel p is bit p % 64 of word k * words per scale + p / 64.
    std::vector<uint64_t> words;
};

// lMMS_Part_progress of src into dst, which becomes a partition of src's
// size with nscales scales; the same messages, progress calls and result.
// Besides its scales it takes an int per pixel for each scale in flight
// more than lMMS_Part, which works in its destination's scales.
FILTER_EXPORT int lMMS_Part_packed(vx_image* src, packed_partition& dst, int mode, int nscales,
                                   int iterations, functions* tmpl, int conn, unsigned flags,
                                   void* context, tree_progress_fn callback);

// Scale k of the partition, 1 and 0 as lMMS_Part writes them, into `out`
// (width * height ints).
FILTER_EXPORT void unpack_partition_scale(const packed_partition& p, int k, int* out);
