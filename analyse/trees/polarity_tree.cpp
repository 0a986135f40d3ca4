/*
 * Builds one polarity's region tree in two stages: a multiscale partition of the source, then the
 * region graph of that partition. The plain and progress entry points share one helper that
 * differs only in which partition call it makes. The packed entry point keeps the partition in a
 * local packed record instead of a work image and passes it to the packed graph.
 */
#include "analyse/trees/polarity_tree.h"

#include "analyse/trees/lRegion_Graph.h"
#include "filter/lMMS_Part.h"
#include "filter/packed_partition.h"

namespace {

// One iteration and connectivity 8, shared by the partition and the graph so both use the same
// neighbourhoods.
constexpr int partition_iterations = 1;
constexpr int tree_connectivity = 8;

region_tree* polarity_tree(vx_image* source, vx_image* work, int mode, int nscales, functions tmpl,
                           unsigned flags, void* context, tree_progress_fn callback,
                           bool progress_variant)
{
    const int partitioned =
        progress_variant ? lMMS_Part_progress(source, work, mode, nscales, partition_iterations,
                                              &tmpl, tree_connectivity, flags, context, callback)
                         : lMMS_Part(source, work, mode, nscales, partition_iterations, &tmpl,
                                     tree_connectivity, flags);
    // A zero result means the partition failed; no graph is built and the caller gets null.
    if (partitioned == 0)
        return nullptr;
    // The plain variant also comes here, with null context and callback, so its graph reports
    // nothing.
    return Region_Graph_progress(work, tree_connectivity, mode, context, callback);
}

}  // namespace

region_tree* build_polarity_tree(vx_image* source, vx_image* work, int mode, int nscales,
                                 functions tmpl, unsigned flags)
{
    return polarity_tree(source, work, mode, nscales, tmpl, flags, nullptr, nullptr, false);
}

region_tree* build_polarity_tree_progress(vx_image* source, vx_image* work, int mode, int nscales,
                                          functions tmpl, unsigned flags, void* context,
                                          tree_progress_fn callback)
{
    return polarity_tree(source, work, mode, nscales, tmpl, flags, context, callback, true);
}

region_tree* build_packed_polarity_tree(vx_image* source, int mode, int nscales, functions tmpl,
                                        unsigned flags, void* context, tree_progress_fn callback)
{
    // Lives only for this call; the packed graph reads it and leaves it unchanged.
    packed_partition partition;
    if (lMMS_Part_packed(source, partition, mode, nscales, partition_iterations, &tmpl,
                         tree_connectivity, flags, context, callback) == 0)
        return nullptr;
    return Region_Graph_packed(partition, tree_connectivity, mode, context, callback);
}
