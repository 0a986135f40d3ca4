// Projects written with "Write VXP" live in their folder: they keep their
// own trees and rules and read the same from every working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QLineEdit>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gui/analysis/tests/main_dialog_test_support.h"
#include "gui/foundation/rules/vx_edit_dialog.h"
#include "testsupport/full_disk.h"
#include "testsupport/gui/gui_test.h"

using namespace analysis_test;
using vx_gui_test::dialogs;

namespace {

// Every file below the folder with its inode and bytes.
std::map<std::string, std::pair<ino_t, std::string>> files_below(const std::string& folder)
{
    // Keys are full paths, so two snapshots match only when the same entries exist. The inode also
    // catches a file replaced by a new one with the same bytes. Entries that are not regular files
    // get empty content, so only their presence and inode count.
    std::map<std::string, std::pair<ino_t, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat info {};
        // A failed stat fails the test, but the entry is still kept, with the zero inode from the
        // value-initialised struct.
        EXPECT_EQ(stat(entry.path().c_str(), &info), 0);
        files[entry.path()] = {info.st_ino, entry.is_regular_file()
                                                ? vx_test::read_file(entry.path())
                                                : std::string()};
    }
    return files;
}

std::unique_ptr<vx_analyse_control> load(const std::string& project)
{
    // The control is returned even when loading failed, so callers check loaded() and print
    // loadFailure().
    std::unique_ptr<vx_analyse_control> loaded;
    vx_test::printed_by([&] {
        loaded = std::make_unique<vx_analyse_control>(project.c_str(), "reopened", 3, nullptr);
    });
    return loaded;
}

TEST_F(MainDialogTest, ProjectsOfTwoImagesReopenFromAnotherFolderWithTheirOwnRegions)
{
    // "elsewhere" later becomes the working folder, so names in the projects cannot be resolved
    // against the folder they were written from.
    std::filesystem::create_directory(file("projects"));
    std::filesystem::create_directory(file("elsewhere"));
    // Pictures of one size: trees shared by mistake would fit both.
    const std::vector<std::pair<std::string, QImage>> images = {
        {"one", picture(48, 32, {{8, 8, 8, 8, 200}})},
        {"two", picture(48, 32, {{8, 8, 8, 8, 200}, {30, 4, 12, 20, 120}, {20, 24, 4, 4, 90}})}};
    // Each analysis' bright regions and hits.
    std::vector<std::pair<int, int>> regions;
    for (const auto& [stem, img] : images) {
        open(img, stem + ".png");
        query(square_rule);
        // Each pair records the opening tree's region count and the bright hits after square_rule,
        // the values the reopened projects must reproduce.
        regions.push_back({control->openingtree()->regions, control->activeBrightNodes()});
        // The name without ".vxp" gets it; the trees take the project's name.
        dialogs().answer(qfile("projects/" + stem));
        press("Write VXP");
        const QString trees = qfile("projects/" + stem);
        EXPECT_EQ(child<QLineEdit>("Bright Tree Name")->text(), trees + ".bright.tree");
        EXPECT_EQ(child<QLineEdit>("Dark Tree Name")->text(), trees + ".dark.tree");
        EXPECT_EQ(control->openingtreename(), file("projects/" + stem + ".bright.tree"));
        EXPECT_TRUE(QFile::exists(trees + ".vxp"));
        delete dialog;
    }
    // No tree may be written under the default name in the test folder, only under the project's
    // name.
    EXPECT_FALSE(QFile::exists(qfile("corvella.bright.tree")));
    // Differing counts make the reload meaningful: if both projects read the same tree files, one
    // of them would report the other's count.
    ASSERT_NE(regions[0].first, regions[1].first);

    ASSERT_TRUE(QDir::setCurrent(qfile("elsewhere")));
    for (std::size_t k = 0; k < images.size(); ++k) {
        const std::string& stem = images[k].first;
        // From here the projects' names resolve correctly only if they are anchored at the
        // project's folder, not at the working one.
        const auto loaded = load(file("projects/" + stem + ".vxp"));
        ASSERT_TRUE(loaded->loaded()) << loaded->loadFailure().toStdString();
        EXPECT_EQ(loaded->imagename(), file(stem + ".png"));
        EXPECT_EQ(loaded->openingtree()->regions, regions[k].first) << stem;
        // The stored rule is applied again after reopening, so the hit count checks the rule as
        // well as the tree.
        vx_test::printed_by([&] { EXPECT_TRUE(loaded->apply_open_rule()); });
        EXPECT_EQ(loaded->activeBrightNodes(), regions[k].second) << stem;
    }
}

