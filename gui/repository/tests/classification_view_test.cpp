/*
 * Drives the classification view of a labelled repository through its menus, class buttons, image
 * frame and Validate button. It checks window titles, printed output, the saved ".vxq" records,
 * the label images and the thumbnail tooltips. The ViewTest fixture supplies the view, open(i) for
 * an image's labelling window, click and trigger for buttons and menu entries, and thumbnail(i)
 * for the image list buttons. Pop-ups and file choosers are answered through dialogs(): presses
 * and answers are registered before the action that raises them, and requests() then lists each
 * dialog shown, in order, with its title, start path and labels. printed_by runs an action and
 * returns what it printed.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analyse/files/treeio.h"
#include "analyse/handles.h"
#include "analyse/trees/regiontree.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/open_work.h"
#include "gui/foundation/thumbnails/vx_display_image_list.h"
#include "gui/repository/qtvx_repository.h"
#include "gui/repository/tests/labeling_test_support.h"
#include "imagecore/pixels/palette.h"
#include "testsupport/stand_in_programs.h"

using namespace labeling_test;
using vx_gui_test::dialogs;
using vx_test::printed_by;
using vx_test::read_file;

namespace {

// Reads the texts of the radio buttons in the view's "Classes" group box, in findChildren order;
// the view must have that group box, since findChild gives null otherwise.
QStringList radio_texts(QWidget* view)
{
    QStringList texts;
    for (QRadioButton* radio :
         view->findChild<QGroupBox*>("Classes")->findChildren<QRadioButton*>())
        texts << radio->text();
    return texts;
}

// The ".vxq" line of image i.
std::string record(const std::string& vxq, int i)
{
    const std::vector<std::string> lines = vx_test::lines_of(read_file(vxq));
    // The record is counted from the end, so the last two lines belong to images 0 and 1: with
    // five lines, image 0 is index 3 and image 1 is index 4. i must be 0 or 1, and a file of fewer
    // than two lines gives an empty string.
    return lines.size() >= 2 ? lines[lines.size() - 2 + static_cast<size_t>(i)] : "";
}

}  // namespace

TEST_F(ViewTest, ShowsItsMenusAndBlocksTheClassesOfTheOtherMode)
{
    EXPECT_EQ(view->windowTitle(), "Classification View:" + q(l.vxr));
    EXPECT_TRUE(vx_work_open()) << "the labelling";
    QStringList entries;
    // Each entry is the action text, a space and its shortcut, as in "Classification Ctrl+W".
    for (QAction* action : view->findChild<QMenu*>("Exports")->actions())
        entries << action->text() + " " + action->shortcut().toString();
    EXPECT_EQ(entries,
              QStringList({"Classification Ctrl+W", "Regions Table Ctrl+T", "RUREVUdU Data Ctrl+H",
                           "C4.5 Training Ctrl+A", "Regions By Class Ctrl+X",
                           "All Regions Ctrl+Shift+X", "ISOSurface Volume Ctrl+S"}));

    // Held by a QPointer so that its deletion, when the same image is opened again later, shows as
    // null.
    QPointer<VxSelectRegionsFromTree> bright = open(0);
    ASSERT_NE(bright, nullptr);
    // The bright view offers Class 1 and shows the other mode's class as "BlockedMode".
    EXPECT_EQ(radio_texts(bright), QStringList({"Class 1", "BlockedMode"}));
    auto* hint = bright->findChild<QLabel*>("Frame Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "Ctrl + right click adds a region to the checked class");
    // Clicking the second, blocked button prints "Class 2" but leaves Class 1 active and its
    // button checked.
    const std::string out = printed_by([&] { bright->findChildren<QRadioButton*>()[1]->click(); });
    EXPECT_EQ(out, "Class 2\n");
    EXPECT_EQ(bright->activeClass(), 1);
    EXPECT_TRUE(bright->findChildren<QRadioButton*>()[0]->isChecked());

    // After the mode switch, opening image 0 again replaces the bright view; the dark view lists
    // the blocked class first and makes Class 2 active and shown in the edit field.
    trigger(*view, "Dark Mode");
    VxSelectRegionsFromTree* dark = open(0);
    EXPECT_TRUE(bright.isNull()) << "a second view of the image replaces the first";
    EXPECT_EQ(radio_texts(dark), QStringList({"BlockedMode", "Class 2"}));
    EXPECT_EQ(dark->activeClass(), 2);
    EXPECT_EQ(dark->findChild<QLineEdit*>("Class Display and Edit")->text(), "Class 2");
}

TEST_F(ViewTest, ValidationsStoreTheSelectedRegionsByImageAndSaveThem)
{
    VxSelectRegionsFromTree* v = open(0);
    const std::string vxq = l.d.dir.file("r.Classified.vxq");
    // Answers are given before the click: the first Validate with no region raises the "For Your
    // Own Good!" pop-up, which is pressed away, and then a file chooser starting at
    // r.Classified.vxq, answered with that path.
    dialogs().press("Acknowlege");
    dialogs().answer(q(vxq));
    printed_by([&] { click(*v, "Validate"); });
    ASSERT_EQ(dialogs().requests().size(), 2u);
    EXPECT_EQ(dialogs().requests()[0].title, "For Your Own Good!");
    EXPECT_EQ(dialogs().requests()[1].startPath, q(vxq));
    const std::string labelImage = l.labels + "/labeled.img0.pgm.png";
    // A record is the label image followed, for each class, by its number, its region count and
    // its region ids: here class 1 and class 2, each with 0 regions.
    EXPECT_EQ(record(vxq, 0), labelImage + ", 1, 0, 2, 0, ");
    EXPECT_TRUE(thumbnail(0)->toolTip().endsWith("Classified with 0 Regions"));

    // Ctrl+right-click on the bright blob at (5, 6); the ".vxq" is now saved
    // without asking.
    QTest::mouseClick(v->findChild<qimage_frame*>(), Qt::RightButton, Qt::ControlModifier,
                      QPoint(5, 6));
    // Clearing the recorded requests lets the next check show that the second Validate saves to
    // the chosen file without any dialog.
    dialogs().clear();
    const std::string out = printed_by([&] { click(*v, "Validate"); });
    EXPECT_TRUE(dialogs().requests().empty());
    const size_t at = out.find("Classified Bright Region ");
    ASSERT_NE(at, std::string::npos) << out;
    // The id follows "Classified Bright Region ", which is 25 characters long; atoi stops at the
    // first non-digit, so "Classified Bright Region 17\n" gives 17.
    const int id = std::atoi(out.c_str() + at + 25);
    // Class 1 now has count 1 followed by that id, while class 2 still has 0.
    EXPECT_EQ(record(vxq, 0), labelImage + ", 1, 1, " + std::to_string(id) + ", 2, 0, ");

    // That region holds the pixel, and only its pixels have the class colour.
    QTVxRepository repository(l.vxr.c_str());
    region_tree_handle tree(load_elemset_region_tree(repository.BrightTreeFilename(0)));
    // The node list is initialised before nodes[] is indexed by the printed id, which must lie in
    // 1..regions.
    rtInitNodelist(tree.get());
    ASSERT_TRUE(id > 0 && id <= tree->regions);
    const tregionnode* region = tree->nodes[id];
    ASSERT_NE(region, nullptr);
    // The class colour is palette entry 256 as shown in the label image; the palette is freed as
    // soon as that one value is read.
    int* palette = initGreyColorScrambledPalette(3 + 256);
    const QRgb colour = labeled_test::shown(palette[256]);
    std::free(palette);
    const QImage label(q(labelImage));
    EXPECT_EQ(label.pixel(5, 6), colour);
    int coloured = 0;
    // Every pixel is either the class colour or grey (equal red, green and blue), and the count of
    // class-coloured pixels must equal the region's size, so no pixel outside the region took the
    // colour.
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            const QRgb pixel = label.pixel(x, y);
            coloured += pixel == colour;
            EXPECT_TRUE(pixel == colour ||
                        (qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)));
        }
    EXPECT_EQ(coloured, region->size);
    EXPECT_TRUE(thumbnail(0)->toolTip().endsWith("Classified with 1 Regions"));

    // After paging, button 0 shows image 1: the labels of image 0 (none now,
    // the view was cleared) are stored all the same, the button keeps its
    // image.
    view->findChild<VxDisplayImageList*>()->showImageListWindow(1);
    printed_by([&] { click(*v, "Validate"); });
    EXPECT_EQ(record(vxq, 0), labelImage + ", 1, 0, 2, 0, ");
    // Button 0 still shows image 1, and its tooltip carries no classification because image 1 was
    // never validated.
    EXPECT_EQ(thumbnail(0)->getImageIndex(), 1);
    EXPECT_FALSE(thumbnail(0)->toolTip().contains("Classified"));
    // Paging back shows that validation's label image and count.
    view->findChild<VxDisplayImageList*>()->showImageListWindow(0);
    // The tooltip begins with the label image path and ends with the region count from the last
    // validation of image 0.
    EXPECT_TRUE(thumbnail(0)->toolTip().startsWith(q(labelImage)));
    EXPECT_TRUE(thumbnail(0)->toolTip().endsWith("Classified with 0 Regions"));
}

TEST_F(ViewTest, AViewClosedWhileTheSaveIsAskedForIsLeftAlone)
{
    QPointer<VxSelectRegionsFromTree> v = open(0);
    // The first pop-up's handler deletes the view while the pop-up is open and then rejects the
    // pop-up; its result is what the view receives.
    dialogs().answer([&](QDialog& hint) {
        delete v.data();
        hint.reject();
        return hint.result();
    });
    // The save chooser that follows gets an empty name.
    dialogs().answer(QString());
    printed_by([&] { click(*v, "Validate"); });
    // The view stays deleted, and image 0's thumbnail still records the validation with 0 regions.
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(thumbnail(0)->toolTip().endsWith("Classified with 0 Regions"));
}

TEST_F(ViewTest, ARenamedClassReachesTheOtherViewsAndTheFile)
{
    VxSelectRegionsFromTree* first = open(0);
    VxSelectRegionsFromTree* second = open(1);
    auto* edit = first->findChild<QLineEdit*>("Class Display and Edit");
    edit->setText("Cells of a longer name than before");
    // Return in the edit field renames the active class, Class 1, and prints the change.
    const std::string out = printed_by([&] { QTest::keyClick(edit, Qt::Key_Return); });
    EXPECT_NE(out.find("Changing Class Class 1 to Class Cells of a longer name than before"),
              std::string::npos);
    EXPECT_EQ(radio_texts(first)[0], "Cells of a longer name than before");

    // Clicking the first class in the other view shows the new name in that view's edit field, so
    // the rename reached it.
    printed_by([&] { second->findChildren<QRadioButton*>()[0]->click(); });
    EXPECT_EQ(second->findChild<QLineEdit*>("Class Display and Edit")->text(),
              "Cells of a longer name than before");
    const std::string vxq = l.d.dir.file("named.vxq");
    dialogs().answer(q(vxq));
    // The Classification export writes each class on its own line as "name, Mode n"; its chooser
    // is answered with named.vxq.
    trigger(*view, "Classification");
    EXPECT_NE(read_file(vxq).find("\nCells of a longer name than before, Mode 1\n"),
              std::string::npos);

    // A file that cannot be written is reported.
    dialogs().answer(q(l.d.dir.file("no/such.vxq")));
    dialogs().press("Acknowlege");
    printed_by([&] { trigger(*view, "Classification"); });
    EXPECT_EQ(dialogs().requests().back().title, "!!Write Error!!");
}

TEST_F(ViewTest, TheRegionsTableGoesUnderTheChosenNameAndAFailedOneIsReported)
{
    const std::string table = l.d.dir.file("regions.csv");
    // Two choosers are answered in order: the first with the fixture's rule file, the second with
    // the table's name.
    dialogs().answer(q(rule));
    dialogs().answer(q(table));
    printed_by([&] { trigger(*view, "Regions Table"); });
    // The table chooser proposes r.Classified.csv beside the repository.
    EXPECT_EQ(dialogs().requests().back().startPath, q(l.d.dir.file("r.Classified.csv")));
    // rfind with position 0 can only match at the start, so this checks that the chosen file
    // begins with the header.
    EXPECT_EQ(read_file(table).rfind("RegionID, Imagename, Classname,", 0), 0u);

    dialogs().answer(q(rule));
    dialogs().answer(q(l.d.dir.file("no/such.csv")));
    dialogs().press("Acknowlege");
    // The same chain runs with a path whose directory does not exist; the write error pop-up is
    // acknowledged.
    trigger(*view, "Regions Table");
    EXPECT_EQ(dialogs().requests().back().title, "!!Write Error!!");
}

TEST_F(ViewTest, C45TrainingRunsTheLearnerOnTheStemAsOneArgument)
{
    // programs records each program run during the test in programs.log, writing the name and each
    // argument on its own line, as the expectation below reads.
    vx_test::stand_in_programs programs;
    // The stem contains a space; the log shows it arrives as a single argument in both the c4.5
    // and c4.5rules calls.
    const std::string stem = l.d.dir.file("my stem");
    dialogs().answer(q(rule));
    dialogs().answer(q(stem));
    // The final pop-up is closed with "Done".
    dialogs().press("Done");
    const std::string out = printed_by([&] { trigger(*view, "C4.5 Training"); });
    // The .names file written under the stem starts with the class list.
    EXPECT_EQ(read_file(stem + ".names").rfind("Class 1,Irrelevant.", 0), 0u);
    EXPECT_EQ(read_file(programs.log), "c4.5\n-f\n" + stem + "\nc4.5rules\n-f\n" + stem + "\n");
    EXPECT_NE(out.find("Calling c4.5 -f " + stem), std::string::npos);
}

TEST_F(ViewTest, RurevuduDataWithAnEmptyFieldAreRefused)
{
    const std::string list = l.d.dir.file("train.hclst");
    // The handler fills only the list name and the training path, clicks "WriteTree.csv" with the
    // other fields empty, then rejects the dialog.
    dialogs().answer([&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("ImageFileListName")->setText(q(list));
        dialog.findChild<QLineEdit*>("TrainingPath")->setText(q(l.labels));
        dialog.findChild<QPushButton*>("WriteTree.csv")->click();
        dialog.reject();
        return dialog.result();
    });
    dialogs().press("Acknowlege");
    trigger(*view, "RUREVUdU Data");
    // The refusal comes as a pop-up titled "RUREVUDU Data", and the list file is never created.
    EXPECT_EQ(dialogs().requests().back().title, "RUREVUDU Data");
    EXPECT_FALSE(std::filesystem::exists(list));
}

TEST_F(ViewTest, AnImageWithoutItsTreeFileOpensNoView)
{
    QTVxRepository repository(l.vxr.c_str());
    // Deleting image 1's bright tree file makes open(1) return null after a single pop-up.
    std::filesystem::remove(repository.BrightTreeFilename(1));
    dialogs().press("Acknowlege");
    EXPECT_EQ(open(1), nullptr);
    EXPECT_EQ(dialogs().requests().at(0).title, "Could not open the image for labelling");
}
