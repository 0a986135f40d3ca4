/*
 * Tests for vx_analyse_control, which holds an analysis's file names, trees, rules and selections.
 * The controller is built blank, from an image, or by reading a project file in its constructor.
 * The tests take it through writing projects, reading them back, applying bright rules and writing
 * contours and tables. ControlTest adds two helpers to AnalysisTest's picture and file helpers:
 * reload, which reads a project, and applyBright. vx_test::printed_by returns what its call
 * prints, so output can be checked or kept out of the log. Failures show as loaded(),
 * loadFailure() and ruleFailure(), or as pop-ups that dialogs() records and answers with buttons
 * pressed beforehand.
 */
#include <gtest/gtest.h>

#include <malloc.h>
#include <QDir>

#include <cstdio>
#include <string>
#include <vector>

#include "analyse/trees/region_types.h"
#include "gui/analysis/tests/analysis_test_support.h"
#include "gui/foundation/display/qimage_frame.h"
#include "testsupport/full_disk.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/memory_limit.h"

using namespace analysis_test;
using vx_gui_test::dialogs;

namespace {

// The object names for a controller made as a new analysis and for one read from a project; the
// first comes back unchanged from objectName().
constexpr char new_name[] = "vx_analyse_control for new_project_dialog";
constexpr char load_name[] = "vx_analyse_control for load_project_dialog";

// The exact text a new image analysis writes to Attributes.rule when that file is missing; it is
// compared byte for byte, and its length is pinned at 126 characters.
const std::string default_update_rule =
    "DECLS:\n  conv :=  (4 * area * 3.14176) /(pow((left+ahead+right),2.0));\n areafraction := "
    "area / sons;\n#DECLS\nRULES:\nTD:\n#RULES\n";

std::vector<std::string> names_of(const vx_analyse_control& c)
{
    // The nine names in a fixed order: the two trees, result, image, the two rule files, the two
    // contour files and the update rule. Index 4, the bright rule, is the one the round-trip test
    // expects back with its outer blanks removed.
    return {c.openingtreename(),  c.closingtreename(), c.resultname(),
            c.imagename(),        c.brightrulesname(), c.darkrulesname(),
            c.brightresultname(), c.darkresultname(),  c.updaterule()};
}

// The attribute values of the active bright regions, in index order.
std::vector<std::vector<double>> active_values(const vx_analyse_control& c)
{
    std::vector<std::vector<double>> values;
    for (const tregionnode* node : active_nodes(c.opennodelist(), c.onodelistsize())) {
        // Each row starts with the region's label, followed by one number per attribute slot:
        // dvalue plus ivalue, so both fields of the entry count.
        std::vector<double> row{static_cast<double>(node->label)};
        // Runs to capacity, not to a count of filled entries, so every slot of the attribute array
        // is in the row.
        for (int k = 0; k < node->attribs->capacity; ++k)
            row.push_back(node->attribs->entries[k].dvalue + node->attribs->entries[k].ivalue);
        values.push_back(row);
    }
    return values;
}

class ControlTest : public AnalysisTest {
protected:
    // A controller read from the project file, its trace kept from the log.
    std::unique_ptr<vx_analyse_control> reload(const std::string& vxp)
    {
        std::unique_ptr<vx_analyse_control> control;
        vx_test::printed_by([&] {
            // The constructor reads the project itself; a read that fails still yields an object,
            // and its loaded() and loadFailure() report the failure.
            control = std::make_unique<vx_analyse_control>(vxp.c_str(), load_name, 3, nullptr);
        });
        return control;
    }

