// Trees of real multiscale partitions of synthetic grey images.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analyse/files/treeio.h"
#include "analyse/handles.h"
#include "analyse/runs/tree_file_jobs.h"
#include "analyse/trees/contour.h"
#include "analyse/trees/lRegion_Graph.h"
#include "analyse/trees/polarity_tree.h"
#include "analyse/trees/regiontree.h"
#include "analyse/trees/tree_walk.h"
#include "filter/lMMS_Part.h"
#include "filter/tree_workers.h"
#include "imagecore/fatal.h"
#include "testsupport/memory_limit.h"
#include "testsupport/vx_test.h"

namespace {

// Scale count of every partition, work image and tree job here. The failing-job test passes a work
// image with one scale fewer, and the threaded-jobs test expects loaded trees to report this
// count.
constexpr int kScales = 5;
// Address space left to a process that is to run out of memory: the
// partition's first work array of a 2048 x 2048 picture does not fit.
constexpr size_t kScarceMemory = size_t{16} << 20;

// Discs of several sizes and contrasts over a ramp, with a little noise.
vx_image* grey_image(int w, int h, unsigned seed)
{
    // Single-scale image; only scale 0 is filled below.
    vx_image* v = init_vx_image(w, h, 1);
    // Seeding makes the picture depend only on `seed`, so a case gives the same image every time
    // it is built in a process.
    std::srand(seed);
    struct disc {
        int x, y, r, g;
    };
    std::vector<disc> discs;
    // 14 discs with a radius from 1 to 8 and a contrast from -80 to 79 (`rand() % 160 - 80`).
    // Their centres lie anywhere in the picture, so a disc can be cut by the edge.
    for (int i = 0; i < 14; ++i)
        discs.push_back(
            {std::rand() % w, std::rand() % h, 1 + std::rand() % 8, std::rand() % 160 - 80});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Ramp plus noise from 0 to 9; for example (x, y) = (40, 20) starts from 100 + 15 =
            // 115. Every disc that covers the pixel then adds its contrast, so overlapping discs
            // add up.
            int g = 100 + (x + y) / 4 + std::rand() % 10;
            for (const disc& d : discs)
                if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= d.r * d.r)
                    g += d.g;
            // Pixels are stored row by row, at index y * w + x.
            v->scales[0].pixels[y * w + x] = g;
        }
    return v;
}

// Partitions `grey` into kScales scales, then builds the region graph of that partition. The
// caller owns the returned tree; the partition image is freed on return by its handle.
region_tree* partition_tree(vx_image* grey, int mode, unsigned flags)
{
    // The partition needs as many scales as the partition call below is asked to produce.
    const vx_image_handle partition(init_vx_image(grey->width, grey->height, kScales));
    functions tmpl = unit_disk_template;
    // EXPECT rather than ASSERT, because gtest's ASSERT can only return from a void function. A
    // failed partition is recorded, and the graph is still built.
    EXPECT_EQ(lMMS_Part(grey, partition.get(), mode, kScales, 1, &tmpl, 8, flags), 1);
    region_tree* tree = Region_Graph(partition.get(), 8);
    return tree;
}

