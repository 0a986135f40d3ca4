#include "analyse/trees/lRegion_Graph.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "analyse/trees/detail/scale_refinement.h"
#include "analyse/trees/regiontree.h"
#include "analyse/trees/tree_handles.h"
#include "filter/tree_workers.h"
#include "imagecore/fatal.h"
#include "imagecore/report.h"

namespace {

void add_partition_scale(vx_image* partition, region_tree* tree, int scale, int conn)
{
    vx_report("Processing scale %d\n", scale);
    regiontree_add_scale(&partition->scales[scale], tree, scale, conn);
}

int progress_kind(int mode)
{
    return mode == 1 ? 11 : mode == 2 ? 12 : 0;
}

}  // namespace

// The scales are labelled each on its own, the leaves updated from the
// coarsest scale to the finest, and then the sons each scale made are traced
// in that scale's label image, the scales at once; a scale counts as done
// when its sons are traced.
region_tree* Region_Graph_progress(vx_image* partition, int conn, int mode, void* context,
                                   tree_progress_fn callback)
{
    region_tree_handle tree(
        init_region_tree(partition->width, partition->height, partition->nscales));
    const int nscales = partition->nscales;
    const int workers = get_tree_workers();
    std::vector<labelled_scale> labelled(static_cast<size_t>(std::max(nscales, 0)));
    run_tree_tasks(nscales, workers, [&](int s) {
        labelled[static_cast<size_t>(s)] = label_partition_scale(&partition->scales[s], conn);
    });
    std::vector<scale_sons> sons(labelled.size());
    for (int s = nscales - 1; s >= 0; --s) {
        vx_report("Processing scale %d\n", s);
        refine_tree_by_scale(labelled[static_cast<size_t>(s)], tree.get(), s, workers,
                             sons[static_cast<size_t>(s)]);
    }
    const int kind = progress_kind(mode);
    run_tree_tasks_in_order(
        nscales, workers,
        [&](int step, int) { trace_scale_sons(sons[static_cast<size_t>(nscales - 1 - step)]); },
        [&](int step) {
            if (context != nullptr && callback != nullptr && kind != 0)
                callback(kind, step, context);
        });
    int counter = 0;
    tree_relabel(tree->root, &counter);
    return tree.release();
}

region_tree* Region_Graph(vx_image* partition, int conn)
{
    return Region_Graph_progress(partition, conn, 0, nullptr, nullptr);
}

rg_control* region_graph_control(vx_image* partition, int conn)
{
    auto* control = static_cast<rg_control*>(vx_calloc(1, sizeof(rg_control),
                                                       exit_code::region_tree_out_of_memory,
                                                       "Cannot alloc region tree -> PANIC"));
    control->partition = partition;
    control->conn = conn;
    control->scales = partition->nscales;
    control->next_scale = partition->nscales - 1;
    control->tree = init_region_tree(partition->width, partition->height, partition->nscales);
    return control;
}

int region_graph_step(rg_control* control)
{
    if (control->next_scale < 0 || control->tree == nullptr)
        return control->next_scale;
    add_partition_scale(control->partition, control->tree, control->next_scale, control->conn);
    return --control->next_scale;
}

void delete_region_graph_control(rg_control* control)
{
    if (control == nullptr)
        return;
    delete_regiontree(control->tree);
    std::free(control);
}
