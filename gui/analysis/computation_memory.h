#pragma once

// About how much the trees of a picture need while they are computed and
// once they are loaded.

#include <QString>
#include <QtGlobal>

// About the bytes that the bright and the dark tree of a width x height
// picture take at their peak while both are computed at once, with their
// attributes, as measured on detailed photographs: more than a smoother
// picture needs, which is not known before its trees exist.
qint64 vx_tree_computation_bytes(int width, int height, int brightScales, int darkScales);
// About the bytes of both trees of such a picture with their attributes, as
// an analysis or a query loads them.
qint64 vx_measured_trees_bytes(int width, int height);

// "<n> scales of a <w> x <h> image need about <m> MB for both trees" (the
// bright and the dark count named apart when they differ), and "both trees
// of a <w> x <h> image need about <m> MB with their attributes".
QString vx_tree_computation_need(int width, int height, int brightScales, int darkScales);
QString vx_measured_trees_need(int width, int height);