// The tree's regions nest scale by scale, and each pixel has one finest node.
void expect_nested(region_tree* tree)
{
    // Each pixel index gets a slot in the per-pixel counters below.
    const int npixels = tree->width * tree->height;
    // For each pixel, the number of nodes that hold it while none of their sons does. A
    // well-nested tree gives exactly 1.
    std::vector<int> finest(static_cast<size_t>(npixels), 0);
    // For each pixel, the number of leaves that hold it: at most one, since leaves never overlap.
    std::vector<int> leaves(static_cast<size_t>(npixels), 0);
    // Reused for every node and cleared at the start of each visit, so it is not reallocated per
    // node.
    std::vector<char> in_father(static_cast<size_t>(npixels));
    int nodes = 0;
    walk_preorder(tree->root, [&](tregionnode* n) {
        ++nodes;
        // A fresh map per node of the pixels its sons cover. It is needed after the son loop to
        // find the finest pixels.
        std::vector<char> in_sons(static_cast<size_t>(npixels), 0);
        for (const tregionnode* son : sons_of(n)) {
            EXPECT_EQ(son->father, n);
            // A son lives until its father is born, or until the last scale for sons of the root.
            // For example, a son of the root of a 5-scale tree born at 0 must have age 5.
            EXPECT_EQ(son->birth + son->age, n->father == nullptr ? tree->scales : n->birth);
            for (int k = 0; k < son->size; ++k) {
                // A pixel marked twice within one father means two brothers share it.
                EXPECT_EQ(in_sons[son->pixels[k]], 0) << "brothers overlap";
                in_sons[son->pixels[k]] = 1;
            }
        }
        std::fill(in_father.begin(), in_father.end(), 0);
        for (int k = 0; k < n->size; ++k)
            in_father[n->pixels[k]] = 1;
        // Each pixel a son covers must also be one of its father's pixels.
        for (int p = 0; p < npixels; ++p)
            EXPECT_TRUE(!in_sons[p] || in_father[p]) << "son pixel outside its father";
        for (int k = 0; k < n->size; ++k) {
            const int p = n->pixels[k];
            // A pixel no son covers belongs to this node at its finest level.
            if (!in_sons[p])
                ++finest[p];
            if (is_leaf(n))
                ++leaves[p];
        }
    });
    // A preorder walk that reaches every node must count exactly `tree->regions`.
    EXPECT_EQ(nodes, tree->regions);
    for (int p = 0; p < npixels; ++p) {
        EXPECT_EQ(finest[p], 1) << "pixel " << p;
        EXPECT_LE(leaves[p], 1) << "pixel " << p;
    }
    // Filling the node list must give a non-null entry for each index from 0 to regions - 1.
    rtInitNodelist(tree);
    for (int i = 0; i < tree->regions; ++i)
        ASSERT_NE(tree->nodes[i], nullptr);
}

// One synthetic picture and how to partition it. `mode` and `flags` go straight to the partition
// call.
struct image_case {
    int width, height;
    unsigned seed;
    int mode;
    unsigned flags;
};

// Each case is partitioned and checked for nesting. It is then written, loaded and written again
// in three file formats. The two files of a format must match byte for byte, so a loaded tree
// writes what the original wrote.
TEST(PartitionTree, TreesOfRealPartitionsNestAndSurviveTheirFiles)
{
    vx_test::TempDir dir;
    // Two sizes, three seeds, both modes and three flag values.
    const image_case cases[] = {
        {64, 48, 1, 1, 3}, {64, 48, 1, 2, 3}, {41, 57, 7, 1, 0}, {50, 50, 3, 2, 4}};
    for (const image_case& c : cases) {
        const vx_image_handle grey(grey_image(c.width, c.height, c.seed));
        const region_tree_handle tree(partition_tree(grey.get(), c.mode, c.flags));
        EXPECT_GT(tree->regions, 10);
        expect_nested(tree.get());
        using writer = int (*)(region_tree*, const char*);
        using loader = region_tree* (*)(const char*);
        const std::pair<writer, loader> formats[] = {
            {write_elemset_region_tree, load_elemset_region_tree},
            {write_elemset_region_tree_ascii, load_elemset_region_tree_ascii},
            {write_region_tree, load_region_tree}};
        for (const auto& [write, load] : formats) {
            // The same two names serve every format, so each write overwrites the previous
            // format's file.
            const std::string a = dir.file("a.tree");
            const std::string b = dir.file("b.tree");
            ASSERT_EQ(write(tree.get(), a.c_str()), 1);
            const region_tree_handle loaded(load(a.c_str()));
            EXPECT_EQ(loaded->regions, tree->regions);
            expect_nested(loaded.get());
            ASSERT_EQ(write(loaded.get(), b.c_str()), 1);
            // Comparing the files, rather than the trees, also catches fields that a load drops or
            // changes.
            EXPECT_EQ(vx_test::read_file(a), vx_test::read_file(b));
        }
    }
}