TEST_F(MainDialogTest, ACopiedProjectFolderOpensItsOwnTreesWhenTheOriginalChanges)
{
    std::filesystem::create_directory(file("orig"));
    open(picture(48, 32, {{8, 8, 8, 8, 200}}), "orig/page.png");
    const int regions = control->openingtree()->regions;
    dialogs().answer(qfile("orig/p.vxp"));
    press("Write VXP");
    // The tree is named relative to the project, which is what lets a copied folder reach its own
    // trees.
    EXPECT_EQ(vx_test::lines_of(vx_test::read_file(file("orig/p.vxp")))[0],
              "BrightTree: p.bright.tree");
    // The copy is taken before the original is overwritten below.
    std::filesystem::copy(file("orig"), file("copy"));
    delete dialog;

    // The original's trees become those of a picture of the same size.
    open(picture(48, 32, {{8, 8, 8, 8, 200}, {30, 4, 12, 20, 120}, {20, 24, 4, 4, 90}}),
         "other.png");
    // Different region counts guarantee that reading the original's rewritten trees through the
    // copy would show up in the last check.
    ASSERT_NE(control->openingtree()->regions, regions);
    dialogs().answer(qfile("orig/p.vxp"));
    press("Write VXP");

    const auto copy = load(file("copy/p.vxp"));
    ASSERT_TRUE(copy->loaded()) << copy->loadFailure().toStdString();
    EXPECT_EQ(copy->imagename(), file("copy/page.png"));
    EXPECT_EQ(copy->openingtreename(), file("copy/p.bright.tree"));
    EXPECT_EQ(copy->openingtree()->regions, regions);
}

TEST_F(MainDialogTest, WriteVxpOfAProjectNamingTreesOutsideItsFolderChangesNothingThere)
{
    std::filesystem::create_directories(file("home/x"));
    std::filesystem::create_directory(file("proj"));
    // Trees of the picture that another project left outside the folder,
    // named as they are, through ".." and through a link into that folder.
    open(square_on_black(), "proj/page.png");
    dialogs().answer(qfile("home/x/orig.vxp"));
    press("Write VXP");
    delete dialog;
    // proj/lnk leads into home/x, so "lnk/orig.bright.tree" reaches the outside trees without
    // "..".
    std::filesystem::create_directory_symlink(file("home/x"), file("proj/lnk"));
    // The snapshot of home is taken once, before any rewrite, and each case below is compared
    // against it.
    const auto outside = files_below(file("home"));
    for (const std::string& trees :
         {"BrightTree: " + file("home/x/orig.bright.tree") + "\nDarkTree: ../home/x/orig.dark.tree",
          std::string("BrightTree: lnk/orig.bright.tree\nDarkTree: lnk/orig.dark.tree")}) {
        // The hand-written project has nine lines, the same count the rewrite is checked for.
        write(file("proj/p.vxp"), trees +
                                      "\nResultname: r.png\nImagename: page.png\n"
                                      "Brightrule: b.rule\nDarkrule: d.rule\n"
                                      "Brightresults: b.contours\nDarkresults: d.contours\n"
                                      "Attributes: " +
                                      file("Attributes.rule") + "\n");

        // They are read, but written beside the project under its name.
        auto loaded = load(file("proj/p.vxp"));
        ASSERT_TRUE(loaded->loaded()) << loaded->loadFailure().toStdString();
        // The fixture's control is pointed at the loaded one before release() hands the pointer to
        // the new dialog and empties loaded.
        control = loaded.get();
        delete dialog;
        dialog = vx_test::capturing_stdout([&] {
            return new vx_analyse_main_dialog(shared.get(), loaded.release(), nullptr,
                                              "Analyse Image", 0);
        });
        dialogs().answer(qfile("proj/p.vxp"));
        press("Write VXP");
        // Same paths, inodes and bytes: nothing outside was overwritten, replaced or added,
        // although the trees were read from there.
        EXPECT_EQ(files_below(file("home")), outside) << trees;
        const auto lines = vx_test::lines_of(vx_test::read_file(file("proj/p.vxp")));
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0], "BrightTree: p.bright.tree");
        EXPECT_EQ(lines[1], "DarkTree: p.dark.tree");
        EXPECT_EQ(child<QLineEdit>("Dark Tree Name")->text(), qfile("proj/p.dark.tree"));
        for (const char* written : {"p.bright.tree", "p.dark.tree.csv"})
            EXPECT_TRUE(std::filesystem::exists(file("proj/") + written)) << written;
        // Removing the bright tree makes the next case create it afresh. Otherwise the existence
        // check could pass on the first case's file.
        std::filesystem::remove(file("proj/p.bright.tree"));
    }
}

