// Repository runs, exports and windows in a process that runs out of
// memory.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "gui/analysis/tests/analysis_test_support.h"
#include "gui/foundation/thumbnails/vx_image_button.h"
#include "gui/repository/qtvx_labeled_repository.h"
#include "gui/repository/qtvx_repository.h"
#include "gui/repository/tests/browser_test_support.h"
#include "gui/repository/tests/new_repository_test_support.h"
#include "gui/repository/vx_browse_query_result.h"
#include "gui/repository/vx_browse_repository.h"
#include "gui/repository/vx_classification_view.h"
#include "gui/repository/vx_select_regions_from_tree.h"
#include "testsupport/memory_limit.h"
#include "testsupport/repository_fixture.h"

using namespace new_repository_test;
using vx_gui_test::dialogs;
using vx_gui_test::expect_memory_ran_out;
using vx_gui_test::print_popups;
using vx_gui_test::q;

namespace {

using NewRepositoryMemory = DialogTest;

TEST_F(NewRepositoryMemory, TreesThatRunOutOfMemoryStopTheRunWithOnePopUpAndNoTreeListed)
{
    // The limit below covers the whole address space, so a sanitizer's reservations would exhaust
    // it first.
    if (vx_test::under_sanitizer)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
    // In colour: read without a conversion, which Qt shares out to threads
    // that it could not start in so little memory.
    std::filesystem::create_directory(images());
    QImage picture(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
    // big.png must be listed first, because the run stops at it and small.png never gets its
    // trees.
    const QString big = q(images() + "/big.png");
    ASSERT_TRUE(picture.save(big));
    const QString small = write_picture(images() + "/small.png", 24, 3);
    // Both paths answer one file chooser, so the list holds big.png then small.png.
    dialogs().answer(QStringList({big, small}));
    vx_test::printed_by([this] { click("Select List of Source Images"); });
    fileEdit()->setText(q(dir.file("rep.vxr")));
    scalesEdit()->setText("3");
    // EXPECT_EXIT runs the block in a child process, so the address-space limit never reaches the
    // test process. The child exits 0 only if neither tree of big.png exists. Its stderr must show
    // one pop-up, then the repository file listing both images without trees.
    EXPECT_EXIT(
        {
            vx_test::limit_address_space(size_t{192} << 20);
            dialogs().press("Acknowlege");
            compute();
            print_popups();
            std::fputs(vx_test::read_file(tree("rep.vxr")).c_str(), stderr);
            std::_Exit(std::filesystem::exists(tree("big.3.bright.tree")) ||
                               std::filesystem::exists(tree("big.3.dark.tree"))
                           ? 1
                           : 0);
        },
        ::testing::ExitedWithCode(0),
        "^pop-up Not enough memory: Memory ran out while the trees of\n.*/big.png\nwere "
        "computed:\n3 scales of a 2048 x 2048 image need about 1011 MB for both trees.\n"
        "The run stopped there; the repository file lists the trees written.\n"
        "Number of Images: 2\n(.|\n)*\nbig.png,-,-\nsmall.png,-,-\n");
}

// The heap set up for a limited address space before the stored repository
// computes its trees on threads.
struct PlainHeap {
    // PlainHeap is listed first among the bases of LargeRepository, so this runs before
    // StoredRepository is constructed.
    PlainHeap() { vx_test::unmap_freed_arrays(); }
};

// A repository of one 4096 x 1024 picture with its trees, beside the stored
// repository of two small ones.
class LargeRepository : private PlainHeap, public browser_test::StoredRepository {
protected:
    // Adds large.pgm to the stored pictures and writes large.vxr with its computed trees. It also
    // writes the two rule files the tests pass to queries and views.
    void SetUp() override
    {
        if (vx_test::under_sanitizer)
            GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
        ASSERT_TRUE(analysis_test::picture(4096, 1024, {{100, 100, 600, 400, 200}})
                        .save(q(pictures.images + "/large.pgm"), "PGM"));
        std::unique_ptr<vx_test::FileRepository> repository = pictures.repository(3, {"large.pgm"});
        vx_test::compute_trees(*repository, 2);
        // WriteRepository returns 1 on success.
        ASSERT_EQ(repository->WriteRepository(vxr.c_str()), 1);
        vx_test::write_file(plainUpdate, "DECLS:\n#DECLS\n");
        vx_test::write_file(anyRegion, "RULES:\nTD: area > 3\n#RULES\n");
    }

    std::string file(const std::string& name) const { return pictures.dir.file(name); }

    // Default member initialisers run after both bases, so pictures.dir is ready when file() is
    // called here.
    std::string vxr = file("large.vxr");
    // Attributes as the trees hold them, and a rule that every region meets.
    std::string plainUpdate = file("plain.rule");
    std::string anyRegion = file("any.rule");
};

// This is the tail of the export pop-up, which quotes the memory that both trees of the large
// picture need.
constexpr const char* largest_trees =
    "both trees of a 4096 x 1024 image need about 1152 MB with their attributes";

TEST_F(LargeRepository, AnExportOfTheQueryResultStopsWithOnePopUpAndTheBrowserStays)
{
    const std::string vxq = file("result.vxq");
    const char* rules[] = {anyRegion.c_str()};
    const int modes[] = {1};
    // The query runs before any limit is set and writes result.vxq and results with png images,
    // using the rule every region meets.
    vx_test::printed_by([&] {
        QTVxRepository repository(vxr.c_str());
        repository.setImageFormat("png");
        repository.QueryAllImages(plainUpdate.c_str(), rules, 1, vxq.c_str(), results.c_str(),
                                  modes);
    });
    QPointer<VxBrowseQueryResult> browser = vx_test::capturing_stdout(
        [&] { return QPointer(new VxBrowseQueryResult(&paths, q(vxq), nullptr, "Query Result")); });
    browser->show();
    // The action triggers the All Regions Images export. Afterwards the browser must still exist
    // and be visible, and the pop-up must end with the given text.
    expect_memory_ran_out(
        size_t{8} << 20, {q(file("out"))},
        [&] {
            // Every action with that text is triggered, and each one's printing is captured.
            for (QAction* action : browser->findChildren<QAction*>())
                if (action->text() == "All Regions Images")
                    vx_test::printed_by([&] { action->trigger(); });
        },
        [&] { return browser && browser->isVisible(); },
        std::string("the region images were exported:\n") + largest_trees);
    // delete on a QPointer deletes the tracked object, or does nothing if it is already gone.
    delete browser;
}

TEST_F(LargeRepository, TheSketchToolOfTheBrowserIsRefusedWithOnePopUp)
{
    QPointer<VxBrowseRepository> browser = vx_test::capturing_stdout([&] {
        return QPointer(new VxBrowseRepository(&paths, q(vxr), nullptr, "Browse Repository"));
    });
    browser->show();
    // Room to read the picture, not to sketch on it.
    expect_memory_ran_out(
        size_t{64} << 20, {},
        [&] { vx_test::printed_by([&] { browser->StartContextDialogforImage(0); }); },
        [&] { return analysis_test::no_sketch_tool() && browser && browser->isVisible(); },
        "the sketch tool was opened:\nsketching on a 4096 x 1024 picture needs about 160 MB");
    delete browser;
}

TEST_F(LargeRepository, TheLabellingViewIsRefusedWithOnePopUpAndTheClassificationViewStays)
{
    const std::string labels = file("labels");
    std::filesystem::create_directory(labels);
    // One mode per class, for the three classes the repository is given.
    const int modes[3] = {1, 1, 2};
    QPointer<VxClassificationView> view = vx_test::capturing_stdout([&] {
        return QPointer(new VxClassificationView(
            new QTVxLabeledRepository(3, modes, labels.c_str(), vxr.c_str()), nullptr,
            "Classification View"));
    });
    // The plain rule keeps the attributes as the trees store them.
    view->setUpdateRule(plainUpdate.c_str());
    view->show();
    // Room to load the analysis of the picture, not to show it.
    expect_memory_ran_out(
        size_t{300} << 20, {},
        [&] {
            // Clicking the first thumbnail asks to open the labelling view for its picture.
            VxImageButton* thumbnail = view->findChild<VxImageButton*>();
            vx_test::printed_by([&] { QTest::mouseClick(thumbnail, Qt::LeftButton); });
        },
        [&] {
            // The view counts as refused only if no top-level VxSelectRegionsFromTree window
            // exists.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (qobject_cast<VxSelectRegionsFromTree*>(widget) != nullptr)
                    return false;
            return view && view->isVisible();
        },
        "the image was opened for labelling:\nbrowsing the scales of a 4096 x 1024 picture needs "
        "about 96 MB");
    delete view;
}

}  // namespace