// For each non-root node, every contour pixel must be 0 in the partition scale where the node was
// traced. At least one contour pixel must have a nonzero border id from `get_pixel_border_id`.
TEST(PartitionTree, EveryContourPixelOfThePartitionEndsAsZero)
{
    for (int mode : {1, 2}) {
        vx_image* grey = grey_image(48, 40, 11);
        vx_image* partition = init_vx_image(48, 40, kScales);
        functions tmpl = unit_disk_template;
        ASSERT_EQ(lMMS_Part(grey, partition, mode, kScales, 1, &tmpl, 8, 3), 1);
        region_tree* tree = Region_Graph(partition, 8);
        int border_pixels = 0;
        walk_preorder(tree->root, [&](tregionnode* n) {
            // The root has no father and is not checked.
            if (n->father == nullptr)
                return;
            // A node is traced in the partition of the scale that created it.
            const image& labels = partition->scales[n->birth + n->age - 1];
            // For example, a son of the root of a 5-scale tree has birth + age = 5, so its contour
            // is read from scale 4.
            for (int k = 0; k < n->contour_size; ++k) {
                const int p = n->contour[k];
                EXPECT_EQ(labels.pixels[p], 0) << "contour pixel " << p;
                // Adds 1 for each contour pixel with a nonzero border id.
                border_pixels += get_pixel_border_id(p, 48, 40) != 0;
            }
        });
        EXPECT_GT(border_pixels, 0);
        // These objects are raw pointers without handles, so each mode frees its tree, partition
        // and grey image itself.
        delete_regiontree(tree);
        delete_vximage(partition);
        delete_vximage(grey);
    }
}

// The tree of a packed partition is the tree of the partition image: the
// same tree file, byte for byte, and the same reports, however many scales
// the graph unpacks at a time (one per worker).
TEST(PartitionTree, APackedPartitionGivesTheSameTreeFileAndReports)
{
    // Checks that a tree built from the packed partition matches the plain build, for three cases
    // and 1, 2 and 7 workers. Both the progress reports and the written tree files must be
    // identical.
    vx_test::TempDir dir;
    // The worker count is global; it is restored after the loop so that later tests see the old
    // value.
    const int saved = get_tree_workers();
    using calls = std::vector<std::pair<int, int>>;
    // A capture-free lambda converts to the plain function pointer the builders take; `context` is
    // the `calls` vector it appends to.
    const auto record = [](int kind, int step, void* context) {
        static_cast<calls*>(context)->emplace_back(kind, step);
    };
    const image_case cases[] = {{64, 48, 1, 1, 3}, {41, 57, 7, 2, 0}, {50, 50, 3, 1, 4}};
    for (const image_case& c : cases) {
        const vx_image_handle grey(grey_image(c.width, c.height, c.seed));
        // Uniform rows above and below, to be trimmed.
        std::fill(grey->scales[0].pixels, grey->scales[0].pixels + c.width, 90);
        // So do the last two rows: indices from (height - 2) * width to the end.
        std::fill(grey->scales[0].pixels + (c.height - 2) * c.width,
                  grey->scales[0].pixels + c.height * c.width, 90);
        // Seven workers for seven scales, and counts that do not divide seven, so the scales are
        // shared out unevenly.
        for (const int workers : {1, 2, 7}) {
            set_tree_workers(workers);
            // Only the plain build takes a work image, with one scale for each of the 7 scales
            // asked for.
            const vx_image_handle work(init_vx_image(c.width, c.height, 7));
            calls expected;
            calls got;
            const region_tree_handle plain(build_polarity_tree_progress(
                grey.get(), work.get(), c.mode, 7, unit_disk_template, c.flags, &expected, record));
            const region_tree_handle packed(build_packed_polarity_tree(
                grey.get(), c.mode, 7, unit_disk_template, c.flags, &got, record));
            ASSERT_NE(packed, nullptr);
            // Same reports in the same order.
            EXPECT_EQ(got, expected) << "workers " << workers;
            const std::string a = dir.file("plain.tree");
            const std::string b = dir.file("packed.tree");
            ASSERT_EQ(write_elemset_region_tree(plain.get(), a.c_str()), 1);
            ASSERT_EQ(write_elemset_region_tree(packed.get(), b.c_str()), 1);
            // The message names the size and worker count, so a failure shows which run differed.
            EXPECT_EQ(vx_test::read_file(a), vx_test::read_file(b))
                << c.width << "x" << c.height << " workers " << workers;
        }
    }
    set_tree_workers(saved);
}