    static bool applyBright(vx_analyse_control& c)
    {
        bool parsed = false;
        // The result of apply_open_rule is what the tests assert on; whatever it prints is
        // captured and dropped.
        vx_test::printed_by([&] { parsed = c.apply_open_rule(); });
        return parsed;
    }
};

TEST_F(ControlTest, NewAnalysesStartWithTheirDefaultNamesAndState)
{
    // A controller made only from a name: default file names, two scales each way, tree mode 3 as
    // passed, no trees, and a 256-pixel-wide image and display, while imageLoaded() stays false.
    vx_analyse_control empty(new_name, 3, nullptr);
    EXPECT_EQ(names_of(empty),
              (std::vector<std::string>{"corvella.bright.tree", "corvella.dark.tree", "Unnamed.png",
                                        "Unknown.png", "Bright_Objects.rule", "Dark_Objects.rule",
                                        "Unknown.png.bright_object.contours",
                                        "Unknown.png.dark_object.contours", "Attributes.rule"}));
    EXPECT_EQ(empty.objectName(), new_name);
    EXPECT_EQ(empty.oscales(), 2);
    EXPECT_EQ(empty.cscales(), 2);
    EXPECT_EQ(empty.generateTreeMode(), 3);
    EXPECT_EQ(empty.displaymode(), 0);
    EXPECT_EQ(empty.invert(), 0);
    EXPECT_EQ(empty.openingtree(), nullptr);
    EXPECT_EQ(empty.dual_analyse(), nullptr);
    EXPECT_EQ(empty.onodelistsize(), 0);
    EXPECT_EQ(empty.pdisplay()->ImageWidth(), 256);
    EXPECT_EQ(empty.image()->width, 256);
    // A blank controller counts as loaded; in these tests, loading fails only when a project is
    // read.
    EXPECT_TRUE(empty.loaded());
    EXPECT_FALSE(empty.imageLoaded());

    const std::string path = png(square_on_black());
    // From an image: 4 bright and 6 dark scales as given, tree mode 0, a .tiff result name, and
    // contour names built from the image path.
    vx_analyse_control image(path.c_str(), 4, 6, new_name, 0, nullptr);
    EXPECT_EQ(image.resultname(), std::string("Unnamed.tiff"));
    EXPECT_EQ(image.imagename(), path);
    EXPECT_EQ(image.darkresultname(), path + ".dark_object.contours");
    EXPECT_EQ(image.oscales(), 4);
    EXPECT_EQ(image.cscales(), 6);
    EXPECT_EQ(image.generateTreeMode(), 0);
    EXPECT_TRUE(image.imageLoaded());
    EXPECT_EQ(image.image()->width, 24);

    // The image name renames both contour files; a name that would not
    // fit them is refused, other names up to 499 characters are kept.
    EXPECT_TRUE(image.imagename("other.png"));
    EXPECT_EQ(image.brightresultname(), std::string("other.png.bright_object.contours"));
    EXPECT_EQ(image.darkresultname(), std::string("other.png.dark_object.contours"));
    // 480 characters plus ".bright_object.contours" (23) makes 503, which is past the 499 allowed,
    // so the rename is refused and "other.png" stays.
    EXPECT_FALSE(image.imagename(std::string(480, 'i').c_str()));
    EXPECT_EQ(image.imagename(), std::string("other.png"));
    // 499 characters is the longest result name accepted; a 500-character name is refused, and the
    // 499-character name stays.
    EXPECT_TRUE(image.resultname(std::string(499, 'r').c_str()));
    EXPECT_FALSE(image.resultname(std::string(500, 'r').c_str()));
    EXPECT_EQ(std::string(image.resultname()).size(), 499u);
    image.setUpdateRule(QStringLiteral("update rule.rule"));
    EXPECT_EQ(image.updaterule(), std::string("update rule.rule"));
}

TEST_F(ControlTest, ANewImageAnalysisWritesTheDefaultUpdateRuleOnlyWhereNoneIs)
{
    const std::string path = png(square_on_black());
    // Building the controller writes the default rule, because Attributes.rule does not exist, and
    // it says so on its output.
    const std::string written = vx_test::printed_by(
        [&] { vx_analyse_control control(path.c_str(), 2, 2, new_name, 3, nullptr); });
    EXPECT_NE(written.find("Writing Local Attributes\n"), std::string::npos);
    EXPECT_EQ(vx_test::read_file(file("Attributes.rule")), default_update_rule);
    EXPECT_EQ(default_update_rule.size(), 126u);

    // Once a rule file exists, the same construction leaves it as it is and does not print the
    // message.
    write(file("Attributes.rule"), "RULES: TD: #RULES\n");
    const std::string kept = vx_test::printed_by(
        [&] { vx_analyse_control control(path.c_str(), 2, 2, new_name, 3, nullptr); });
    EXPECT_EQ(kept.find("Writing Local Attributes"), std::string::npos);
    EXPECT_EQ(vx_test::read_file(file("Attributes.rule")), "RULES: TD: #RULES\n");
}

TEST_F(ControlTest, ProjectsRoundTripTheirNamesAndQueriesGiveTheSameHitsAfterSaving)
{
    // Its bright tree is two levels deep: file order is not label order.
    auto control = computed(two_blobs());
    // The rule selects the bright regions whose area is strictly between 25 and 40. `before` keeps
    // their labels and values so they can be compared after saving and after reloading.
    write(control->brightrulesname(), "RULES: TD: area > 25 && area < 40 #RULES\n");
    ASSERT_TRUE(applyBright(*control));
    const auto before = active_values(*control);
    ASSERT_FALSE(before.empty());

    QDir().mkpath(qfile("with blanks"));
    // A folder and a file name with blanks, a 499-character result name, and a rule name with
    // outer and inner blanks show how names are stored and read back.
    control->openingtreename(file("with blanks/bright tree").c_str());
    control->resultname(std::string(499, 'r').c_str());
    control->brightrulesname(" keeps inner  blanks ");
    const std::string vxp = file("project.vxp");
    ASSERT_TRUE(control->writeProject(vxp.c_str()));
    // Relative names come back from the project's folder, unless they would
    // not fit then.
    std::vector<std::string> expected = names_of(*control);
    // Relative names are expected back with the project folder in front of them. The exception is
    // a name that would then pass 499 characters, like the result name; it comes back as it was.
    for (std::string& name : expected)
        if (name.front() != '/' && file(name).size() <= 499)
            name = file(name);
    expected[4] = file("keeps inner  blanks");
    // writeProject also writes both trees, each with the RTHR2 header. The dark tree's csv has one
    // line per region.
    EXPECT_EQ(vx_test::read_file(file("with blanks/bright tree")).substr(0, 5), "RTHR2");
    EXPECT_EQ(vx_test::read_file(control->closingtreename()).substr(0, 5), "RTHR2");
    EXPECT_EQ(vx_test::lines_of(vx_test::read_file(file("corvella.dark.tree.csv"))).size(),
              static_cast<size_t>(control->closingtree()->regions));

    // The analysis goes on as before: same labels, selection and values.
    EXPECT_EQ(active_values(*control), before);
    control->brightrulesname("Bright_Objects.rule");
    ASSERT_TRUE(applyBright(*control));
    EXPECT_EQ(active_values(*control), before);

    // Read back: the nine names (blanks round the bright rule go) and trees
    // that give the same number of hits.
    auto loaded = reload(vxp);
    ASSERT_TRUE(loaded->loaded()) << loaded->loadFailure().toStdString();
    EXPECT_EQ(names_of(*loaded), expected);
    EXPECT_EQ(loaded->oscales(), 3);
    loaded->brightrulesname("Bright_Objects.rule");
    ASSERT_TRUE(applyBright(*loaded));
    // Only the count of active bright regions is compared with the original, because the reloaded
    // trees go through the project file.
    EXPECT_EQ(loaded->activeBrightNodes(), control->activeBrightNodes());
}

TEST_F(ControlTest, AnAnalysisTooBigForTheMemoryLeftLoadsNothingAndSaysSo)
{
    if (vx_test::under_sanitizer)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
    // Arrays go back to the system when freed, so that what the computation
    // below held is not left to the load.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A 2048 x 2048 picture with one rectangle and two scales is saved as a project. The
    // controller is dropped before the death test, so the child process does not hold its trees.
    auto control = computed(picture(2048, 2048, {{100, 100, 600, 400, 200}}), 2, "big.png");
    ASSERT_TRUE(control->writeProject(file("big.vxp").c_str()));
    control.reset();
    // EXPECT_EXIT runs the block in a child process with 128 MiB of address space. The child exits
    // 0 only if the load was refused and no bright tree was kept. The failure text it writes to
    // stderr must name the image and give the need in the form stated for vx_measured_trees_need.
    EXPECT_EXIT(
        {
            vx_test::limit_address_space(size_t{128} << 20);
            auto loaded = reload(file("big.vxp"));
            std::fputs(loaded->loadFailure().toStdString().c_str(), stderr);
            std::_Exit(loaded->loaded() || loaded->openingtree() != nullptr ? 1 : 0);
        },
        ::testing::ExitedWithCode(0),
        "^Not enough memory to open the analysis of\n.*big.png:\n"
        "both trees of a 2048 x 2048 image need about 1152 MB with their attributes.$");
}

TEST_F(ControlTest, BadProjectsAndTreesLoadNothingAndEndNothing)
{
    auto control = computed(square_on_black());
    ASSERT_TRUE(control->writeProject(file("good.vxp").c_str()));
    const std::string good = vx_test::read_file(file("good.vxp"));
    // Each bad project must be refused, with a failure that names the project file and no bright
    // tree kept. The cases are an empty file, a misspelt key and an over-long result name; a
    // project that does not exist is also refused.
    const auto refused = [&](const std::string& text) {
        write(file("bad.vxp"), text);
        auto bad = reload(file("bad.vxp"));
        EXPECT_FALSE(bad->loaded()) << text;
        EXPECT_TRUE(bad->loadFailure().contains(qfile("bad.vxp"))) << text;
        EXPECT_EQ(bad->openingtree(), nullptr);
        return bad;
    };
    refused("");
    // "Darkrules" replaces "Darkrule:", which is also 9 characters, so only the key is wrong.
    refused(std::string(good).replace(good.find("Darkrule:"), 9, "Darkrules"));
    // Inserts 500 characters after "Resultname: " (12 characters), so the stored result name is
    // longer than any accepted name.
    refused(std::string(good).insert(good.find("Resultname: ") + 12, std::string(500, 'r')));
    EXPECT_FALSE(reload(file("missing.vxp"))->loaded());

    // Trees that are missing, of another kind or of another image size.
    const auto tree_refused = [&](const std::string& tree) {
        std::string text = good;
        // 18 is the length of "corvella.dark.tree". Only the dark tree's name in the good project
        // changes, and the failure must name the tree that replaced it.
        text.replace(text.find("corvella.dark.tree"), 18, tree);
        write(file("tree.vxp"), text);
        auto bad = reload(file("tree.vxp"));
        EXPECT_FALSE(bad->loaded()) << tree;
        EXPECT_EQ(bad->openingtree(), nullptr);
        EXPECT_EQ(bad->closingtree(), nullptr);
        EXPECT_EQ(bad->dual_analyse(), nullptr);
        EXPECT_TRUE(bad->loadFailure().contains(QString::fromStdString(tree)))
            << bad->loadFailure().toStdString();
    };
    tree_refused("absent.tree");
    // A file that holds only the RTHR2 header and a few words is not a tree.
    write(file("foreign.tree"), "RTHR2 is not enough");
    tree_refused("foreign.tree");
    // A real tree, computed from a different picture, stands for a tree of another image size.
    auto other = computed(two_blobs(), 3, "small.png");
    other->openingtreename("small.tree");
    other->closingtreename("small dark.tree");
    ASSERT_TRUE(other->writeProject(file("small.vxp").c_str()));
    tree_refused("small dark.tree");
}

TEST_F(ControlTest, ProjectNamesThatDoNotOpenAreLookedForBesideTheProject)
{
    QDir().mkpath(qfile("project"));
    // The project is written while its own folder is the current directory, so the names are
    // stored relative. Moving back to the test folder means those names no longer open from there
    // and must be found beside the project.
    ASSERT_TRUE(QDir::setCurrent(qfile("project")));
    auto control = computed(square_on_black());
    ASSERT_TRUE(control->writeProject("moved.vxp"));
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir.path().string())));

    auto loaded = reload(file("project/moved.vxp"));
    ASSERT_TRUE(loaded->loaded()) << loaded->loadFailure().toStdString();
    EXPECT_EQ(loaded->openingtreename(), file("project/corvella.bright.tree"));
    EXPECT_EQ(loaded->updaterule(), file("project/Attributes.rule"));
}

