/*
 * Checks the export paths of a labelled repository against regions read back from the region trees
 * that the setup computes. The labeled_setup fixture builds three pictures and computes their
 * trees. In each image it labels two bright leaves as class 1 and one dark leaf as class 2, and it
 * keeps the loaded trees so each test can compare exported pixels, rows and file names with the
 * nodes' own pixel, contour and index lists. CapturingLabels keeps image writes in memory, so
 * label and result images are checked by path without reading files; the last test uses the base
 * writer instead. Standard output is captured around each call that prints, both to keep runs
 * quiet and to match its messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analyse/files/treeio.h"
#include "analyse/trees/regiontree.h"
#include "analyse/trees/tree_walk.h"
#include "automation/detail/handles.h"
#include "automation/repository/labeled/vx_labeled_repository.h"
#include "imagecore/files/analyze.h"
#include "testsupport/repository_fixture.h"
#include "testsupport/stand_in_programs.h"
#include "testsupport/vx_test.h"

namespace {

// Reads images through the test repository and keeps a copy of every image
// it writes.
class CapturingLabels : public VxLabeledRepository {
public:
    // Opens the repository file through the test support reader instead of the base loader,
    // returning a newly allocated test repository.
    VxRepository* loadRepository(const char* file) override
    {
        return new vx_test::FileRepository(file);
    }
    // Copies each written image into written under its full path, replacing an earlier image of
    // the same path, so tests can look up a label or result image by the exact name the export
    // composed.
    void writeImage(char* path, image* img) override
    {
        written[path].reset(create_copy_image(img));
    }
    // Owns the copies; keys are the paths exactly as passed to writeImage.
    std::map<std::string, image_handle> written;
};

// Counts lines ending with end. The size test comes first so that size() - end.size() cannot wrap
// below zero for a short line, and each match adds the boolean as 1.
int count_ending(const std::vector<std::string>& lines, const std::string& end)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.size() >= end.size() &&
             line.compare(line.size() - end.size(), end.size(), end) == 0;
    return n;
}

// Three computed pictures (the third of another size), labelled: class 1
// (bright) holds two leaves of the bright tree, class 2 (dark) one leaf of
// the dark tree.
struct labeled_setup {
    vx_test::repository_dir d{3};
    std::string vxr = d.dir.file("r.vxr");
    std::string update = d.dir.file("update.rule");
    CapturingLabels labels;
    // Trees of each image, kept open so tests can read the labelled nodes' pixels, contours and
    // file indices.
    region_tree_handle bright[3];
    region_tree_handle dark[3];

    labeled_setup()
    {
        // Rewrites the third picture at 30 x 16 before trees are computed, so exports that need
        // one image size leave it out; the volume test shows the other two at 24 x 20.
        vx_test::write_picture(d.images + "/img2.pgm", 2, 30, 16);
        auto r = d.repository(3);
        // The 4 passed here reappears in every tree name, as in img0.4.bright.tree and
        // img0.4.dark.tree.
        vx_test::compute_trees(*r, 4);
        // Setup messages are captured and dropped once labelling is done.
        testing::internal::CaptureStdout();
        r->write(vxr.c_str());
        // Mode per class index: class 0 and class 1 take mode 1, class 2 takes mode 2; class 1 is
        // labelled on bright trees and class 2 on dark ones.
        const int modes[] = {1, 1, 2};
        labels.init(3, modes, d.dir.file("labels").c_str(), vxr.c_str());
        // Class 2 gets its own name while class 1 keeps the default Class 1, so the exports show
        // both a set name and a default one.
        labels.setClassName("dark blobs", 2);
        for (int i = 0; i < 3; ++i) {
            const std::string stem = d.trees + "/img" + std::to_string(i) + ".4.";
            bright[i].reset(load_elemset_region_tree((stem + "bright.tree").c_str()));
            dark[i].reset(load_elemset_region_tree((stem + "dark.tree").c_str()));
            // Two bright leaves go to class 1 and one dark leaf to class 2. setImage takes image,
            // count, ids, class and image name, and the current image name is passed back
            // unchanged.
            const std::vector<int> b = leaves(bright[i].get(), 2);
            const std::vector<int> k = leaves(dark[i].get(), 1);
            labels.setImage(i, 2, b.data(), 1, labels.getImageName(i));
            labels.setImage(i, 1, k.data(), 2, labels.getImageName(i));
        }
        testing::internal::GetCapturedStdout();
        // The update rule file that the training, table and rurevudu exports take as their rule
        // argument.
        vx_test::write_file(update, "DECLS: twice := 2 * area; #DECLS\n");
    }

    // The first leaves of the tree in file-index order: disjoint regions.
    static std::vector<int> leaves(const region_tree* tree, size_t n)
    {
        std::vector<int> ids;
        // Breadth-first order makes the same tree yield the same leading leaf ids each time, so
        // the setup and the tests pick identical regions.
        walk_breadth_first(tree->root, [&ids](tregionnode* node, int) {
            if (is_leaf(node))
                ids.push_back(node->file_index);
        });
        // Fails the test without stopping it when the tree has fewer leaves than asked; resize
        // then keeps only the first n ids.
        EXPECT_GE(ids.size(), n);
        ids.resize(n);
        return ids;
    }
    // The node of that id in the tree.
    static const tregionnode* node(const region_tree* tree, int id)
    {
        const tregionnode* found = nullptr;
        // Visits every node; if an id occurs twice, the last match in preorder wins, and an absent
        // id leaves nullptr.
        walk_preorder(tree->root, [&](tregionnode* n) {
            if (n->file_index == id)
                found = n;
        });
        return found;
    }
    // Returns the k-th labelled region of image i: class 1 reads the bright tree, any other class
    // the dark one. It relies on leaves returning the ids the setup labelled, so k may be 0 or 1
    // for class 1, but only 0 is labelled for class 2.
    const tregionnode* labelled(int i, int cls, int k)
    {
        const region_tree* tree = cls == 1 ? bright[i].get() : dark[i].get();
        return node(tree, leaves(tree, 2)[k]);
    }
};

TEST(LabeledExports, AnalyzeVolumeHoldsOneSliceOfClassGreysPerImageOfTheFirstSize)
{
    labeled_setup s;
    const std::string prefix = s.d.dir.file("volume");
    testing::internal::CaptureStdout();
    // Returns 1 once the volume is written; the 30 x 16 image is reported and left out because the
    // volume takes the 24 x 20 size.
    ASSERT_EQ(s.labels.writeResultANLZVolume(prefix.c_str(), 2.5f, false), 1);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("is 30 x 16, the volume 24 x 20: left out"), std::string::npos);

    // The Analyze 7.5 header is 348 bytes, and parse_analyze_header fills the struct from those
    // raw bytes.
    std::string header = vx_test::read_file(prefix + ".hdr");
    ASSERT_EQ(header.size(), 348u);
    analyze_header h{};
    parse_analyze_header(reinterpret_cast<unsigned char*>(header.data()), &h);
    EXPECT_EQ(h.sizeof_hdr, 348);
    EXPECT_STREQ(h.data_type, "dsr");
    EXPECT_STREQ(h.db_name, "vx_analyse_export");
    EXPECT_EQ(h.extents, 16384);
    EXPECT_EQ(h.regular, 'r');
    // dim[0] counts the used dimensions: 24 x 20 pixels, 2 slices for the two images that fit, and
    // 1 time point.
    const short dims[5] = {4, 24, 20, 2, 1};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(h.dim[k], dims[k]) << k;
    // Bytes 56 to 58 hold the voxel unit, mm followed by a zero byte.
    EXPECT_EQ(header.compare(56, 3, std::string("mm\0", 3)), 0);
    EXPECT_EQ(h.datatype, ANALYZE_UINT8);
    EXPECT_EQ(h.bitpix, 8);
    EXPECT_EQ(h.pixdim[0], 4.0f);
    // The slice spacing passed in, 2.5, lands in pixdim[3].
    EXPECT_EQ(h.pixdim[3], 2.5f);
    EXPECT_EQ(h.funused1, 1.0f);
    EXPECT_EQ(h.glmax, 255);
    EXPECT_EQ(std::string(h.descrip), "By vx_Analyse for VxLabeledRepository.vxq");

    const std::string voxels = vx_test::read_file(prefix + ".img");
    // One byte per voxel: 24 * 20 * 2 = 960 bytes, with slice i starting at i * 480.
    ASSERT_EQ(voxels.size(), 24u * 20u * 2u);
    for (int i = 0; i < 2; ++i) {
        const unsigned char* slice =
            reinterpret_cast<const unsigned char*>(voxels.data()) + i * 24 * 20;
        // Three classes: greys 191 and 254. Bright sons are disjoint, so each
        // keeps its grey unless a dark region lies over it.
        const tregionnode* dark = s.labelled(i, 2, 0);
        // The first labelled dark leaf is class 2, stored as 254.
        EXPECT_EQ(slice[dark->pixels[0]], 254);
        // Pixels under the dark region are skipped for the bright check, since there the dark grey
        // replaces the bright one.
        std::set<int> over(dark->pixels, dark->pixels + dark->size);
        const tregionnode* bright = s.labelled(i, 1, 1);
        for (int k = 0; k < bright->size; ++k) {
            if (over.count(bright->pixels[k]) == 0) {
                EXPECT_EQ(slice[bright->pixels[k]], 191);
            }
        }
    }

    // Every class pixel becomes 255 when binarized; the long description is
    // cut inside its field.
    const std::string long_name = s.d.dir.file(std::string(200, 'v') + ".vxq");
    testing::internal::CaptureStdout();
    // Rewrites the label images and names the labelled repository after the long file, which the
    // header description then quotes.
    s.labels.updateClassifiedImageFiles(long_name.c_str(), "png");
    // The last argument asks for the binarized volume, this time with spacing 1.0.
    ASSERT_EQ(s.labels.writeResultANLZVolume(prefix.c_str(), 1.0f, true), 1);
    testing::internal::GetCapturedStdout();
    header = vx_test::read_file(prefix + ".hdr");
    // The description field spans bytes 148 to 227; its last byte stays a terminator, and byte
    // 228, the first past the field, holds none of the name.
    EXPECT_EQ(header[148 + 79], '\0');
    EXPECT_EQ(header.substr(148, 18), "By vx_Analyse for ");
    EXPECT_NE(header[228], 'v');
    const std::string binary = vx_test::read_file(prefix + ".img");
    for (unsigned char v : binary)
        ASSERT_TRUE(v == 0 || v == 255);
}

TEST(LabeledExports, IsoSurfaceHoldsTheOuterContoursOfOneClass)
{
    labeled_setup s;
    const std::string file = s.d.dir.file("class1.isovol");
    testing::internal::CaptureStdout();
    // Class 1 writes an iso volume from the bright trees, announcing each image's tree as it is
    // processed, for example image 1's bright tree.
    ASSERT_EQ(s.labels.writeIsoSurface(file.c_str(), 1), 1);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Processing Tree 1, " + s.d.trees + "/img1.4.bright.tree\n"),
              std::string::npos);
    const std::string bytes = vx_test::read_file(file);
    // Again 24 x 20 x 2 bytes, the 30 x 16 image being left out.
    ASSERT_EQ(bytes.size(), 24u * 20u * 2u);
    for (int i = 0; i < 2; ++i) {
        std::set<int> contour;
        // The union of both labelled leaves' contour pixels must read 255 and every other pixel 0,
        // so region interiors stay unmarked.
        for (int k = 0; k < 2; ++k) {
            const tregionnode* region = s.labelled(i, 1, k);
            contour.insert(region->contour, region->contour + region->contour_size);
        }
        for (int p = 0; p < 24 * 20; ++p)
            ASSERT_EQ(static_cast<unsigned char>(bytes[i * 24 * 20 + p]),
                      contour.count(p) != 0 ? 255 : 0)
                << "slice " << i << " pixel " << p;
    }
    testing::internal::CaptureStdout();
    // Class 3 does not exist among three classes, and a folder that does not exist cannot take the
    // file; both calls return 0.
    EXPECT_EQ(s.labels.writeIsoSurface(file.c_str(), 3), 0);
    EXPECT_EQ(s.labels.writeIsoSurface(s.d.dir.file("no/such/dir").c_str(), 1), 0);
    testing::internal::GetCapturedStdout();
}

TEST(LabeledExports, C45FilesCarryOnlyTheModesClassesAndTheLearnerGetsTheStemWhole)
{
    labeled_setup s;
    // The stem holds a space and a semicolon. The learner must receive it as a single argument,
    // and no command in it may run.
    const std::string stem = s.d.dir.file("my stem; touch injected");
    const int attributes[] = {3, 13, 12, 99};
    std::string output;
    {
        vx_test::stand_in_programs programs;
        testing::internal::CaptureStdout();
        // Attribute codes 3, 13, 12 and 99 with class 1; the .names file then lists three
        // continuous attributes for them.
        EXPECT_EQ(s.labels.c4_5_training(attributes, 4, 1, stem.c_str(), s.update.c_str()), 1);
        output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(vx_test::read_file(programs.log),
                  "c4.5\n-f\n" + stem + "\nc4.5rules\n-f\n" + stem + "\n");
    }
    EXPECT_NE(output.find("Calling c4.5 -f " + stem + "\n\n"), std::string::npos);
    EXPECT_NE(output.find("Calling c4.5rules -f " + stem + "\n\n"), std::string::npos);
    // Checked both in the test folder and in the working folder, where a shell run of the stem
    // would create the file.
    EXPECT_FALSE(std::filesystem::exists(s.d.dir.file("injected")));
    EXPECT_FALSE(std::filesystem::exists("injected"));

    // Only class 1 and Irrelevant are named; class 2 is absent even though it holds labelled
    // regions.
    EXPECT_EQ(vx_test::read_file(stem + ".names"),
              "Class 1,Irrelevant.\n\narea: continuous.\nvolume: continuous.\n"
              "stddev: continuous.\n");
    const std::vector<std::string> rows = vx_test::lines_of(vx_test::read_file(stem + ".data"));
    // Expects one data row per bright-tree region, less one for each of the three trees, since
    // class 1 uses the mode 1 trees.
    size_t regions = 0;
    for (const region_tree_handle& tree : s.bright)
        regions += static_cast<size_t>(tree->regions) - 1;
    EXPECT_EQ(rows.size(), regions);
    // Six class 1 rows come from two labelled leaves in each of three images.
    EXPECT_EQ(count_ending(rows, ",Class 1"), 6);
    EXPECT_EQ(count_ending(rows, ",dark blobs"), 0);
    // The row for image 0's first labelled leaf starts with its area, the region size, and ends
    // with the class name.
    const tregionnode* labelled = s.labelled(0, 1, 0);
    const std::string area = std::to_string(labelled->size) + ",";
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [&area](const std::string& row) {
                               return row.rfind(area, 0) == 0 &&
                                      row.compare(row.size() - 8, 8, ",Class 1") == 0;
                           }),
              rows.end());

    // Without the learner the files are still written; a failing learner
    // is reported.
    std::filesystem::remove(stem + ".data");
    {
        vx_test::stand_in_programs programs(3);
        std::filesystem::remove(programs.bin.file("c4.5rules"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(s.labels.c4_5_training(attributes, 4, 1, stem.c_str(), s.update.c_str()), 1);
        output = testing::internal::GetCapturedStdout();
    }
    EXPECT_NE(output.find("c4.5 ended with status 3\n"), std::string::npos);
    EXPECT_NE(output.find("Could not run c4.5rules: not found\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(stem + ".data"));
}

TEST(LabeledExports, LabelImagesTablesAndRurevuduListsOfTheLabelledRegions)
{
    labeled_setup s;
    testing::internal::CaptureStdout();
    // Writes one label image per image into the labels folder as labeled.<image name>.png, renames
    // the images in the repository, and rewrites it as labels.vxq.
    s.labels.updateClassifiedImageFiles(s.d.dir.file("labels.vxq").c_str(), "png");
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string label0 = s.d.dir.file("labels") + "/labeled.img0.pgm.png";
    EXPECT_NE(output.find("Updating " + s.d.images + "/img0.pgm to " + label0 + "\n"),
              std::string::npos);
    EXPECT_NE(output.find("Rewrite Labeled Repository as " + s.d.dir.file("labels.vxq")),
              std::string::npos);
    EXPECT_STREQ(s.labels.getImageName(0), label0.c_str());
    // The rewritten image line names the label image and begins with class 1 holding 2 regions.
    EXPECT_NE(vx_test::read_file(s.d.dir.file("labels.vxq")).find("\n" + label0 + ", 1, 2, "),
              std::string::npos);
    const image* label_image = s.labels.written.at(label0).get();
    const tregionnode* dark = s.labelled(0, 2, 0);
    // In the label image the class 2 region reads 257, and class 1 pixels not under it read 256.
    EXPECT_EQ(label_image->pixels[dark->pixels[0]], 257);
    std::set<int> over(dark->pixels, dark->pixels + dark->size);
    const tregionnode* bright = s.labelled(0, 1, 0);
    for (int k = 0; k < bright->size; ++k) {
        if (over.count(bright->pixels[k]) == 0) {
            EXPECT_EQ(label_image->pixels[bright->pixels[k]], 256);
        }
    }

    // Result images of one class are named for the class's tree.
    testing::internal::CaptureStdout();
    // Class 2 result images are named prefix.<tree file name>.png and mark the class's regions
    // 255; a bright pixel reads 255 only where the dark region covers it.
    s.labels.writeResultRegions(s.d.dir.file("dark").c_str(), 2);
    testing::internal::GetCapturedStdout();
    const image* regions =
        s.labels.written.at(s.d.dir.file("dark") + ".img0.4.dark.tree.png").get();
    EXPECT_EQ(regions->pixels[dark->pixels[0]], 255);
    EXPECT_EQ(regions->pixels[bright->pixels[0]], over.count(bright->pixels[0]) != 0 ? 255 : 0);

    const std::string table = s.d.dir.file("classes.csv");
    const int attributes[] = {3, 13};
    testing::internal::CaptureStdout();
    // A class 1 table without an attribute list has two header lines, then one row per labelled
    // region (6 here), each starting with region id, tree file and class name.
    s.labels.exportClassifiedTable(table.c_str(), s.update.c_str(), 1);
    std::vector<std::string> rows = vx_test::lines_of(vx_test::read_file(table));
    ASSERT_EQ(rows.size(), 2u + 6u);
    EXPECT_EQ(rows[0].rfind("RegionID, Imagename, Classname,age; ahead; ", 0), 0u);
    EXPECT_EQ(rows[1], " ");
    EXPECT_EQ(rows[2].rfind(std::to_string(bright->file_index) + ", " + s.d.trees +
                                "/img0.4.bright.tree, Class 1,",
                            0),
              0u);
    // Class 2 with attributes 3 and 13 gives area and volume columns and three dark rows, one per
    // image, with the area equal to the region size.
    s.labels.exportClassifiedTable(table.c_str(), s.update.c_str(), 2, 2, attributes);
    rows = vx_test::lines_of(vx_test::read_file(table));
    ASSERT_EQ(rows.size(), 2u + 3u);
    EXPECT_EQ(rows[0], "RegionID, Imagename, Classname,area,volume");
    EXPECT_EQ(rows[2].rfind(std::to_string(dark->file_index) + ", " + s.d.trees +
                                "/img0.4.dark.tree, dark blobs," + std::to_string(dark->size) + ",",
                            0),
              0u);

    // Selects the images labelled in class 2, then narrows the selection to image 1 only, so the
    // training list names one file.
    s.labels.selectLabeledImages(2);
    s.labels.unselectAllImages();
    s.labels.addSelectedImage(1);
    const std::string list = s.d.dir.file("train.hclst");
    // Passes one attribute, the test folder for results and class 2; the list file holds each csv
    // name relative to that folder.
    EXPECT_EQ(s.labels.rurevudu_training(attributes, 1, s.d.dir.path().c_str(), list.c_str(),
                                         s.update.c_str(), 2),
              1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vx_test::read_file(list), "img1.4.dark.rurevudu.csv\n");
    rows = vx_test::lines_of(vx_test::read_file(s.d.dir.file("img1.4.dark.rurevudu.csv")));
    // A header plus one row per dark-tree region less one, the same count as the C4.5 data rows.
    ASSERT_EQ(rows.size(), static_cast<size_t>(s.dark[1]->regions));
    EXPECT_EQ(rows[0], "Classlabel,RegionID,TFatherID,TSonID,NumAttr,area");
    const tregionnode* in_class = s.labelled(1, 2, 0);
    // A labelled leaf's row holds class label 1, its id, its father's id, son -1, one attribute,
    // and its area.
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "1," + std::to_string(in_class->file_index) + "," +
                            std::to_string(in_class->father->file_index) + ",-1,1," +
                            std::to_string(in_class->size)),
              rows.end());
}

TEST(LabeledExports, BaseWriterAddsPgmToANewNameAndWritesThroughThePalette)
{
    labeled_setup s;
    // Overrides only loadRepository, so writeImage here is the base writer.
    struct PlainLabels : VxLabeledRepository {
        VxRepository* loadRepository(const char* file) override
        {
            return new vx_test::FileRepository(file);
        }
    } plain;
    testing::internal::CaptureStdout();
    // Reuses the capturing repository's class modes.
    plain.init(3, s.labels.getModes(), s.d.dir.file("labels").c_str(), s.vxr.c_str());
    plain.writeResultContours(s.d.dir.file("contours").c_str());
    char name[1024] = "";
    std::snprintf(name, sizeof name, "%s", s.d.dir.file("plain").c_str());
    image_handle img(create_image(4, 3, 258));
    // The name has no suffix, so .pgm is added for the file while the caller's buffer keeps the
    // plain name.
    plain.writeImage(name, img.get());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(name, s.d.dir.file("plain").c_str());
    EXPECT_NE(output.find("Filename " + s.d.dir.file("plain") + ".pgm\n"), std::string::npos);
    // The file begins with P3, the plain-text colour form of the PNM formats, as the values are
    // written through the palette.
    EXPECT_EQ(vx_test::read_file(s.d.dir.file("plain.pgm")).rfind("P3", 0), 0u);
    // Contour images are named prefix.<image name>.png, and the base writer appends .pgm to that
    // name as well.
    EXPECT_TRUE(std::filesystem::exists(s.d.dir.file("contours.img1.pgm.png.pgm")));
}

}  // namespace