// Two tree jobs for one grey image, modes 1 and 2, run through `generateTreeFile` on their own
// pthreads. After the join, each job must hold a tree, and its file must load with as many regions
// and kScales scales. The test frees each job's tree and work image itself.
TEST(PartitionTree, TreeJobsRunInThreads)
{
    vx_test::TempDir dir;
    const vx_image_handle grey(grey_image(40, 30, 5));
    const std::string names[] = {dir.file("img.5.bright.tree"), dir.file("img.5.dark.tree")};
    tree_job jobs[2];
    pthread_t threads[2];
    for (int i = 0; i < 2; ++i) {
        // Each job gets its own work image, so the two threads write to different images while
        // reading the same grey image.
        jobs[i] = tree_job{kScales,
                           grey.get(),
                           init_vx_image(40, 30, kScales),
                           unit_disk_template,
                           i + 1,
                           3u,
                           names[i].c_str(),
                           nullptr,
                           nullptr,
                           nullptr,
                           {},
                           0};
        // An ASSERT failure here returns before the join loop.
        ASSERT_EQ(pthread_create(&threads[i], nullptr, generateTreeFile, &jobs[i]), 0);
    }
    for (int i = 0; i < 2; ++i) {
        pthread_join(threads[i], nullptr);
        ASSERT_NE(jobs[i].result, nullptr);
        const region_tree_handle loaded(load_elemset_region_tree(names[i].c_str()));
        EXPECT_EQ(loaded->regions, jobs[i].result->regions);
        EXPECT_EQ(loaded->scales, kScales);
        delete_regiontree(jobs[i].result);
        delete_vximage(jobs[i].work);
    }
}

// A job of kScales scales without progress.
tree_job job_of(vx_image* grey, vx_image* work, int mode, const std::string& file)
{
    // Value-initialisation zeroes every field not set below.
    tree_job job{};
    job.scales = kScales;
    job.source = grey;
    job.work = work;
    job.tmpl = unit_disk_template;
    job.mode = mode;
    // The job keeps only the string's characters, so `file` must outlive the job.
    job.file_name = file.c_str();
    return job;
}

// A work image with kScales - 1 scales makes the partition fail. The job must then have no tree,
// must leave the existing file untouched and must print that no file was written.
TEST(PartitionTree, ATreeJobWhosePartitionFailsKeepsTheOldFileAndHasNoTree)
{
    vx_test::TempDir dir;
    const vx_image_handle grey(grey_image(40, 30, 5));
    const vx_image_handle too_few_scales(init_vx_image(40, 30, kScales - 1));
    const std::string name = dir.file("img.5.bright.tree");
    // Known content, so that any overwrite or deletion would show.
    vx_test::write_file(name, "old tree");
    tree_job job = job_of(grey.get(), too_few_scales.get(), 1, name);
    const std::string printed = vx_test::printed_by([&] { generateTreeFile(&job); });
    EXPECT_EQ(job.result, nullptr);
    EXPECT_EQ(vx_test::read_file(name), "old tree");
    EXPECT_NE(printed.find("Could not compute the tree " + name + ": no file written\n"),
              std::string::npos);
}

// The `missing` directory is never created, so the tree is built but its file cannot be written.
// The job still hands back the tree, which the handle then owns. `failure` holds the system's text
// for the error, and a line naming the file is printed.
TEST(PartitionTree, ATreeJobWhoseFileCannotBeWrittenSaysWhyAndKeepsItsTree)
{
    vx_test::TempDir dir;
    const vx_image_handle grey(grey_image(40, 30, 5));
    const vx_image_handle work(init_vx_image(40, 30, kScales));
    const std::string name = dir.file("missing/img.5.dark.tree");
    tree_job job = job_of(grey.get(), work.get(), 2, name);
    const std::string printed = vx_test::printed_by([&] { generateTreeFile(&job); });
    const region_tree_handle tree(job.result);
    EXPECT_NE(tree, nullptr);
    EXPECT_STREQ(job.failure, "No such file or directory");
    EXPECT_NE(printed.find("Tree file " + name + " not written\n"), std::string::npos);
}

// 3 when the tree file written where no thread can start is `expected`.
int tree_without_threads(vx_image* grey, const std::string& path, const std::string& expected)
{
    // Returns 5 when new threads cannot be forbidden, 4 when the write fails or the file differs,
    // and 3 on a match.
    if (!vx_test::forbid_new_threads())
        return 5;
    // The same mode and flags as the tree the parent writes.
    const region_tree_handle tree(partition_tree(grey, 1, 3u));
    return write_elemset_region_tree(tree.get(), path.c_str()) == 1 &&
                   vx_test::read_file(path) == expected
               ? 3
               : 4;
}

