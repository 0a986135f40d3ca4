/*
 * Checks how rule files select regions of a computed controller and what the selection then
 * produces: the active node list, the region label image, the contour and table files, and the
 * dual and region PNG exports. Each test runs in its own directory through AnalysisTest.
 * brightRule writes text to the controller's bright rule file and applies it, so every selection
 * here goes through the file on disk. The last two tests cover a controller without trees and a
 * 16-bit picture, whose display is stretched while its rules read the raw values.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "analyse/display/dual_analyse.h"
#include "gui/analysis/tests/analysis_test_support.h"
#include "gui/foundation/display/qimage_frame.h"
#include "imagecore/handles.h"
#include "testsupport/gui/gui_test.h"

using namespace analysis_test;
using vx_gui_test::dialogs;

namespace {

// Adds two helpers to the fixture: one writes and applies a bright rule, the other reads back an
// image the controller wrote into the test directory.
class SelectionTest : public AnalysisTest {
protected:
    // Writes the bright rule and applies it.
    bool brightRule(vx_analyse_control& control, const std::string& text)
    {
        write(control.brightrulesname(), text);
        bool parsed = false;
        // apply_open_rule reads the file written just above, so the write must come first;
        // printed_by captures what it prints, and only its parse result is kept.
        vx_test::printed_by([&] { parsed = control.apply_open_rule(); });
        return parsed;
    }

    QImage reread(const std::string& name) const { return QImage(qfile(name)); }
};

TEST_F(SelectionTest, RulesSelectTheirHitsAndFaultyRulesKeepTheSelection)
{
    // A 24 x 24 black picture with one 8 x 8 square of grey 200 at (8, 8), computed with 3 scales.
    auto control = computed(square_on_black());
    tregionnode* root = control->openingtree()->root;

    // An empty top-down rule takes every son of the root and nothing else.
    EXPECT_TRUE(brightRule(*control, "RULES: TD: #RULES\n"));
    // active_nodes skips the null entries of the opening node list and keeps index order, so it
    // can be compared with the root's sons in their order.
    const std::vector<tregionnode*> selected =
        active_nodes(control->opennodelist(), control->onodelistsize());
    EXPECT_EQ(selected, sons(root));
    EXPECT_EQ(control->activeBrightNodes(), static_cast<int>(selected.size()));

    // A rule that does not parse, and a missing rule, leave it as it is.
    EXPECT_FALSE(brightRule(*control, "RULES: TD: area > #RULES\n"));
    // The unparsable rule returns false and leaves the list exactly as the empty rule set it.
    EXPECT_EQ(active_nodes(control->opennodelist(), control->onodelistsize()), selected);
    // With the rule file removed, apply_open_rule still returns true and the count stays the same.
    std::remove(control->brightrulesname());
    EXPECT_TRUE(control->apply_open_rule());
    EXPECT_EQ(control->activeBrightNodes(), static_cast<int>(selected.size()));

    // A rule without a hit empties it.
    EXPECT_TRUE(brightRule(*control, "RULES: TD: area > 100000 #RULES\n"));
    EXPECT_EQ(control->activeBrightNodes(), 0);
    EXPECT_EQ(control->activeDarkNodes(), 0);
}

TEST_F(SelectionTest, RegionImagesAndContourFilesFollowTheActiveRegionsInIndexOrder)
{
    auto control = computed(two_blobs());
    // Both blobs have 6 * 6 = 36 pixels, which lies between 25 and 40, so exactly these two are
    // selected.
    ASSERT_TRUE(brightRule(*control, "RULES: TD: area > 25 && area < 40 #RULES\n"));
    const std::vector<tregionnode*> blobs =
        active_nodes(control->opennodelist(), control->onodelistsize());
    ASSERT_EQ(blobs.size(), 2u);

    // The label image gives the k-th active region the value 257 + k; background pixels are 0.
    const image_handle regions(control->bright_regions_image());
    const int width = regions->width;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < blobs[k]->size; ++i)
            EXPECT_EQ(regions->pixels[blobs[k]->pixels[i]], 257 + k);
    // Pixel 0 is the corner (0, 0), and 3 * width + 10 is (10, 3): the one-pixel gap column at the
    // blobs' top row.
    EXPECT_EQ(regions->pixels[0], 0);
    EXPECT_EQ(regions->pixels[3 * width + 10], 0);

    ASSERT_TRUE(control->write_bright_result_contours());
    // The contour file is named after the image with ".bright_object.contours" appended and holds
    // one line per active region.
    const std::vector<std::string> lines = vx_test::lines_of(
        vx_test::read_file(std::string(control->imagename()) + ".bright_object.contours"));
    ASSERT_EQ(lines.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        std::string expected =
            std::to_string(k) + ", " + std::to_string(blobs[k]->contour_size) + ", ";
        for (int i = 0; i < blobs[k]->contour_size; ++i) {
            const int p = blobs[k]->contour[i];
            // Contour entries are flat pixel indices split into x = p % width and y = p / width;
            // for example p = 3 * 22 + 4 = 70 is written as "(4, 3) ".
            expected += "(" + std::to_string(p % width) + ", " + std::to_string(p / width) + ") ";
        }
        EXPECT_EQ(lines[k], expected);
    }

    // The table: its header and one row per active region.
    ASSERT_TRUE(control->write_bright_result_table(qfile("bright.csv")));
    const std::vector<std::string> rows = vx_test::lines_of(vx_test::read_file(file("bright.csv")));
    // One header row plus one row for each of the two active regions.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].rfind("Imagename, RegionID, ", 0), 0u);
    EXPECT_EQ(rows[1].rfind(std::string(control->imagename()) + ", ", 0), 0u);
}

TEST_F(SelectionTest, DualExportsMergeBothPolaritiesAndCloseOnePixelGaps)
{
    auto control = computed(two_blobs());
    ASSERT_TRUE(brightRule(*control, "RULES: TD: area > 25 && area < 40 #RULES\n"));
    ASSERT_EQ(control->activeBrightNodes(), 2);

    // The plain and the closed dual exports are written from the same selection and then compared
    // pixel by pixel.
    ASSERT_TRUE(control->export_dual_regions(qfile("dual.png")));
    ASSERT_TRUE(control->export_dual_closed_regions(qfile("closed.png")));
    const QImage dual = reread("dual.png");
    const QImage closed = reread("closed.png");
    ASSERT_EQ(dual.size(), QSize(22, 12));
    // Inside both blobs, the gap column between them, the background: 254
    // is a colour word, blue 254.
    for (const QImage* img : {&dual, &closed}) {
        EXPECT_EQ(img->pixel(5, 5), qRgb(0, 0, 254));
        EXPECT_EQ(img->pixel(14, 5), qRgb(0, 0, 254));
        EXPECT_EQ(img->pixel(1, 1), qRgb(0, 0, 0));
    }
    // Column 10 is the gap between the blobs: it stays black in the plain export and is filled in
    // the closed one; row 1 lies above the blobs and stays black in both.
    EXPECT_EQ(dual.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_EQ(closed.pixel(10, 5), qRgb(0, 0, 254));
    EXPECT_EQ(closed.pixel(10, 1), qRgb(0, 0, 0));

    // The regions export: grey background, a colour per region.
    ASSERT_TRUE(control->export_bright_result_regions(qfile("regions.png")));
    const QImage regions = reread("regions.png");
    EXPECT_EQ(regions.pixel(1, 1), qRgb(0, 0, 0));
    // The two blobs get different colours, and neither of them is black.
    EXPECT_NE(regions.pixel(5, 5), regions.pixel(14, 5));
    EXPECT_NE(regions.pixel(5, 5), qRgb(0, 0, 0));
}

TEST_F(SelectionTest, WithoutTreesEveryOutputIsEmpty)
{
    // A controller built without a picture, so it has neither an opening nor a closing tree.
    vx_analyse_control control("vx_analyse_control for new_project_dialog", 3, nullptr);
    write(control.brightrulesname(), "RULES: TD: #RULES\n");
    // With no tree to walk, applying a rule still succeeds and selects nothing.
    EXPECT_TRUE(control.apply_open_rule());
    control.clear_open_objects();
    control.clear_close_objects();
    EXPECT_EQ(control.activeBrightNodes(), 0);
    EXPECT_TRUE(control.pdisplay()->toolTip().isEmpty());

    const image_handle regions(control.dark_regions_image());
    // The empty label image is still 256 pixels wide; max 0 means no region was labelled.
    ASSERT_EQ(regions->width, 256);
    EXPECT_EQ(regions->max, 0);
    // A 4 x 4 image created with 9 as its third argument; drawing the bright blobs with no active
    // regions leaves pixel 5 at 0.
    image_handle blobs(create_image(4, 4, 9));
    control.draw_bright_blobs(blobs.get());
    EXPECT_EQ(blobs->pixels[5], 0);

    // Every writer still succeeds without trees: the contour and table files are empty, and the
    // dual export is black at (100, 100).
    ASSERT_TRUE(control.write_dark_result_contours());
    EXPECT_EQ(vx_test::read_file(control.darkresultname()), "");
    ASSERT_TRUE(control.write_dark_result_table(qfile("dark.csv")));
    EXPECT_EQ(vx_test::read_file(file("dark.csv")), "");
    ASSERT_TRUE(control.export_dual_regions(qfile("dual.png")));
    EXPECT_EQ(reread("dual.png").pixel(100, 100), qRgb(0, 0, 0));
}

TEST_F(SelectionTest, SixteenBitImagesShowAStretchedGreyAndQueryTheirOwnValues)
{
    vx_analyse_control control("vx_analyse_control for new_project_dialog", 3, nullptr);
    // The rule named by updaterule is written before any computation, with 2 scales for each tree.
    write(control.updaterule(), "RULES: TD: #RULES\n");
    control.oscales(2);
    control.cscales(2);
    // A 20 x 20 IMAGE_GREY16 picture: created with 100, with an 8 x 8 square of 1100 covering rows
    // and columns 6..13.
    image* deep = create_image(20, 20, 100);
    deep->kind = IMAGE_GREY16;
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
            deep->pixels[y * 20 + x] = 1100;
    control.update_image(deep);
    ASSERT_TRUE(control.compute_scales());

    QWidget window;
    qimage_frame* frame = control.init_display(&window);
    // shown points into the frame's pixel words, which hold the stretched grey: 100 is shown as 0
    // and 1100 as 255.
    const int* shown = frame->get_t_image()->pixels;
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[10 * 20 + 10], 255);

    // The rule sees 1100; the display adds the overlay code to 255.
    control.displaymode(1);
    // meangrey > 1000 matches the square only because the rule reads the raw 1100; the displayed
    // 255 would not pass.
    ASSERT_TRUE(brightRule(control, "RULES: TD: meangrey > 1000 #RULES\n"));
    EXPECT_EQ(control.activeBrightNodes(), 1);
    // In display mode 1 the selected region's pixels carry the overlay code times 256 on top of
    // their grey.
    EXPECT_EQ(shown[10 * 20 + 10], OVERLAY_BRIGHT * 256 + 255);
    EXPECT_EQ(frame->toolTip(), "1 Bright Regions\n0 Dark Regions");

    frame->setDisplayMode(1);
    const QImage screen = vx_gui_test::save_screenshot(*frame, "vx_analyse_control");
    EXPECT_GE(screen.width(), 20);

    // A frame over the output follows it when a computation renews it.
    ASSERT_TRUE(control.compute_scales());
    control.dva_update_output();
    EXPECT_EQ(frame->get_t_image()->pixels[10 * 20 + 10], 255);
}

}  // namespace
