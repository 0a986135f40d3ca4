#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include "gui/analysis/computation_memory.h"
#include "gui/foundation/memory/process_memory.h"
#include "testsupport/memory_limit.h"

namespace {

constexpr qint64 mb = qint64{1} << 20;

// The new-project road as bench/new_project_road_bench measured it with 4
// tree workers: its resident peak above what the process held before Start,
// on a smooth photograph and on a detailed one (a region for every 28
// pixels).
struct measured_road {
    int width;
    int height;
    int scales;
    qint64 megabytes;
    bool detailed;
};

constexpr measured_road measured[] = {
    {1024, 1024, 2, 259, false},  {1024, 1024, 10, 292, false},  {1024, 1024, 20, 308, false},
    {4096, 4096, 2, 1450, false}, {4096, 4096, 10, 1889, false}, {4096, 4096, 20, 1995, false},
    {6000, 4000, 2, 1703, false}, {6000, 4000, 10, 2527, false}, {6000, 4000, 20, 2753, false},
    {6000, 4000, 2, 4041, true},  {6000, 4000, 10, 4748, true},  {6000, 4000, 20, 4842, true}};

TEST(ComputationMemory, TheEstimateCoversEveryMeasuredRoadAndTheDetailedOnesWithATenthMore)
{
    for (const measured_road& m : measured) {
        const qint64 estimate =
            vx_tree_computation_bytes(m.width, m.height, m.scales, m.scales) / mb;
        EXPECT_GE(estimate, m.megabytes) << m.width << "x" << m.height << " " << m.scales;
        if (m.detailed) {
            EXPECT_LE(estimate, m.megabytes * 112 / 100) << m.scales;
        }
    }
    // Every further scale costs more, also past the scales the regions stop
    // growing at, and unequal counts lie between.
    EXPECT_LT(vx_tree_computation_bytes(400, 400, 500, 500),
              vx_tree_computation_bytes(400, 400, 501, 501));
    EXPECT_EQ(vx_tree_computation_bytes(400, 400, 3, 5), vx_tree_computation_bytes(400, 400, 4, 4));
    EXPECT_EQ(vx_tree_computation_bytes(0, 0, 2, 2), qint64{256} * mb);
}

// Exits 0 when, holding what the GUI holds before Start with a 6000 x 4000
// photograph loaded (1147 MB of address space, as measured) under a limit
// of 8000000 KB (a laptop's ulimit -v), 2 and 10 scales of that photograph
// are let through, both of which run through in it, and 20 scales of
// 12000 x 8000 pixels are not.
void exit_with_the_laptops_verdict()
{
    const size_t held = size_t{1147} << 20;
    const size_t in_use = vx_test::address_space_in_use();
    if (in_use < held && mmap(nullptr, held - in_use, PROT_NONE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED)
        std::_Exit(2);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{8000000} * 1024;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    const qint64 left = vx_memory_left();
    const bool fits = vx_tree_computation_bytes(6000, 4000, 2, 2) <= left &&
                      vx_tree_computation_bytes(6000, 4000, 10, 10) <= left &&
                      vx_tree_computation_bytes(12000, 8000, 20, 20) > left;
    std::_Exit(fits ? 0 : 1);
}

TEST(ComputationMemory, APhotographOf24MegapixelsFitsAnAddressSpaceOf8Gigabytes)
{
    if (vx_test::under_sanitizer)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
    if (sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGE_SIZE) < qint64{8000} * mb)
        GTEST_SKIP() << "the machine has less memory than the address space under test";
    EXPECT_EXIT(exit_with_the_laptops_verdict(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