// With four workers set, a child process that cannot start threads must still build a tree whose
// file matches the one built with threads.
TEST(PartitionTree, WorkersThatCannotStartLeaveTheirShareToTheOthers)
{
    // Skips on platforms where thread creation cannot be limited.
    if (!vx_test::threads_can_be_forbidden())
        GTEST_SKIP() << "no thread limit can be set here";
    vx_test::TempDir dir;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const vx_image_handle grey(grey_image(60, 50, 7));
    const std::string path = dir.file("tree");
    set_tree_workers(4);
    const region_tree_handle tree(
        vx_test::capturing_stdout([&] { return partition_tree(grey.get(), 1, 3u); }));
    ASSERT_EQ(write_elemset_region_tree(tree.get(), path.c_str()), 1);
    const std::string expected = vx_test::read_file(path);
    // Removed so that the child must write the file itself; otherwise a stale copy would match.
    std::filesystem::remove(path);
    // `std::_Exit` ends the child with the helper's return value and runs no destructors or exit
    // handlers.
    EXPECT_EXIT(std::_Exit(tree_without_threads(grey.get(), path, expected)),
                ::testing::ExitedWithCode(3), "");
    set_tree_workers(0);
}

// With the address space a little above what the process holds: 0 when a
// tree job too big for it, within a recovery, ends with no tree, no file and
// the system's words for the memory, and a small job then builds and writes
// its tree.
int jobs_in_scarce_memory(vx_image* big, const std::string& dir)
{
    // All images are allocated before the limit is set, so that only the partition's own
    // allocations meet it.
    const vx_image_handle bigWork(init_vx_image(big->width, big->height, kScales));
    const vx_image_handle small(grey_image(40, 30, 5));
    const vx_image_handle smallWork(init_vx_image(40, 30, kScales));
    const std::string bigFile = dir + "/big.tree";
    const std::string smallFile = dir + "/small.tree";
    // 5 tells the parent that the limit could not be set.
    if (!vx_test::limit_address_space(kScarceMemory))
        return 5;
    // The recovery stays in scope for both jobs. Within it, running out of memory must end only
    // the big job, with `out_of_memory` set to 1.
    const out_of_memory_recovery recovery;
    tree_job job = job_of(big, bigWork.get(), 1, bigFile);
    vx_test::printed_by([&] { generateTreeFile(&job); });
    // 1 when the big job left a tree or a file, did not flag running out of memory, or gave other
    // words for the failure.
    if (job.result != nullptr || job.out_of_memory != 1 ||
        std::string(job.failure) != "Cannot allocate memory" || std::filesystem::exists(bigFile))
        return 1;
    tree_job next = job_of(small.get(), smallWork.get(), 2, smallFile);
    vx_test::printed_by([&] { generateTreeFile(&next); });
    const region_tree_handle tree(next.result);
    // 0 only when the small job that follows builds a tree, writes its file and flags nothing.
    // Otherwise 2.
    return tree != nullptr && next.out_of_memory == 0 && std::filesystem::exists(smallFile) ? 0 : 2;
}

// In the first part no recovery is active, so a partition that runs out of memory must end the
// process with the watershed code and message. In the second part, run in a child, a recovery
// turns the same failure into a failed job.
TEST(PartitionTree, MemoryThatRunsOutEndsABatchTreeWithItsCodeAndWithinARecoveryOnlyTheJob)
{
    // Skipped under sanitizers, whose reserved address space exceeds the limit.
    if (vx_test::under_sanitizer)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
    set_tree_workers(4);
    // 2048 x 2048 pixels: big enough that the partition's first work array does not fit under
    // kScarceMemory.
    const vx_image_handle big(grey_image(2048, 2048, 3));
    EXPECT_VX_FATAL(
        {
            const vx_image_handle partition(init_vx_image(2048, 2048, kScales));
            functions tmpl = unit_disk_template;
            vx_test::limit_address_space(kScarceMemory);
            lMMS_Part(big.get(), partition.get(), 1, kScales, 1, &tmpl, 8, 3u);
        },
        exit_code::watershed_out_of_memory, "Not enough Mem for Sorted image in WATERSHED");
    vx_test::TempDir dir;
    // A child process, because the address-space limit cannot be lifted once set.
    EXPECT_EXIT(std::_Exit(jobs_in_scarce_memory(big.get(), dir.path().string())),
                ::testing::ExitedWithCode(0), "");
    set_tree_workers(0);
}

}  // namespace
