/*
 * Runs tree jobs on worker threads. generateTreeFile resets the job's outcome fields and calls
 * build_and_write_tree. That function builds the polarity tree with progress reporting, stores it
 * in the job and writes it as an element-set tree file, putting the reason for a failed write into
 * job.failure. A std::bad_alloc thrown anywhere in that path is caught at the thread entry, where
 * the partial tree is freed and the out-of-memory outcome is recorded. lRegion_Graph is a separate
 * synchronous path that builds, writes and frees a tree in one call.
 */
#include "analyse/runs/tree_file_jobs.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <new>

#include "analyse/files/treeio.h"
#include "analyse/trees/lRegion_Graph.h"
#include "analyse/trees/polarity_tree.h"
#include "analyse/trees/regiontree.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/report.h"

namespace {

// generateTreeFile up to exhausted memory.
void build_and_write_tree(tree_job& job)
{
    // Start time for the seconds reported after a successful write.
    const std::time_t t0 = std::time(nullptr);
    job.result = build_polarity_tree_progress(job.source, job.work, job.mode, job.scales, job.tmpl,
                                              job.flags, job.context, job.progress);
    if (job.result == nullptr) {
        vx_report("Could not compute the tree %s: no file written\n", job.file_name);
        return;
    }
    vx_report("Writing File:%s \n", job.file_name);
    int error = 0;
    // On a failed write the tree stays in job.result; only the reason and a message are recorded.
    if (try_write_elemset_region_tree(job.result, job.file_name, &error) != 1) {
        std::snprintf(job.failure, sizeof job.failure, "%s",
                      checked_file::reason_of(error).c_str());
        vx_report("Tree file %s not written\n", job.file_name);
        return;
    }
    vx_report("Creation of %s, %d Scales, in %d Seconds\n", job.file_name, job.scales,
              static_cast<int>(std::time(nullptr) - t0));
}

}  // namespace

int lRegion_Graph(vx_image* partition, const char* file_name, int conn)
{
    region_tree* tree = Region_Graph(partition, conn);
    const int written = write_region_tree(tree, file_name);
    delete_regiontree(tree);
    return written;
}

void* generateTreeFile(void* arg)
{
    auto* job = static_cast<tree_job*>(arg);
    // Both fields are cleared first so they describe only this run; a run without failure leaves
    // them empty and 0.
    job->failure[0] = '\0';
    job->out_of_memory = 0;
    try {
        build_and_write_tree(*job);
    } catch (const std::bad_alloc&) {
        // Also when the write ran out: the tree goes with the file.
        delete_regiontree(job->result);
        // Nulled after freeing so the creator, who owns result, never sees a freed tree.
        job->result = nullptr;
        job->out_of_memory = 1;
        std::snprintf(job->failure, sizeof job->failure, "%s",
                      checked_file::reason_of(ENOMEM).c_str());
        vx_report("Could not compute the tree %s: %s, no file written\n", job->file_name,
                  job->failure);
    }
    return nullptr;
}
