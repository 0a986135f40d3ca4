// The windows and exports of an analysis in a process that runs out of
// memory: each refuses with one pop-up, and the analysis stays open.
#include <gtest/gtest.h>

#include <QPointer>
#include <filesystem>

#include "gui/analysis/tests/main_dialog_test_support.h"
#include "gui/analysis/tests/scales_test_support.h"
#include "gui/analysis/vx_analyse_contour_fds.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/memory_limit.h"

using namespace analysis_test;
using vx_gui_test::expect_memory_ran_out;
using vx_gui_test::top_level_widget;

namespace {

// Room for the pop-up, not for a copy of the 4096 x 1024 picture.
constexpr size_t headroom = size_t{8} << 20;

// Rectangles given as x, y, width, height and grey: 200 at (100, 100) sized 600 x 400, and 120 at
// (2000, 300) sized 200 x 200. The width, 4096, is what `analysisOpen` checks.
QImage large_picture()
{
    return picture(4096, 1024, {{100, 100, 600, 400, 200}, {2000, 300, 200, 200, 120}});
}

class AnalysisMemory : public MainDialogTest {
protected:
    void SetUp() override
    {
        // The skip comes before `open`, so a sanitized run builds no analysis at all.
        if (vx_test::under_sanitizer)
            GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
        vx_test::unmap_freed_arrays();
        open(large_picture());
    }
    // The analysis is open and shows its picture.
    bool analysisOpen() const
    {
        // Dialog and controller are QPointers, so if either was deleted during the refusal this
        // reads false instead of touching freed memory.
        return dialog && dialog->isVisible() && control && control->openingtree() != nullptr &&
               display()->ImageWidth() == 4096;
    }
    bool shown(const char* name) const
    {
        // A window that is missing counts as not shown, and so does one that exists but is hidden.
        const QWidget* window = top_level_widget(QString::fromLatin1(name));
        return window != nullptr && window->isVisible();
    }
};

TEST_F(AnalysisMemory, DrawBrightOpensNoSketchTool)
{
    // Each test passes the headroom, the action, a check that must hold afterwards, and a pattern
    // for the pop-up's message naming what was refused and its estimated need.
    expect_memory_ran_out(
        headroom, {}, [&] { press("Draw Bright"); },
        [&] { return analysisOpen() && no_sketch_tool(); },
        "the sketch tool was opened:\nsketching on a 4096 x 1024 picture needs about 160 MB");
}

TEST_F(AnalysisMemory, BrightBlobsOpenNoWindow)
{
    expect_memory_ran_out(
        headroom, {}, [&] { press("Bright Blobs"); },
        [&] { return analysisOpen() && !shown("Bright Blobs"); },
        "the bright blobs were drawn:\na 4096 x 1024 picture of blobs needs about 48 MB");
}

TEST_F(AnalysisMemory, BrowseBrightOpensNoBrowser)
{
    expect_memory_ran_out(
        headroom, {}, [&] { press("Browse Bright"); },
        [&] { return analysisOpen() && !shown("Browse Bright Scales"); },
        "the scales were opened for browsing:\nbrowsing the scales of a 4096 x 1024 picture "
        "needs about 96 MB");
}

TEST_F(AnalysisMemory, ExportRegionsWritesNothing)
{
    // The child process runs in a folder of its own.
    expect_memory_ran_out(
        headroom, {qfile("regions.png")}, [&] { press("Export Regions"); },
        [&] { return analysisOpen() && !std::filesystem::exists(file("regions.png")); },
        "the regions image was exported to\n.*/regions.png:\na 4096 x 1024 regions image "
        "needs about 128 MB");
}

TEST_F(AnalysisMemory, TheFourierDescriptorsOfARegionOpenNoView)
{
    const std::unique_ptr<browser> b = vx_test::capturing_stdout([&] {
        return std::make_unique<browser>(control.data(), 1, nullptr, "Browse Bright Scales", 0);
    });
    // (300, 300) lies inside the first rectangle, so the click picks a region; the assertion makes
    // sure one was picked before memory runs out.
    vx_test::printed_by([&] { analysis_test::press(*b, Qt::LeftButton, 300, 300); });
    ASSERT_GT(b->fdRegion, 0);
    expect_memory_ran_out(
        headroom, {}, [&] { b->analyse_fds(); }, [&] { return analysisOpen() && !b->fdWindow; },
        "the Fourier descriptors were shown:\na view of a 4096 x 1024 picture needs about "
        "48 MB");
}

}  // namespace
