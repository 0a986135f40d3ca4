/*
 * Builds the region tree of a grey image in two ways. A single image is first copied into a
 * one-scale vx_image. partition_tree then allocates a partition image with nscales scales and
 * hands both images to build_polarity_tree with unit_disk_template. Handles free the copy and the
 * partition on return, so only the tree leaves these functions. compute_tree and vx_compute_tree
 * then run the attribute pass and return null when it fails, while compute_tree_no_update only
 * renumbers the nodes.
 */
#include "analyse/runs/tree_builders.h"

#include "analyse/features/regiontree_update.h"
#include "analyse/trees/polarity_tree.h"
#include "analyse/trees/regiontree.h"
#include "analyse/trees/tree_handles.h"

namespace {

region_tree* partition_tree(vx_image* grey, int nscales, int mode, unsigned flags)
{
    // The handle frees the partition when the function returns, after build_polarity_tree has used
    // it.
    const vx_image_handle partition(init_vx_image(grey->width, grey->height, nscales));
    return build_polarity_tree(grey, partition.get(), mode, nscales, unit_disk_template, flags);
}

region_tree* single_image_tree(image* grey, int nscales, int mode, unsigned flags)
{
    const vx_image_handle copy(init_vximage_from_single_image(grey, 1, 0));
    // A failed copy ends the build before any partition is allocated.
    if (copy == nullptr)
        return nullptr;
    return partition_tree(copy.get(), nscales, mode, flags);
}

}  // namespace

region_tree* compute_tree(image* grey, int nscales, int mode, unsigned flags)
{
    region_tree_handle tree(single_image_tree(grey, nscales, mode, flags));
    // The tree is released to the caller only when the attribute pass succeeds; otherwise the
    // handle keeps it and the caller gets null.
    return tree != nullptr && update_regiontree_by_image(grey, tree.get(), mode) ? tree.release()
                                                                                 : nullptr;
}

region_tree* compute_tree_no_update(image* grey, int nscales, int mode, unsigned flags)
{
    region_tree* tree = single_image_tree(grey, nscales, mode, flags);
    if (tree != nullptr) {
        // counter carries the next number through the recursive relabelling, so numbering starts
        // at 0 at the root.
        int counter = 0;
        tree_relabel(tree->root, &counter);
    }
    return tree;
}

region_tree* vx_compute_tree(vx_image* grey, int nscales, int mode, unsigned flags)
{
    region_tree_handle tree(partition_tree(grey, nscales, mode, flags));
    // 3 - mode swaps the reference: mode 1 (bright) passes 2, and mode 2 (dark) passes 1.
    return tree != nullptr && update_regiontree(grey, tree.get(), 0, 3 - mode) ? tree.release()
                                                                               : nullptr;
}

region_tree* compute_bright_tree(vx_image* grey, int nscales, unsigned flags)
{
    return vx_compute_tree(grey, nscales, 1, flags);
}

region_tree* compute_dark_tree(vx_image* grey, int nscales, unsigned flags)
{
    return vx_compute_tree(grey, nscales, 2, flags);
}
