/*
 * Reads one node's outer contour from an old text tree file. It seeks the node line, then the size
 * line, then the contour tag, in that order, and then scans the positions. Every failure reports a
 * message, closes the stream and returns -1.
 */
#include <cstdio>

#include "analyse/files/treeio.h"
#include "imagecore/report.h"

namespace {

int fail(FILE* stream)
{
    // After -1 the stream is closed, so the caller must not use it again.
    std::fclose(stream);
    return -1;
}

}  // namespace

int getcontour(FILE* stream, int* positions, int capacity, int node)
{
    if (seek_node_by_number(stream, node) < 1) {
        vx_report("No Node %d Tag found\n", node);
        return fail(stream);
    }
    const int size = seek_contour_size(stream);
    if (size < 1) {
        vx_report("No Contour Size Tag found for Node %d.\n", node);
        return fail(stream);
    }
    if (seek_contour_tag(stream) < 0) {
        vx_report("No Contour: Tag found\n");
        return fail(stream);
    }
    // Checked before any position is stored, so positions is never written past capacity.
    if (size > capacity) {
        vx_report("Contour of Node %d has %d positions, room for %d\n", node, size, capacity);
        return fail(stream);
    }
    for (int i = 0; i < size; ++i)
        if (std::fscanf(stream, "%d ", &positions[i]) != 1) {
            vx_report("Contour of Node %d ends after %d of %d positions\n", node, i, size);
            return fail(stream);
        }
    return size;
}
