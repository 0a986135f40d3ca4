/*
 * Builds a temporary repository of three synthetic disc pictures and checks the two comparison
 * drivers against ground-truth label images: CompareTreesGroundTruth on the computed bright trees,
 * and CompareImageRegions on regions labelled by hand. disc_image draws both the pictures and
 * their label images from the same disc list, so the expected counts follow from the image index.
 * disc_repository computes and stores the trees before each test, leaving the third picture
 * without ground truth. The tests read the written tables line by line and check the exact text,
 * the progress callbacks, the list of images without ground truth, and the refusal to write over
 * repository files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analyse/files/treeio.h"
#include "analyse/trees/tree_walk.h"
#include "automation/compare/vx_tree_regions_compare.h"
#include "automation/detail/handles.h"
#include "automation/repository/labeled/vx_labeled_repository.h"
#include "imagecore/files/image_loader.h"
#include "imagecore/files/pgm.h"
#include "testsupport/file_repository.h"
#include "testsupport/vx_test.h"

namespace {

// Every picture and label image is 32 by 24 pixels, and pixels are indexed y * kWidth + x.
constexpr int kWidth = 32;
constexpr int kHeight = 24;

// Centre x and y and radius r in pixels.
struct disc {
    int x, y, r;
};

// Image i holds i + 1 flat bright discs on a flat background.
std::vector<disc> discs_of(int i)
{
    // Three discs at fixed places; discs_of cuts the list, so the index i of an image must stay
    // below 3.
    const std::vector<disc> all{{7, 7, 4}, {23, 8, 3}, {12, 17, 3}};
    // Image 0 gets the first disc, image 1 two discs and image 2 all three.
    return {all.begin(), all.begin() + i + 1};
}

// The picture (discs 200 on 40) or the ground truth (disc k labelled k + 1).
image_handle disc_image(int i, bool labels)
{
    // The background is 0 in a label image, which counts as no object, and 40 in a picture.
    image_handle img(create_image(kWidth, kHeight, labels ? 0 : 40));
    const std::vector<disc> discs = discs_of(i);
    for (size_t k = 0; k < discs.size(); ++k)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // A pixel belongs to a disc when its squared distance to the centre is at most r
                // squared. For disc {7, 7, 4}, pixel (11, 7) gives 16 <= 16 and is inside, while
                // (11, 8) gives 17 and is outside.
                const int dx = x - discs[k].x, dy = y - discs[k].y;
                // The discs do not overlap, so each pixel takes at most one label, k + 1.
                if (dx * dx + dy * dy <= discs[k].r * discs[k].r)
                    img->pixels[y * kWidth + x] = labels ? static_cast<int>(k) + 1 : 200;
            }
    return img;
}

// Labels whose repository is loaded through the test reader; the comparison tests pass it the
// repository file.
class FileLabels : public VxLabeledRepository {
public:
    VxRepository* loadRepository(const char* file) override
    {
        return new vx_test::FileRepository(file);
    }
};

// Progress callback: the context must be a std::vector<int>, which gets each image index the
// driver reports.
void record_progress(int i, void* context)
{
    static_cast<std::vector<int>*>(context)->push_back(i);
}

// Three disc pictures with their bright trees; ground truth "<stem>.gt.png"
// for the first two only.
struct disc_repository {
    // Each test gets its own temporary folder, deleted with the fixture, holding the pictures, the
    // trees and the ground truth.
    vx_test::TempDir dir;
    std::string images = dir.file("images"), trees = dir.file("trees"), truth = dir.file("gt");
    std::string vxr = dir.file("discs.vxr");

    disc_repository()
    {
        for (const std::string& d : {images, trees, truth})
            std::filesystem::create_directory(d);
        // Computing prints progress, so the whole setup runs under capture; the lambda returns the
        // write result.
        vx_test::capturing_stdout([&] {
            std::vector<std::string> names;
            std::vector<char*> list;
            for (int i = 0; i < 3; ++i) {
                names.push_back("disc" + std::to_string(i) + ".pgm");
                write_pgm_p5((images + "/" + names.back()).c_str(), disc_image(i, false).get());
                // disc2 is left without ground truth, so every test sees one image that has none.
                if (i < 2)
                    writePNGgrey((truth + "/disc" + std::to_string(i) + ".gt.png").c_str(),
                                 disc_image(i, true).get());
            }
            for (std::string& name : names)
                list.push_back(name.data());
            // Three pictures, the tree folder, then the image folder.
            vx_test::FileRepository r(list.data(), 3, trees.c_str(), images.c_str(), 3);
            // The 6 given here reappears in each tree file name that treeFile builds.
            r.computeRepositoryInit(6);
            // Steps run until computeRepositoryStep returns a negative value, by which point every
            // tree is computed.
            while (r.computeRepositoryStep(nullptr, nullptr) >= 0) {}
            return r.write(vxr.c_str());
        });
    }
    std::string treeFile(int i) const
    {
        // The tables name each tree file by this exact path, the doubled slash included, so it
        // must be built the same way.
        return trees + "//disc" + std::to_string(i) + ".6.bright.tree";
    }
};

}  // namespace

// The fourth argument, 0.5, comes back as the last column of each row; "gt" is the tag of the
// ground-truth files and "cmpres" that of the result images.
TEST(CompareDrivers, TreesAgainstGroundTruthGiveARowPerImage)
{
    disc_repository d;
    vx_test::CapturingRepository r(d.vxr.c_str());
    const std::string table = d.dir.file("trees.csv");
    std::vector<int> steps;
    std::vector<std::string> withoutGroundTruth;
    std::string output;
    const int done = vx_test::capturing_stdout(
        [&] {
            return r.CompareTreesGroundTruth(table.c_str(), 1, d.truth.c_str(), 0.5, "", "gt",
                                             d.dir.file("out").c_str(), "cmpres", &steps,
                                             record_progress, withoutGroundTruth);
        },
        &output);
    EXPECT_EQ(done, 1);
    // Progress reaches the callback once per image, in order, the image without ground truth
    // included.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(output.find("1/3, " + d.truth + "/disc0.gt.png\n"), std::string::npos);
    EXPECT_NE(output.find("Could not read ground truth " + d.truth + "/disc2.gt.png"),
              std::string::npos);
    // The picture name, not its path, is recorded for the image whose ground truth could not be
    // read.
    EXPECT_EQ(withoutGroundTruth, std::vector<std::string>{"disc2.pgm"});
    EXPECT_NE(output.find("No ground truth for 1 of 3 images: disc2.pgm\n"), std::string::npos);

    // Each disc is matched by a bright region a few pixels larger.
    const std::vector<std::string> lines = vx_test::lines_of(vx_test::read_file(table));
    // The header and one row per image, three in all.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "TreeFile; Ground Truth File; Objects GT; Objects Matched; Match Rate; Avg. Quality "
              "matched; Avg. Quality all; Quality Dev");
    for (int i = 0; i < 2; ++i) {
        const std::string front =
            d.treeFile(i) + "; " + d.truth + "/disc" + std::to_string(i) + ".gt.png; ";
        ASSERT_EQ(lines[i + 1].compare(0, front.size(), front), 0) << lines[i + 1];
        int objects = 0, matched = 0;
        double rate = 0, quality = 0, all = 0, t = 0;
        // The format has no space between the two quality fields, because the writer puts none
        // there, as the zero row below shows.
        ASSERT_EQ(std::sscanf(lines[i + 1].c_str() + front.size(), "%d; %d; %lf; %lf;%lf; %lf;",
                              &objects, &matched, &rate, &quality, &all, &t),
                  6);
        // Image i has i + 1 discs, each matched by one region, so the rate is exactly 1.
        EXPECT_EQ(objects, i + 1);
        EXPECT_EQ(matched, i + 1);
        EXPECT_EQ(rate, 1.0);
        EXPECT_GT(quality, 0.0);
        EXPECT_LT(quality, 0.5);
        // Every object is matched, so the mean over all objects equals the mean over the matched
        // ones.
        EXPECT_EQ(all, quality);
        EXPECT_EQ(t, 0.5);
    }
    // An image without ground truth still gets its row, with zero counts and rates.
    EXPECT_EQ(lines[3], d.treeFile(2) + "; " + d.truth +
                            "/disc2.gt.png; 0; 0; 0.000000; 0.000000;0.000000; 0.500000;");

    // The best-match images paint the region of each disc; none for the
    // image without ground truth.
    ASSERT_EQ(r.written.size(), 2u);
    const image* best = r.written.at(d.dir.file("out") + "/disc1.cmpres.png").get();
    // (7, 7) is the centre of the first disc of disc1.pgm.
    EXPECT_EQ(best->pixels[7 * kWidth + 7], 128);
    // (23, 8) is the centre of the second disc; with integer division 127 / 2 is 63, so the
    // expected value is 191.
    EXPECT_EQ(best->pixels[8 * kWidth + 23], 127 / 2 + 128);
    // The last pixel, (31, 23), lies outside every disc and stays 0.
    EXPECT_EQ(best->pixels[kWidth * kHeight - 1], 0);

    // Without a context there is no progress; a bad polarity writes nothing.
    steps.clear();
    vx_test::capturing_stdout([&] {
        // No output folder and a null context: the callback is given but must never be called.
        return r.CompareTreesGroundTruth(table.c_str(), 2, d.truth.c_str(), 0.5, "1", "gt", nullptr,
                                         nullptr, nullptr, record_progress);
    });
    EXPECT_TRUE(steps.empty());
    // Polarity 3 is refused: the driver returns 0 before it creates the table.
    EXPECT_EQ(vx_test::capturing_stdout([&] {
                  return r.CompareTreesGroundTruth(d.dir.file("x.csv").c_str(), 3, "", 0.5, "", "",
                                                   "", "", nullptr, nullptr);
              }),
              0);
    EXPECT_FALSE(std::filesystem::exists(d.dir.file("x.csv")));
}

// Class 1 of each image gets the region best matched to its first disc; image 0 also gets a class
// 2 region wholly off its discs. The rows then count query regions against ground-truth objects.
TEST(CompareDrivers, LabelledRegionsAgainstGroundTruthGiveRowsAndTheirMeans)
{
    disc_repository d;
    FileLabels labels;
    vx_test::capturing_stdout([&] {
        const int modes[] = {1, 1, 1};
        // Three classes, each in mode 1, with the label files under "labels" and the images taken
        // from the disc repository.
        labels.init(3, modes, d.dir.file("labels").c_str(), d.vxr.c_str());
        // Class 1: the first disc of every image. Class 2 of image 0: a
        // region off its disc.
        for (int i = 0; i < 3; ++i) {
            region_tree_handle tree(load_elemset_region_tree(d.treeFile(i).c_str()));
            const image_handle gt = disc_image(i, true);
            // Matches the tree's regions to the labelled objects; NodeMatchObject(0) is the node
            // found for object 0, and its file_index is the region id that setImage takes.
            const VxTreeRegionsCompare compare(tree.get(), gt.get(), nullptr, 0);
            const int disc = compare.NodeMatchObject(0)->file_index;
            // One region in class 1, under the image's own name.
            labels.setImage(i, 1, &disc, 1, labels.getImageName(i));
            if (i > 0)
                continue;
            int off = -1;
            // Searches in preorder for the first non-root region whose every pixel is background
            // in the ground truth.
            walk_preorder(tree->root, [&](tregionnode* n) {
                bool outside = n != tree->root;
                for (int k = 0; k < n->size; ++k)
                    outside = outside && gt->pixels[n->pixels[k]] == 0;
                if (off < 0 && outside)
                    off = n->file_index;
            });
            EXPECT_GE(off, 0);
            // The off-disc region becomes image 0's only class 2 region.
            labels.setImage(i, 1, &off, 2, labels.getImageName(i));
        }
        return 0;
    });
    const std::string table = d.dir.file("labels.csv");
    std::vector<int> steps;
    std::vector<std::string> withoutGroundTruth;
    std::string output;
    EXPECT_EQ(vx_test::capturing_stdout(
                  [&] {
                      // The comparison runs over a class argument of 1, a "gt" tag for the
                      // ground-truth files, the progress vector and the list of images that lack
                      // ground truth.
                      return labels.CompareImageRegions(table.c_str(), d.truth.c_str(), "gt", 1,
                                                        &steps, record_progress,
                                                        withoutGroundTruth);
                  },
                  &output),
              1);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(withoutGroundTruth, std::vector<std::string>{"disc2.pgm"});
    EXPECT_NE(output.find("No ground truth for 1 of 3 images: disc2.pgm\n"), std::string::npos);
    const std::vector<std::string> lines = vx_test::lines_of(vx_test::read_file(table));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "ImageName; GroundTruth; Query in GT; GT Not in Query; Precision; Recall; Query ; GT "
              "in Query; Query not in GT");
    // Image 0: 1 object found, and 1 of its 2 query regions on it, so precision is 0.5 and recall
    // 1.
    EXPECT_EQ(lines[1], "disc0.gt.png; 1; 1; 0; 0.500000; 1.000000; 2; 1; 1 ");
    // Image 1: 1 of its 2 objects found by its only region, so precision is 1 and recall 0.5.
    EXPECT_EQ(lines[2], "disc1.gt.png; 2; 1; 1; 1.000000; 0.500000; 1; 1; 0 ");
    EXPECT_EQ(lines[3], "disc2.gt.png; 0; 0; 0; 0.000000; 0.000000; 0; 0; 0 ");
    // The count columns are sums, but precision and recall are means over all three rows: (0.5 + 1
    // + 0) / 3 and (1 + 0.5 + 0) / 3 are both 0.5, where the sums would give 2/3.
    EXPECT_EQ(lines[4], "Accumulated; 3; 2; 1; 0.500000; 0.500000; 3; 2; 1 ");
}

// With no images, the Accumulated row still appears, and its means print as zeros.
TEST(CompareDrivers, ALabelledRepositoryWithoutImagesAccumulatesZeros)
{
    vx_test::TempDir dir;
    const std::string vxr = dir.file("empty.vxr"), table = dir.file("t.csv");
    FileLabels labels;
    vx_test::capturing_stdout([&] {
        // A repository with no pictures, written just to give the labels a file to load.
        vx_test::FileRepository(nullptr, 0, dir.file("t").c_str(), dir.file("i").c_str(), 3)
            .write(vxr.c_str());
        labels.init(2, nullptr, dir.file("r").c_str(), vxr.c_str());
        // No tag, a class argument of 0, and no progress callback.
        return labels.CompareImageRegions(table.c_str(), dir.file("gt").c_str(), nullptr, 0,
                                          nullptr, nullptr);
    });
    EXPECT_EQ(vx_test::lines_of(vx_test::read_file(table)).back(),
              "Accumulated; 0; 0; 0; 0.000000; 0.000000; 0; 0; 0 ");
}

TEST(CompareDrivers, NeverWriteOverThePicturesOrTheGroundTruthOfTheRepository)
{
    disc_repository d;
    vx_test::CapturingRepository r(d.vxr.c_str());
    std::vector<std::string> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(vx_test::read_file(d.images + "/disc" + std::to_string(i) + ".pgm"));
    const std::string table = d.dir.file("t.csv"), link = d.dir.file("pictures");
    // A link to the pictures lets the test reach them under another path.
    std::filesystem::create_directory_symlink(d.images, link);
    // The tree comparison's result images and table, the labelled one's table.
    auto trees = [&](const std::string& out, const char* outTag, const std::string& csv) {
        std::string printed;
        EXPECT_EQ(vx_test::capturing_stdout(
                      [&] {
                          return r.CompareTreesGroundTruth(csv.c_str(), 1, d.truth.c_str(), 0.5, "",
                                                           "gt", out.c_str(), outTag, nullptr,
                                                           nullptr);
                      },
                      &printed),
                  0);
        return printed;
    };
    // Result images in the picture folder with no tag would take the picture's own name,
    // disc0.pgm.
    EXPECT_EQ(trees(d.images, nullptr, table), "CompareTreesGroundTruth: The result image\n" +
                                                   d.images +
                                                   "/disc0.pgm\nis a picture of the repository.\n");
    // Neither a link nor "." hides a picture.
    EXPECT_EQ(trees(link + "/.", "", table), "CompareTreesGroundTruth: The result image\n" + link +
                                                 "/./disc0.pgm\nis the picture\n" + d.images +
                                                 "/disc0.pgm\nof the repository.\n");
    // The "gt" tag in the truth folder would give the name of the ground truth itself.
    EXPECT_EQ(trees(d.truth, "gt", table),
              "CompareTreesGroundTruth: The result image\n" + d.truth +
                  "/disc0.gt.png\nis the ground truth of disc0.pgm.\n");
    // A table path that passes through the link and ".." names disc1.pgm, so the table too would
    // overwrite a picture.
    const std::string picture = link + "/../images/disc1.pgm";
    EXPECT_NE(trees(d.dir.file("out"), "cmpres", picture)
                  .find("The result table\n" + picture + "\nis the picture\n"),
              std::string::npos);
    FileLabels labels;
    std::string printed;
    EXPECT_EQ(vx_test::capturing_stdout(
                  [&] {
                      labels.init(2, nullptr, d.dir.file("labels").c_str(), d.vxr.c_str());
                      // CompareImageRegions refuses the same table path.
                      return labels.CompareImageRegions(picture.c_str(), d.truth.c_str(), "gt", 0,
                                                        nullptr, nullptr);
                  },
                  &printed),
              0);
    EXPECT_NE(printed.find("CompareImageRegions: The result table\n" + picture), std::string::npos);

    // Nothing was written: no table, no result image, every picture as it was.
    EXPECT_FALSE(std::filesystem::exists(table));
    EXPECT_TRUE(r.written.empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vx_test::read_file(d.images + "/disc" + std::to_string(i) + ".pgm"), pictures[i]);
    // Result images beside the pictures under a tag of their own are fine.
    EXPECT_TRUE(r.comparisonClash(table.c_str(), d.truth.c_str(), "gt", d.images.c_str(), "cmpres")
                    .file.empty());
}

// Label values above 255 must survive the reading of a 16-bit PGM, and a colour image must be
// refused as ground truth.
TEST(CompareDrivers, GroundTruthKeepsLabelsAbove255AndRefusesColours)
{
    disc_repository d;
    vx_test::FileRepository r(d.vxr.c_str());
    const std::string deep = d.dir.file("deep"), table = d.dir.file("t.csv");
    std::filesystem::create_directory(deep);
    // The first disc labelled 256, in a PGM of 16 bits under the image's own
    // name; 256 cut to its low byte would be background.
    const image_handle labels = disc_image(0, true);
    std::string samples;
    for (int p = 0; p < kWidth * kHeight; ++p)
        samples += labels->pixels[p] != 0 ? std::string("\1\0", 2) : std::string(2, '\0');
    // A 16-bit PGM stores each sample in two bytes, most significant first, so each disc pixel
    // reads as 256.
    vx_test::write_file(deep + "/disc0.pgm", "P5\n32 24\n65535\n" + samples);
    // The second image's ground truth in colour: no labels.
    image_handle colour = disc_image(1, true);
    for (int p = 0; p < kWidth * kHeight; ++p)
        colour->pixels[p] = colour->pixels[p] != 0 ? 200 + 100 * 256 : 0;
    vx_test::capturing_stdout(
        [&] { return writePNGRaw((deep + "/disc1.gt.png").c_str(), colour.get()); });

    std::string printed;
    vx_test::capturing_stdout(
        [&] {
            // With no tag, the ground truth of disc0.pgm is looked up under the picture's own
            // name, deep/disc0.pgm.
            return r.CompareTreesGroundTruth(table.c_str(), 1, deep.c_str(), 0.5, "", nullptr,
                                             nullptr, nullptr, nullptr, nullptr);
        },
        &printed);
    // One object matched at a rate of 1.0 shows that label 256 was kept: cut to its low byte it
    // would be 0, which is background.
    EXPECT_NE(vx_test::lines_of(vx_test::read_file(table)).at(1).find("disc0.pgm; 1; 1; 1.0"),
              std::string::npos);
    std::vector<std::string> withoutGroundTruth;
    vx_test::capturing_stdout(
        [&] {
            // With tag "gt", disc0 has no deep/disc0.gt.png, disc1's is in colour and disc2 has
            // none, so each lands in the list.
            return r.CompareTreesGroundTruth(table.c_str(), 1, deep.c_str(), 0.5, "", "gt", nullptr,
                                             nullptr, nullptr, nullptr, withoutGroundTruth);
        },
        &printed);
    EXPECT_NE(printed.find("Ground truth " + deep +
                           "/disc1.gt.png holds colours, not labels: a row of zeros\n"),
              std::string::npos);
    // The colour case is listed with its reason after the name.
    EXPECT_EQ(
        withoutGroundTruth,
        (std::vector<std::string>{"disc0.pgm", "disc1.pgm (colours, not labels)", "disc2.pgm"}));
    EXPECT_NE(vx_test::lines_of(vx_test::read_file(table)).at(2).find("disc1.gt.png; 0; 0; 0.0"),
              std::string::npos);
}
