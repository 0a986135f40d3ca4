#include "analyse/trees/lRegion_Graph.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "analyse/trees/detail/scale_refinement.h"
#include "analyse/trees/regiontree.h"
#include "analyse/trees/tree_handles.h"
#include "filter/tree_workers.h"
#include "imagecore/fatal.h"
#include "imagecore/handles.h"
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

// The graph's report after each scale, as Region_Graph_progress makes it.
std::function<void(int)> progress_of(int mode, void* context, tree_progress_fn callback)
{
    const int kind = progress_kind(mode);
    return [=](int step) {
        if (context != nullptr && callback != nullptr && kind != 0)
            callback(kind, step, context);
    };
}

// Grows the tree by the partition's scales, from nscales - 1 down to 0,
// `batch` scales at a time: the batch's scales are labelled each on its own
// (scale(s) gives scale s's image, labelled in place), its leaves updated
// from the coarsest scale to the finest, and then the sons each scale made
// are traced in that scale's label image, the scales at once. A scale
// counts as done (done(step), steps 0, 1, ... in order) when its sons are
// traced; release(s) follows when its batch is over.
template <class Scale, class Release>
void grow_tree_by_scales(region_tree* tree, int nscales, int batch, int conn,
                         const std::function<void(int)>& done, Scale&& scale, Release&& release)
{
    const int workers = get_tree_workers();
    for (int top = nscales - 1; top >= 0; top -= batch) {
        const int count = std::min(batch, top + 1);
        std::vector<labelled_scale> labelled(static_cast<size_t>(count));
        run_tree_tasks(count, workers, [&](int i) {
            labelled[static_cast<size_t>(i)] = label_partition_scale(scale(top - i), conn);
        });
        std::vector<scale_sons> sons(labelled.size());
        for (int i = 0; i < count; ++i) {
            vx_report("Processing scale %d\n", top - i);
            refine_tree_by_scale(labelled[static_cast<size_t>(i)], tree, top - i, workers,
                                 sons[static_cast<size_t>(i)]);
        }
        const int first_step = nscales - 1 - top;
        run_tree_tasks_in_order(
            count, workers, [&](int i, int) { trace_scale_sons(sons[static_cast<size_t>(i)]); },
            [&](int i) { done(first_step + i); });
        for (int i = 0; i < count; ++i)
            release(top - i);
    }
}

}  // namespace

region_tree* Region_Graph_progress(vx_image* partition, int conn, int mode, void* context,
                                   tree_progress_fn callback)
{
    region_tree_handle tree(
        init_region_tree(partition->width, partition->height, partition->nscales));
    const int nscales = partition->nscales;
    grow_tree_by_scales(
        tree.get(), nscales, std::max(nscales, 1), conn, progress_of(mode, context, callback),
        [partition](int s) { return &partition->scales[s]; }, [](int) {});
    int counter = 0;
    tree_relabel(tree->root, &counter);
    return tree.release();
}

region_tree* Region_Graph_packed(const packed_partition& partition, int conn, int mode,
                                 void* context, tree_progress_fn callback)
{
    region_tree_handle tree(init_region_tree(partition.width, partition.height, partition.nscales));
    // An image per scale in the batch, unpacked when its turn comes.
    std::vector<image_handle> images(static_cast<size_t>(std::max(partition.nscales, 0)));
    grow_tree_by_scales(
        tree.get(), partition.nscales, std::max(get_tree_workers(), 1), conn,
        progress_of(mode, context, callback),
        [&](int s) {
            image_handle& img = images[static_cast<size_t>(s)];
            img.reset(create_image(partition.width, partition.height, 0));
            unpack_partition_scale(partition, s, img->pixels);
            update_image_struct(img.get());
            return img.get();
        },
        [&](int s) { images[static_cast<size_t>(s)].reset(); });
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
