/*
 * Tests VxDualTreeProgress, a widget with two progress bars, "Bright Steps" and "Dark Steps", fed
 * through the static getProgress(code, step, widget) callback. bars() takes the first bar found as
 * the bright one and the second as the dark one. The first test traces how a code picks a bar and
 * its half; the second calls getProgress from two worker threads and checks that the bars change
 * only once the GUI thread processes events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <thread>

#include "gui/foundation/progress/vx_dual_tree_progress.h"
#include "testsupport/gui/gui_test.h"

namespace {

struct Bars {
    QProgressBar* bright;
    QProgressBar* dark;
};

Bars bars(VxDualTreeProgress& progress)
{
    const QList<QProgressBar*> found = progress.findChildren<QProgressBar*>();
    return {found.at(0), found.at(1)};
}

}  // namespace

TEST(VxDualTreeProgress, CodesPickTheBarAndItsHalf)
{
    VxDualTreeProgress progress(20, nullptr, "Progress", 0);
    const Bars b = bars(progress);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.findChildren<QLabel*>().at(0)->text(), "Bright Steps");
    EXPECT_EQ(progress.findChildren<QLabel*>().at(1)->text(), "Dark Steps");
    // Each bar's maximum is twice the step count, 2 x 20 = 40, one half for each of two stages.
    EXPECT_EQ(b.bright->maximum(), 40);

    testing::internal::CaptureStdout();
    // Code 11 puts step 4 in the bright bar's second half: 20 + 4 + 1 = 25; the printed 5 is step
    // + 1.
    VxDualTreeProgress::getProgress(11, 4, &progress);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "handleComputationProgressBar _IN 5\nhandleComputationProgressBar OUT 5\n");
    EXPECT_EQ(b.bright->value(), 25);
    testing::internal::CaptureStdout();
    VxDualTreeProgress::getProgress(2, 0, &progress);
    // Code 2 puts step 0 in the dark bar's first half: 0 + 1 = 1.
    EXPECT_EQ(b.dark->value(), 1);
    VxDualTreeProgress::getProgress(7, 3, &progress);
    VxDualTreeProgress::getProgress(0, 3, &progress);
    // Codes 7 and 0 leave both bars unchanged.
    EXPECT_EQ(b.bright->value(), 25);
    EXPECT_EQ(b.dark->value(), 1);
    VxDualTreeProgress::getProgress(12, 90, &progress);
    // Code 12 with step 90 would pass the end of the dark bar's second half; the bar stops at its
    // maximum, 40.
    EXPECT_EQ(b.dark->value(), 40);
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    progress.setBright(7);
    progress.setProgress(1, 2);
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines.substr(0, 56), "Should Repaint Bright 7 of 40\n\nSignal Progress received\n");
    // setProgress(1, 2) fills the bright bar's first half: 2 + 1 = 3.
    EXPECT_EQ(b.bright->value(), 3);

    progress.resetSteps(5);
    progress.reset();
    EXPECT_EQ(b.dark->maximum(), 10);
    // resetSteps(5) sets each maximum to 2 x 5 = 10, and reset leaves the value at minimum - 1,
    // QProgressBar's "no progress" value.
    EXPECT_EQ(b.dark->value(), b.dark->minimum() - 1);
}

TEST(VxDualTreeProgress, WorkerReportsWaitForTheGuiThreadAndShowTheLastSteps)
{
    VxDualTreeProgress progress(30, nullptr, "Progress", 0);
    const Bars b = bars(progress);
    auto tree = [&progress](int partition, int graph, int graphSteps) {
        for (int step = 0; step < 30; ++step)
            VxDualTreeProgress::getProgress(partition, step, &progress);
        for (int step = 0; step < graphSteps; ++step)
            VxDualTreeProgress::getProgress(graph, step, &progress);
    };
    testing::internal::CaptureStdout();
    // Both threads report at once: bright takes codes 1 and 11 with 30 steps each, dark takes code
    // 2 for 30 steps and then code 12 for 12.
    std::thread bright(tree, 1, 11, 30);
    std::thread dark(tree, 2, 12, 12);
    bright.join();
    dark.join();
    testing::internal::GetCapturedStdout();

    // Until the GUI thread handles events, neither bar has moved.
    EXPECT_EQ(b.bright->value(), b.bright->minimum() - 1);
    EXPECT_EQ(b.dark->value(), b.dark->minimum() - 1);
    QCoreApplication::processEvents();
    // After processing, each bar shows only its last report: bright 30 + 29 + 1 = 60, dark 30 + 11
    // + 1 = 42.
    EXPECT_EQ(b.bright->value(), 60);
    EXPECT_EQ(b.dark->value(), 42);
}