TEST_F(ControlTest, ProjectsAreWrittenWholeOrNotAtAll)
{
    // A blank controller has no trees, so writeProject refuses it with the one pop-up answered
    // beforehand.
    vx_analyse_control empty(new_name, 3, nullptr);
    dialogs().press("Acknowlege");
    EXPECT_FALSE(empty.writeProject(file("empty.vxp").c_str()));

    auto control = computed(square_on_black());
    // With the dark tree in a folder that does not exist, the whole write fails. The pop-up names
    // that tree, and neither the project nor the bright tree is left on disk.
    control->closingtreename(file("no such folder/dark.tree").c_str());
    dialogs().press("Acknowlege");
    EXPECT_FALSE(control->writeProject(file("refused.vxp").c_str()));
    ASSERT_EQ(dialogs().requests().size(), 2u);
    EXPECT_TRUE(dialogs().requests()[1].labels.join("\n").contains("no such folder/dark.tree"));
    EXPECT_FALSE(QFile::exists(qfile("refused.vxp")));
    EXPECT_FALSE(QFile::exists(qfile("corvella.bright.tree")));
    EXPECT_FALSE(QFile::exists(qfile("empty.vxp")));

    // A full disk: the project and a contour file keep their old bytes.
    write(file("square.rule"), "RULES: TD: area > 50 && area < 60 #RULES\n");
    control->brightrulesname(file("square.rule").c_str());
    ASSERT_TRUE(applyBright(*control));
    // Exactly one region is selected, so there are contours to write.
    ASSERT_EQ(control->activeBrightNodes(), 1);
    control->closingtreename(file("dark.tree").c_str());
    control->brightresultname(file("old.contours").c_str());
    write(file("old.vxp"), "old project\n");
    write(file("old.contours"), "0, 1, (2, 3) \n");
    dialogs().clear();
    dialogs().press("Acknowlege");
    dialogs().press("Acknowlege");
    {
        // Room for a project file, not for a tree.
        const vx_test::FileSizeLimit nearlyFull(1000);
        EXPECT_FALSE(control->writeProject(file("old.vxp").c_str()));
    }
    {
        const vx_test::FileSizeLimit full(0);
        // With no file size allowed, writing the contours fails, and the older contour file keeps
        // its bytes.
        EXPECT_FALSE(control->write_bright_result_contours());
    }
    // Two pop-ups; the first, from the project write, names the bright tree, which is the tree
    // that did not fit.
    ASSERT_EQ(dialogs().requests().size(), 2u);
    EXPECT_EQ(dialogs().requests()[0].title, "!!Write Error!!");
    EXPECT_TRUE(dialogs().requests()[0].labels.join("\n").contains("corvella.bright.tree"));
    EXPECT_EQ(vx_test::read_file(file("old.vxp")), "old project\n");
    EXPECT_EQ(vx_test::read_file(file("old.contours")), "0, 1, (2, 3) \n");
}

