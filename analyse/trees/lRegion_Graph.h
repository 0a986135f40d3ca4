#pragma once

// The region graph: a multiscale partition becomes a region tree, refined
// scale by scale from the coarsest partition to the finest.

#include "analyse/analyse_export.h"
#include "analyse/trees/region_types.h"
#include "filter/packed_partition.h"
#include "filter/progress.h"
#include "imagecore/vx_image.h"

// Builds the tree of the partition (relabelled in place) and numbers its
// nodes in depth-first pre-order from 0.
ANALYSE_EXPORT region_tree* Region_Graph(vx_image* partition, int conn);
// The same; after each scale, when context and callback are given, calls
// callback(11 for mode 1 or 12 for mode 2, scales done - 1, context). Other
// modes report nothing.
ANALYSE_EXPORT region_tree* Region_Graph_progress(vx_image* partition, int conn, int mode,
                                                  void* context, tree_progress_fn callback);
// The same tree, with the same messages and reports, of a packed partition,
// which stays as it is: only a few scales are unpacked into label images at
// a time, as many as there are tree workers.
ANALYSE_EXPORT region_tree* Region_Graph_packed(const packed_partition& partition, int conn,
                                                int mode, void* context, tree_progress_fn callback);

// Step-wise construction: one partition scale per step.
struct rg_control {
    vx_image* partition;
    int conn;
    int next_scale;  // -1 when every scale has been added
    int scales;
    region_tree* tree;
};

ANALYSE_EXPORT rg_control* region_graph_control(vx_image* partition, int conn);
// Adds the next scale, if any; returns the new next scale (-1 when done).
ANALYSE_EXPORT int region_graph_step(rg_control* control);
// Frees the record and the tree it still holds; a caller that keeps the tree
// takes it first and sets `tree` to null.
ANALYSE_EXPORT void delete_region_graph_control(rg_control* control);
