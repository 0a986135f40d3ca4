/*
 * Tests the dialog that creates a repository from chosen images. DialogTest provides the dialog,
 * accessors for its fields, click() and compute(), which runs the computation and returns what was
 * printed. Answers queued with dialogs().answer() or press() are used in order by the choosers and
 * pop-ups the next actions raise, and requests() records each of them. The form tests check names,
 * defaults, the scales validator, toggles, how the tree path follows the file, and image choice.
 * The compute tests check the written .vxr and log, kept and renewed trees, refusals, write
 * errors, cancel and close during a run, locking and preprocessing tags.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QIntValidator>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "automation/preprocessing/scale_image_step.h"
#include "automation/repository/repository_lock.h"
#include "gui/foundation/preprocessing/vx_preprocess_selection.h"
#include "gui/foundation/progress/vx_dual_tree_progress.h"
#include "gui/repository/tests/new_repository_test_support.h"
#include "testsupport/full_disk.h"

using namespace new_repository_test;
using vx_gui_test::dialogs;

namespace {

using NewRepositoryForm = DialogTest;
using NewRepositoryCompute = DialogTest;

// Pattern for the last line of the .vxr: a start time, then a run of 0 hours, 0 minutes and any
// number of seconds.
const char* const trailer =
    "Computation starting at \\d+\\.\\d+\\.\\d+ \\d+:\\d+:\\d+ took 0h 0m \\d+s";
// Pattern for a timestamp with a four-digit year followed by two-digit fields.
const char* const iso_time = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";

// Anchors the pattern at both ends so the whole text must match, not just a part of it.
bool matches(const QString& text, const QString& pattern)
{
    return QRegularExpression("^" + pattern + "$").match(text).hasMatch();
}

// One hour back on the filesystem clock. Tree files stamped with it show any later rewrite as a
// newer time.
std::filesystem::file_time_type an_hour_ago()
{
    return std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
}

}  // namespace

TEST_F(NewRepositoryForm, CarriesItsNamesAndTogglesItsModes)
{
    EXPECT_EQ(dialog->windowTitle(), "Create New Repository");
    EXPECT_EQ(dialog->objectName(), "Create Repository");
    EXPECT_EQ(dialog->size(), QSize(500, 500));
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    for (const char* name : {"Select List of Source Images", "Path to Repository File",
                             "Path to Repository", "Recomputation Mode", "Remove Noise Selection"})
        EXPECT_NE(dialog->findChild<QPushButton*>(name), nullptr) << name;
    EXPECT_EQ(dialog->findChild<QPushButton*>("Path to Repository File")->text(),
              "Repository File");
    EXPECT_EQ(dialog->findChild<QPushButton*>("Path to Repository")->text(), "Repository Path");
    EXPECT_EQ(dialog->findChild<VxPreprocessSelection*>("Preprocesssing")->text(), "PreProc");
    EXPECT_NE(dialog->findChild<QLineEdit*>("Processing Label"), nullptr);
    EXPECT_NE(dialog->findChild<VxDualTreeProgress*>("Create Repository Progress"), nullptr);
    EXPECT_TRUE(dialog->findChild<QPlainTextEdit*>("Log Window")->isReadOnly());
    EXPECT_EQ(fileEdit()->text(), "");
    EXPECT_EQ(pathEdit()->text(), "");

    EXPECT_EQ(scalesEdit()->text(), "20");
    const QValidator* validator = scalesEdit()->validator();
    // The validator refuses 1 and accepts 2, so at least two scales are needed. validate takes the
    // text and cursor by reference, hence the named variables.
    QString one = "1", two = "2";
    int at = 0;
    EXPECT_NE(validator->validate(one, at), QValidator::Acceptable);
    EXPECT_EQ(validator->validate(two, at), QValidator::Acceptable);

    QPushButton* mode = button("Remove Noise Selection");
    mode->click();
    EXPECT_EQ(mode->text(), "No Denoising");
    mode->click();
    EXPECT_EQ(mode->text(), "Remove Noise");
    QPushButton* overwrite = button("Recomputation Mode");
    EXPECT_EQ(overwrite->text(), "No Recomputation");
    overwrite->click();
    EXPECT_EQ(overwrite->text(), "Recomputation");
    overwrite->click();
    EXPECT_EQ(overwrite->text(), "No Recomputation");
}

TEST_F(NewRepositoryForm, ThePathFollowsTheRepositoryFileUntilItIsSetOtherwise)
{
    // Typed letter by letter: the path is the file's folder, never "/".
    QTest::keyClicks(fileEdit(), "/data/rep.vxr");
    EXPECT_EQ(pathEdit()->text(), "/data/");
    // A name without a folder gives "./" as the path.
    fileEdit()->setText("rep.vxr");
    EXPECT_EQ(pathEdit()->text(), "./");

    // Once the path is set by hand, later changes to the file leave it alone.
    pathEdit()->setText("/trees");
    fileEdit()->setText("/data/other.vxr");
    EXPECT_EQ(pathEdit()->text(), "/trees");

    // The four answers are used in order. The first file chooser gets "/data/chosen" and the
    // dialog appends .vxr. The second gets a name that already ends in .vxr. The empty third is a
    // cancel, which keeps the file. The fourth answers the folder chooser.
    dialogs().answer("/data/chosen");
    dialogs().answer("/data/named.vxr");
    dialogs().answer(QString());
    dialogs().answer("/elsewhere");
    click("Path to Repository File");
    EXPECT_EQ(fileEdit()->text(), "/data/chosen.vxr");
    click("Path to Repository File");
    EXPECT_EQ(fileEdit()->text(), "/data/named.vxr");
    click("Path to Repository File");
    EXPECT_EQ(fileEdit()->text(), "/data/named.vxr");
    click("Path to Repository");
    EXPECT_EQ(pathEdit()->text(), "/elsewhere");

    // Request 1 is the second file chooser, which starts at the file chosen first. Request 3 is
    // the folder chooser, which starts at the hand-set /trees.
    ASSERT_EQ(dialogs().requests().size(), 4u);
    const VxDialogRequest& save = dialogs().requests()[1];
    EXPECT_EQ(save.kind, VxDialogRequest::SaveFile);
    EXPECT_EQ(save.objectName, "Result file dialog");
    EXPECT_EQ(save.caption, "Set Repository File");
    EXPECT_EQ(save.startPath, "/data/chosen.vxr");
    EXPECT_EQ(save.filter, "(Repository) *.vxr");
    const VxDialogRequest& folder = dialogs().requests()[3];
    EXPECT_EQ(folder.kind, VxDialogRequest::Directory);
    EXPECT_EQ(folder.objectName, "Result file dialog");
    EXPECT_EQ(folder.startPath, "/trees");
}

TEST_F(NewRepositoryForm, ANewChoiceOfImagesReplacesTheListAndTheUpdateRuleIsKept)
{
    dialogs().answer(QStringList({"/pictures/a.png", "/pictures/b.png"}));
    // An empty list is a cancel and changes neither the list nor the log.
    dialogs().answer(QStringList());
    dialogs().answer(QStringList({"/other/c.png"}));
    const std::string printed = vx_test::printed_by([this] {
        click("Select List of Source Images");
        click("Select List of Source Images");
        click("Select List of Source Images");
    });
    EXPECT_EQ(printed.rfind("Known Formats *.", 0), 0u) << printed;
    // Each accepted choice starts a new Processing Files block, so c.png replaces a.png and b.png.
    EXPECT_EQ(log(), "Processing Files\na.png\nb.png\nProcessing Files\nc.png");
    ASSERT_EQ(dialogs().requests().size(), 3u);
    const VxDialogRequest& first = dialogs().requests()[0];
    EXPECT_EQ(first.kind, VxDialogRequest::OpenFiles);
    EXPECT_TRUE(first.imagePreview);
    EXPECT_EQ(first.startPath, "");
    // The filter lists extensions, each written as "*." followed by word characters, inside
    // "Images (...)".
    EXPECT_TRUE(matches(first.filter, "Images \\(\\*\\.\\w+( \\*\\.\\w+)* \\*\\.\\w+.*\\)"))
        << first.filter.toStdString();
    EXPECT_TRUE(first.filter.contains("*.png"));
    // Later choosers start in the folder of the first chosen file, because the cancelled choice
    // left it unchanged.
    EXPECT_EQ(dialogs().requests()[1].startPath, "/pictures/");
    EXPECT_EQ(dialogs().requests()[2].startPath, "/pictures/");

    dialogs().answer("/rules/update.rule");
    dialogs().answer(QString());
    // Calls the update-rule slot by name. The second chooser starts at the rule the first one
    // took, and its empty answer keeps that rule.
    QMetaObject::invokeMethod(dialog, "set_updaterule_path_dialog");
    QMetaObject::invokeMethod(dialog, "set_updaterule_path_dialog");
    // Index 3, since the three image choosers came first.
    const VxDialogRequest& rule = dialogs().requests()[3];
    EXPECT_EQ(rule.objectName, "Update rule file dialog");
    EXPECT_EQ(rule.caption, "Set Update rule");
    EXPECT_EQ(rule.filter, "(Query) *.rule");
    EXPECT_EQ(dialogs().requests()[4].startPath, "/rules/update.rule");
}

TEST_F(NewRepositoryForm, AChoiceOfTwoImagesOfOneStemIsRefusedNamingBoth)
{
    dialogs().answer(QStringList({"/pictures/c.png"}));
    // a.png and a.pgm share the stem "a" and so would share tree names. The whole choice is
    // refused, and the earlier list of c.png stays.
    dialogs().answer(QStringList({"/pictures/a.png", "/pictures/b.png", "/pictures/a.pgm"}));
    dialogs().press("Acknowlege");
    vx_test::printed_by([this] {
        click("Select List of Source Images");
        click("Select List of Source Images");
    });
    // The requests are the two choosers and the pop-up.
    ASSERT_EQ(dialogs().requests().size(), 3u);
    const VxDialogRequest& popUp = dialogs().requests().back();
    EXPECT_EQ(popUp.title, "Images sharing tree files");
    EXPECT_EQ(popUp.labels.value(1),
              "/pictures/a.png\nand\n/pictures/a.pgm\n"
              "would get the same tree files: choose one of them");
    EXPECT_EQ(log(), "Processing Files\nc.png");
}

TEST_F(NewRepositoryCompute, WritesTheTreesAndTheRepositoryFileAndKeepsOrRenewsTrees)
{
    chooseTwoPictures(3);
    const std::string printed = compute();
    EXPECT_NE(printed.find("DIALOG VxRepository Target Directory " + dir.path().string() + "/\n"),
              std::string::npos);
    const std::vector<std::string> lines = vx_test::lines_of(vx_test::read_file(tree("rep.vxr")));
    // Nine lines: the count, the mode, two header and value pairs for the paths, one line per
    // image, and the trailer.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Number of Images: 2");
    EXPECT_EQ(lines[1], "Generation Mode: 3");
    EXPECT_EQ(lines[2], "Repository Path:");
    EXPECT_EQ(lines[3], dir.path().string() + "/");
    EXPECT_EQ(lines[4], "Images Path:");
    EXPECT_EQ(lines[5], images() + "/");
    // Each image line is the image, then stem.scales.bright.tree and stem.scales.dark.tree, then a
    // trailing comma.
    EXPECT_EQ(lines[6], "a.png,a.3.bright.tree,a.3.dark.tree,");
    EXPECT_EQ(lines[7], "b.png,b.3.bright.tree,b.3.dark.tree,");
    EXPECT_TRUE(matches(q(lines[8]), trailer)) << lines[8];

    // The log in order, the bar at the last image.
    const QStringList entries = log().split('\n');
    // Fourteen entries; the unchecked ones between those tested here vary from run to run or are
    // not asserted.
    ASSERT_EQ(entries.size(), 14) << log().toStdString();
    EXPECT_EQ(entries.mid(0, 4), QStringList({"Processing Files", "a.png", "b.png",
                                              "Processing 2 Files with 3 Scales"}));
    EXPECT_TRUE(matches(entries[4], QString("Start at ") + iso_time));
    EXPECT_EQ(entries[6], "Processing 1/2");
    EXPECT_TRUE(matches(entries[7], "Took \\d+ seconds"));
    EXPECT_EQ(entries[9], "Processing 2/2");
    EXPECT_TRUE(matches(entries[12], QString("Terminates at ") + iso_time));
    // The last progress bar counts images, so it ends with both maximum and value at 2.
    auto* bar = dialog->findChildren<QProgressBar*>().last();
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 2);

    // A rerun keeps the trees; "Recomputation" writes them anew.
    const char* const trees[] = {"a.3.bright.tree", "a.3.dark.tree", "b.3.bright.tree",
                                 "b.3.dark.tree"};
    // Back-dated trees show they were kept when their time stays unchanged after a run.
    const auto past = an_hour_ago();
    for (const char* name : trees)
        std::filesystem::last_write_time(tree(name), past);
    const std::string rerun = compute();
    // Both kept trees are reported, matched with the exact spacing each message prints.
    EXPECT_NE(rerun.find("File exists: " + dir.path().string() + "//a.3.bright.tree\n"),
              std::string::npos)
        << rerun;
    EXPECT_NE(rerun.find("File exists:  " + dir.path().string() + "//b.3.dark.tree\n"),
              std::string::npos);
    for (const char* name : trees)
        EXPECT_EQ(std::filesystem::last_write_time(tree(name)), past) << name;
    // With Recomputation on, all four trees are rewritten and so become newer.
    click("Recomputation Mode");
    compute();
    for (const char* name : trees)
        EXPECT_GT(std::filesystem::last_write_time(tree(name)), past) << name;

    // "No Denoising": mode 0 and its own names.
    click("Remove Noise Selection");
    compute();
    const std::string denoised = vx_test::read_file(tree("rep.vxr"));
    EXPECT_NE(denoised.find("Generation Mode: 0\n"), std::string::npos);
    EXPECT_NE(denoised.find("b.png,b.3.bright.nr.tree,b.3.dark.nr.tree,\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(tree("a.3.dark.nr.tree")));
}

TEST_F(NewRepositoryCompute, RefusesScalesBelowTwoAndTargetsThatCannotBeWritten)
{
    chooseTwoPictures(3);
    fileEdit()->clear();
    compute();  // no repository file: nothing at all
    // No pop-up was added to the requests.
    EXPECT_EQ(dialogs().requests().size(), 1u);

    fileEdit()->setText(q(dir.file("rep.vxr")));
    // Empty, 0 and 1 are each refused with the same pop-up, which is acknowledged before each
    // compute.
    for (const char* scales : {"", "0", "1"}) {
        scalesEdit()->setText(scales);
        dialogs().press("Acknowlege");
        compute();
        EXPECT_EQ(dialogs().requests().back().title, "Invalid number of scales") << scales;
    }
    scalesEdit()->setText("3");
    // The tree folder here does not exist.
    pathEdit()->setText(q(dir.file("missing")));
    dialogs().press("Acknowlege");
    compute();
    EXPECT_EQ(dialogs().requests().back().labels.value(1),
              q("Unable to write tree files into\n" + dir.file("missing")));
    pathEdit()->setText(q(dir.path().string()));
    // The tree folder is writable but the repository file's folder is missing. The result is a
    // Write Error with neither the file nor any tree written, so the check comes before any tree.
    fileEdit()->setText(q(dir.file("missing/rep.vxr")));
    dialogs().press("Acknowlege");
    compute();
    EXPECT_EQ(dialogs().requests().back().title, "!!Write Error!!");
    EXPECT_FALSE(std::filesystem::exists(tree("rep.vxr")));
    EXPECT_FALSE(std::filesystem::exists(tree("a.3.bright.tree")));
    // The log still ends at the choice of images, so the refused runs logged nothing.
    EXPECT_TRUE(log().endsWith("b.png")) << "nothing was logged";
}

TEST_F(NewRepositoryCompute, ATreeFileThatCannotBeWrittenStopsTheRunWithOnePopUp)
{
    chooseTwoPictures(3);
    // With Recomputation on, the tree is written even though something already exists at its path.
    click("Recomputation Mode");
    // A folder where a.png's bright tree goes: the file cannot replace it.
    const std::string blocked = dir.path().string() + "//a.3.bright.tree";
    std::filesystem::create_directory(blocked);
    dialogs().press("Acknowlege");
    compute();
    // Only the chooser and one pop-up were raised.
    ASSERT_EQ(dialogs().requests().size(), 2u);
    const VxDialogRequest& popUp = dialogs().requests().back();
    EXPECT_EQ(popUp.title, "!!Write Error!!");
    EXPECT_EQ(popUp.labels.value(1),
              q("Unable to write tree file\n" + blocked + "\nIs a directory"));
    EXPECT_TRUE(log().contains(q("Tree file " + blocked + " not written: Is a directory")));
    EXPECT_TRUE(log().contains("Stopped after 1 of 2 images"));
    const std::string repository = vx_test::read_file(tree("rep.vxr"));
    // The failed bright tree of a.png is listed as "-" while its dark tree is kept. b.png was
    // never reached and lists "-,-" without a trailing comma.
    EXPECT_NE(repository.find("\na.png,-,a.3.dark.tree,\nb.png,-,-\n"), std::string::npos)
        << repository;
    // Compute is enabled again after the stopped run.
    EXPECT_TRUE(button("Compute")->isEnabled());
}

TEST_F(NewRepositoryCompute, AFullDiskStopsTheRunAndNamesTheTreeAndTheRepositoryFile)
{
    // SmallDisk is a small tmpfs. Without the right to mount one, the test is skipped.
    const vx_test::SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    chooseTwoPictures(3);
    fileEdit()->setText(q(disk.file("rep.vxr")));
    // The disk is filled before the run, so the first tree write fails.
    disk.fill();
    dialogs().press("Acknowlege");
    compute();
    ASSERT_EQ(dialogs().requests().size(), 2u);
    const QString text = dialogs().requests().back().labels.value(1);
    // One pop-up joins both failures: first a tree file on the disk with the system's error text,
    // then the repository file.
    EXPECT_TRUE(text.startsWith("Unable to write tree file\n" + q(disk.file(""))))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("No space left on device\n\nUnable to write file\n" +
                              q(disk.file("rep.vxr"))))
        << text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(disk.file("rep.vxr")));
    // Nothing the run created is left behind on the disk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.file("")), {}), 1)
        << "neither trees nor temporary files";
}

TEST_F(NewRepositoryCompute, ACancelDuringTheRunDeletesTheDialogOnlyAfterIt)
{
    chooseTwoPictures(3);
    QPointer<vx_new_repository_dialog> running = dialog;
    bool aliveDuringRun = false;
    bool formDisabled = false;
    // A zero-delay timer fires from the event loop the run keeps turning, so the lambda runs
    // mid-run, as formDisabled confirms.
    QTimer::singleShot(0, [&] {
        formDisabled = !button("Compute")->isEnabled() && !fileEdit()->isEnabled();
        click("Cancel");  // stops the run after the image in progress
        // Mid-run, destroyDialog, close and a second computeRepository do not end anything. close
        // returns false, the second compute logs nothing, and deferred deletes still leave the
        // dialog alive.
        running->destroyDialog();
        EXPECT_FALSE(running->close());
        QMetaObject::invokeMethod(running, "computeRepository");
        vx_gui_test::flush_deferred_deletes();
        aliveDuringRun = !running.isNull();
    });
    const std::string printed = compute();
    EXPECT_TRUE(formDisabled);
    EXPECT_TRUE(aliveDuringRun);
    ASSERT_FALSE(running.isNull());
    EXPECT_TRUE(button("Compute")->isEnabled());
    EXPECT_EQ(log().count("Processing 2 Files"), 1) << "the second Compute was ignored";
    // Once the run is over, the pending delete goes through.
    vx_gui_test::flush_deferred_deletes();
    EXPECT_TRUE(running.isNull());
}

// Input as the window system delivers it, at a widget's centre.
void click_through_window(QWidget* widget)
{
    // QTest clicks a QWindow here, so the event passes through Qt's window handling, where modal
    // blocking applies.
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
}

// Shown windows: Qt's offscreen platform warns of the size hints it cannot
// pass on, so this test stays out of the run with fatal warnings.
using NewRepositoryBusy = DialogTest;

TEST_F(NewRepositoryBusy, WhileBusyItIsModalAndClicksAndKeysComeToNothing)
{
    chooseTwoPictures(3);
    QPushButton other(QStringLiteral("Other Window"));
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    // Both windows must be shown and exposed before clicks through their window handles can reach
    // them.
    for (QWidget* window : {static_cast<QWidget*>(dialog.data()), static_cast<QWidget*>(&other)}) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    const QRect placed = dialog->geometry();
    bool modal = false;
    // Mid-run, the dialog is the active modal widget with only Cancel enabled. The clicks on
    // Compute and the scales edit, the key press and the click on the other window must all come
    // to nothing.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() == dialog && !scalesEdit()->isEnabled() &&
                button("Cancel")->isEnabled();
        click_through_window(button("Compute"));
        click_through_window(scalesEdit());
        QTest::keyClick(dialog->windowHandle(), '7');
        click_through_window(&other);
    });
    compute();
    EXPECT_TRUE(modal);
    EXPECT_EQ(otherClicks, 0);
    // Events queued during the run are handled before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(log().count("Processing 2 Files"), 1);
    EXPECT_EQ(scalesEdit()->text(), "3");
    EXPECT_EQ(dialog->geometry(), placed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // With the run over, modality is gone and the other window takes clicks again.
    click_through_window(&other);
    EXPECT_EQ(otherClicks, 1);
}

TEST_F(NewRepositoryCompute, CancelStopsAfterTheImageInProgressAndComputeGoesOnFromThere)
{
    chooseTwoPictures(3);
    // Cancel takes effect after a.png, the image in progress.
    QTimer::singleShot(0, [&] { click("Cancel"); });
    compute();
    ASSERT_FALSE(dialog.isNull());
    vx_gui_test::flush_deferred_deletes();
    ASSERT_FALSE(dialog.isNull()) << "Cancel during the run keeps the dialog";
    EXPECT_TRUE(log().contains("Stopped after 1 of 2 images")) << log().toStdString();
    // a.png has both trees, while b.png was not reached and lists "-,-".
    EXPECT_NE(vx_test::read_file(tree("rep.vxr"))
                  .find("\na.png,a.3.bright.tree,a.3.dark.tree,\nb.png,-,-\n"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tree("b.3.bright.tree")));
    EXPECT_TRUE(button("Cancel")->isEnabled());

    // The next compute keeps the trees of a.png and computes those of b.png.
    const std::string again = compute();
    EXPECT_NE(again.find("File exists: " + dir.path().string() + "//a.3.bright.tree\n"),
              std::string::npos);
    EXPECT_NE(vx_test::read_file(tree("rep.vxr")).find("\nb.png,b.3.bright.tree,b.3.dark.tree,\n"),
              std::string::npos);

    // Closing the window asks the same, and the dialog goes after the run.
    click("Recomputation Mode");
    // A close during the run returns false and counts as a cancel, giving a second Stopped line.
    // The dialog goes only after the run.
    QTimer::singleShot(0, [&] { EXPECT_FALSE(dialog->close()); });
    compute();
    EXPECT_EQ(log().count("Stopped after 1 of 2 images"), 2);
    vx_gui_test::flush_deferred_deletes();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(NewRepositoryCompute, ACancelledRunListsTheTreesOfTheImagesItDidNotReach)
{
    chooseTwoPictures(3);
    // A first full run leaves all four trees in place.
    compute();
    QTimer::singleShot(0, [&] { click("Cancel"); });
    compute();
    EXPECT_TRUE(log().contains("Stopped after 1 of 2 images"));
    EXPECT_NE(vx_test::read_file(tree("rep.vxr"))
                  .find("\na.png,a.3.bright.tree,a.3.dark.tree,\nb.png,b.3.bright.tree,"
                        "b.3.dark.tree,\n"),
              std::string::npos);
}

TEST_F(NewRepositoryCompute, ARepositoryFileThatAnotherRunHoldsIsRefusedNamingItsProcess)
{
    chooseTwoPictures(3);
    const std::string file = tree("rep.vxr");
    {
        // A lock held here by this test stands in for another run. The pop-up names the process id
        // and the executable's file name, and nothing is written.
        const repository_lock otherProgram(file);
        dialogs().press("Acknowlege");
        compute();
        ASSERT_EQ(dialogs().requests().size(), 2u);
        const VxDialogRequest& popUp = dialogs().requests().back();
        EXPECT_EQ(popUp.title, "Repository in use");
        EXPECT_EQ(popUp.labels.value(1),
                  QStringLiteral("%1\nis being computed by process %2 (%3): nothing computed")
                      .arg(q(file))
                      .arg(getpid())
                      .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        EXPECT_FALSE(std::filesystem::exists(tree("a.3.bright.tree")));
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    long holderDuringRun = 0;
    // During the run the lock's holder is this process. The timer's attempt fails, and its "Could
    // not lock" line appears in what compute returns.
    QTimer::singleShot(0, [&] { holderDuringRun = repository_lock(file).holder(); });
    EXPECT_NE(compute().find("Could not lock " + file + ": process "), std::string::npos);
    EXPECT_EQ(holderDuringRun, getpid());
    EXPECT_TRUE(std::filesystem::exists(file));
    // After the run the file exists and its .lock file is gone.
    EXPECT_FALSE(std::filesystem::exists(file + ".lock"));
}

TEST_F(NewRepositoryCompute, PreprocessedImagesTakeTheTagIntoTheirNames)
{
    chooseTwoPictures(2);
    auto* selection = dialog->findChild<VxPreprocessSelection*>("Preprocesssing");
    // Emitting Function acts as if the selection had chosen halving, and the log shows its name
    // and parameters.
    scaleImage half(0.5);
    emit selection->Function(half);
    EXPECT_TRUE(log().endsWith("Adding Function: " + QString::fromLatin1(half.FunctionName()) +
                               "\nParameters: " + QString::fromLatin1(half.FunctionParameter())));
    // The label "half" goes into every name: the processed image becomes a.half.png and its trees
    // a.half.2.bright.tree.
    dialog->findChild<QLineEdit*>("Processing Label")->setText("half");
    compute();
    const std::string repository = vx_test::read_file(tree("rep.vxr"));
    EXPECT_NE(repository.find("a.half.png,a.half.2.bright.tree,a.half.2.dark.tree,\n"),
              std::string::npos)
        << repository;
    EXPECT_EQ(QImage(q(images() + "/b.half.png")).size(), QSize(12, 12));

    // Clearing the pipeline brings back the plain names.
    selection->clearPreProc();
    EXPECT_TRUE(log().endsWith("IP Pipeline Reseted"));
    compute();
    EXPECT_NE(vx_test::read_file(tree("rep.vxr")).find("\na.png,a.2.bright.tree"),
              std::string::npos);
}
