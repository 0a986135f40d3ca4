#pragma once

// The multiscale partition's run, whichever form its scales are kept in:
// the checks, the trimmed source and its component tree, the scales' markers
// in scale order, and the scales computed on the tree workers, each handed
// to the caller's writer as soon as it is done.

#include <functional>

#include "filter/detail/watershed_core.h"
#include "filter/lMMS_Part.h"

// Uniform rows at the top and bottom of the source, both of the value of its
// first pixel. An image made only of such rows is not trimmed.
struct row_trim {
    int top;
    int content;
    int bottom;
};

// What full-size row y of a scale holds when it is not written from the
// labels: the trimmed top rows are one region closed by a line row next to
// the content, trimmed bottom rows another one, closed by the content's last
// row. 1 or 0 for such a row, -1 for a row of labels.
int trimmed_row_value(const row_trim& t, int y);

// One call's arguments, as lMMS_Part and lMMS_Part_progress take them.
struct partition_request {
    const vx_image* src;
    int mode;
    int nscales;
    int iterations;
    const functions* tmpl;
    int conn;
    unsigned flags;
    mms_debug_export* debug;
    void* context;
    tree_progress_fn callback;
    bool progress_variant;
};

// Where the scales go. `spare(k)`, when given, is an array of one int per
// pixel that scale k's computation may use before its labels are written;
// without it each worker keeps one of its own. `write(k, ...)` runs on the
// worker that computed scale k, with its watershed labels in `lab` at the
// layout's places (content rows only) and the trim.
struct partition_output {
    int width;
    int height;
    int nscales;
    std::function<int*(int k)> spare;
    std::function<void(int k, const ws_layout& l, const int* lab, const row_trim& trim)> write;
    // The source's pixels are among the spares: they are read from a copy.
    bool source_is_spare;
};

// Runs the partition into the output (none without a writer); the return
// value of lMMS_Part.
int run_partition(const partition_request& r, const partition_output& out);