TEST_F(ControlTest, AnUpdateRuleThatCannotRunLoadsAndComputesNothingAndSaysWhy)
{
    auto control = computed(square_on_black());
    ASSERT_TRUE(control->writeProject(file("p.vxp").c_str()));
    const auto failure = [&](const std::string& rule) {
        // An empty rule means the rule file is deleted. The lambda returns loadFailure from its
        // third line on, after "The update rule" and the rule's path.
        if (rule.empty())
            std::filesystem::remove(file("Attributes.rule"));
        else
            write(file("Attributes.rule"), rule);
        auto loaded = reload(file("p.vxp"));
        EXPECT_FALSE(loaded->loaded());
        EXPECT_EQ(loaded->openingtree(), nullptr);
        EXPECT_TRUE(loaded->loadFailure().startsWith("The update rule\n"));
        EXPECT_TRUE(loaded->loadFailure().section('\n', 1, 1).endsWith("Attributes.rule"));
        return loaded->loadFailure().section('\n', 2).toStdString();
    };
    EXPECT_EQ(failure("DECLS:\n a := 1\n#DECLS\n"),
              "does not parse:\nline 3: syntax error, unexpected DECLSCL, expecting DELIM");
    const std::string fdc = "DECLS: FDC := 2; numfdc := 5; #DECLS\n";
    EXPECT_EQ(failure(fdc),
              "failed while it ran:\n"
              "Dont Mess with the number of FDCs in update fds in symboltable");
    EXPECT_EQ(failure(""), "cannot be read");

    // Computing: a rule that does not parse keeps the trees there are; one
    // whose run fails leaves none.
    write(file("Attributes.rule"), "RULES: TD: #DECLS\n");
    // A rule that does not parse makes compute_scales fail and leaves the bright tree pointer as
    // it was. A rule that parses but fails when run leaves no bright tree.
    region_tree* before = control->openingtree();
    vx_test::printed_by([&] { EXPECT_FALSE(control->compute_scales()); });
    EXPECT_TRUE(control->ruleFailure().contains("does not parse:\nline 1:"));
    EXPECT_EQ(control->openingtree(), before);
    write(file("Attributes.rule"), fdc);
    vx_test::printed_by([&] { EXPECT_FALSE(control->compute_scales()); });
    EXPECT_TRUE(control->ruleFailure().startsWith("The update rule\nAttributes.rule\nfailed"));
    EXPECT_EQ(control->openingtree(), nullptr);
}

