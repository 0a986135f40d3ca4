#pragma once

// Scoped handles for region trees, region nodes, attribute vectors and the
// step-wise region graph (see imagecore/handles.h).

#include "analyse/trees/attrib_array.h"
#include "analyse/trees/lRegion_Graph.h"
#include "analyse/trees/regiontree.h"
#include "imagecore/handles.h"

using region_tree_handle = record_handle<region_tree, delete_regiontree>;
// A node and its subtree, for nodes that belong to no tree.
using region_node_handle = record_handle<tregionnode, delete_region>;
using attrib_array_handle = record_handle<attrib_array, delete_attrib_array>;
using rg_control_handle = record_handle<rg_control, delete_region_graph_control>;
