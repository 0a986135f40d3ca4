// Actions of the foundation's windows in a process that runs out of memory.
#include <gtest/gtest.h>

#include <QPointer>

#include "gui/foundation/tests/sofm_test_support.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/memory_limit.h"

using namespace sofm_test;

namespace {

// Fixture for the low-memory runs; each test gets its own temporary directory and is skipped under
// the sanitizers.
class TrainerMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (vx_test::under_sanitizer)
            GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
        vx_test::unmap_freed_arrays();
    }
    vx_test::TempDir dir;
};

TEST_F(TrainerMemory, AMapTooLargeForTheMemoryLeftIsRefusedWithOnePopUpAndTheWindowStays)
{
    write_table(dir.file("table.csv"), 40, 4);
    QPointer<VxGUISOM> trainer(open(dir.file("table.csv")));
    edit(trainer, "Width")->setText("4000");
    edit(trainer, "Height")->setText("4000");
    // The placeholder words are kept so the check can prove that the refused start left the
    // display unchanged.
    const std::vector<int> placeholder = words(trainer);
    // The limit is 96 << 20 = 100663296 bytes, far below the 2502 MB the 4000 x 4000 map needs;
    // the window must survive, visible and unchanged.
    vx_gui_test::expect_memory_ran_out(
        size_t{96} << 20, {}, [&] { click(trainer, "Start"); },
        [&] { return trainer && trainer->isVisible() && words(trainer) == placeholder; },
        "the SOFM was built:\na map of 4000 x 4000 units on 5 columns needs about 2502 MB");
    // trainer is a QPointer, so if the window were already gone this would delete null.
    delete trainer;
}

}  // namespace