TEST_F(ControlTest, ATableOnAFullDiskLeavesTheOlderTableWhole)
{
    const vx_test::SmallDisk disk;
    // SmallDisk mounts a small tmpfs; the test is skipped where that cannot be done.
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Twelve squares, and rows long enough that the table outgrows the page
    // the older one holds.
    std::vector<rect> squares;
    // Twelve 5 x 5 squares of grey 200 at a 10-pixel pitch, two rows of six. The last one starts
    // at (52, 12) and ends before 57 x 17, inside the 62 x 22 picture.
    for (int k = 0; k < 12; ++k)
        squares.push_back({2 + 10 * (k % 6), 2 + 10 * (k / 6), 5, 5, 200});
    auto control = computed(picture(62, 22, squares));
    control->imagename(std::string(400, 'i').c_str());
    write(control->brightrulesname(), "RULES: TD: area < 40 #RULES\n");
    vx_test::printed_by([&] { control->apply_open_rule(); });
    // area < 40 selects at least the twelve 25-pixel squares, so the table has at least twelve
    // rows.
    ASSERT_GE(control->activeBrightNodes(), 12);
    const std::string table = disk.file("objects.csv");
    write(table, "older table\n");
    disk.fill();
    dialogs().press("Acknowlege");
    // The table write fails with a single write-error pop-up, and the older table is left as it
    // was.
    EXPECT_FALSE(control->write_bright_result_table(QString::fromStdString(table)));
    ASSERT_EQ(dialogs().requests().size(), 1u);
    EXPECT_EQ(dialogs().requests().back().title, "!!Write Error!!");
    EXPECT_EQ(vx_test::read_file(table), "older table\n");
}

}  // namespace