// Write VXP on a disk that takes the first file of the project but not a
// later one.
TEST_F(MainDialogTest, WriteVxpThatFailsLeavesTheOlderProjectWholeOrNothingNew)
{
    std::filesystem::create_directory(file("proj"));
    std::filesystem::create_directory(file("empty"));
    open(square_on_black(), "proj/page.png");
    dialogs().answer(qfile("proj/p.vxp"));
    press("Write VXP");
    delete dialog;
    const auto older = files_below(file("proj"));
    // Eight entries are expected: the page, the project, two trees, two tables and two rules.
    ASSERT_EQ(older.size(), 8u) << "page, project, two trees, two tables, two rules";

    // Many regions of a picture with a long name: tables larger than trees.
    std::vector<rect> squares;
    for (int k = 0; k < 40; ++k)
        squares.push_back({1 + 6 * (k % 8), 1 + 6 * (k / 8), 4, 4, 60 + (37 * k) % 190});
    open(picture(48, 32, squares), std::string(200, 'o') + ".png");
    // Its files under the default names tell their sizes: the first file
    // written fits, the first larger one fails.
    vx_test::printed_by([&] { ASSERT_TRUE(control->writeProject(file("sizes.vxp").c_str())); });
    // The bright tree is written first. With a size limit equal to its size it fits exactly, and
    // the first later file that is larger must fail. For example, if the dark tree is smaller but
    // the bright table larger, failing is ".bright.tree.csv".
    const auto first = std::filesystem::file_size(file("corvella.bright.tree"));
    std::string failing;
    for (const char* later : {".dark.tree", ".bright.tree.csv", ".dark.tree.csv"})
        if (failing.empty() && std::filesystem::file_size(file("corvella") + later) > first)
            failing = later;
    ASSERT_FALSE(failing.empty());
    // "proj" holds an older project that must survive byte for byte, and "empty" must stay empty.
    for (const char* folder : {"proj", "empty"}) {
        // Clearing the requests leaves only this write's pop-ups for the check below.
        dialogs().clear();
        dialogs().answer(qfile(folder + std::string("/p.vxp")));
        dialogs().press("Acknowlege");
        {
            // The limit lasts only for this block, so later reads and writes are not capped.
            const vx_test::FileSizeLimit full(first);
            press("Write VXP");
        }
        std::vector<QString> popUps;
        // Only Exec requests, the modal pop-ups, are collected. Exactly one error is expected,
        // naming the file that did not fit.
        for (const VxDialogRequest& request : dialogs().requests())
            if (request.kind == VxDialogRequest::Exec)
                popUps.push_back(request.title + "\n" + request.labels.join("\n"));
        EXPECT_EQ(popUps, std::vector<QString>{"!!Write Error!!\nMessage from vx_analyse\n"
                                               "Unable to write file\n" +
                                               qfile(folder + std::string("/p")) +
                                               QString::fromStdString(failing)})
            << folder;
        // After a failed write, the editor and the control keep the default rule name, not the
        // project's.
        EXPECT_EQ(child<VxEditDialog>("Bright Rule Edit")->File(), "Bright_Objects.rule");
        EXPECT_EQ(control->brightrulesname(), std::string("Bright_Objects.rule"));
    }
    EXPECT_EQ(files_below(file("proj")), older) << "the same bytes in the same files";
    EXPECT_TRUE(std::filesystem::is_empty(file("empty")));
}

TEST_F(MainDialogTest, ProjectsOfOneWorkingFolderKeepTheirOwnRulesAndATypoReplacesNone)
{
    const auto writeProject = [&](const std::string& stem, const std::string& rule) {
        open(square_on_black(), stem + ".png");
        query(rule);
        dialogs().answer(qfile(stem));
        press("Write VXP");
        // The rule file takes the project's stem, so projects in one folder do not share a rule
        // file.
        EXPECT_EQ(child<VxEditDialog>("Bright Rule Edit")->File(), qfile(stem + ".bright.rule"));
        EXPECT_EQ(control->brightrulesname(), file(stem + ".bright.rule"));
    };
    writeProject("one", square_rule);
    delete dialog;
    const std::string wide = "RULES: TD: area > 500 #RULES\n";
    writeProject("two", wide);
    // Writing "two" in the same folder leaves the rule file of "one" as it was.
    EXPECT_EQ(vx_test::read_file(file("one.bright.rule")), square_rule);
    EXPECT_EQ(vx_test::read_file(file("two.bright.rule")), wide);
    // No dark rule was queried, so the dark rule file is written empty.
    EXPECT_EQ(vx_test::read_file(file("two.dark.rule")), "");

    // A typo stays in the editor; the file keeps the rule that ran.
    const std::string typo = "RULES: TD: area > #RULES\n";
    // The press is queued before the query, so the parse error pop-up gets closed.
    dialogs().press("Acknowlege");
    query(typo);
    EXPECT_TRUE(dialogs().requests().back().labels.join("\n").contains("does not parse"));
    EXPECT_EQ(child<VxEditDialog>("Bright Rule Edit")->findChild<QPlainTextEdit*>()->toPlainText(),
              QString::fromStdString(typo));
    // The file named by the control still holds the last rule that parsed.
    EXPECT_EQ(vx_test::read_file(control->brightrulesname()), wide);
}

}  // namespace
