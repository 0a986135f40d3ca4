/*
 * Tests a labeled repository that labeled_dir builds on a folder of images and a folder of labels.
 * The first test writes a label image and checks each value through a grey palette extended by
 * class colours, with values below 256 as grey levels and values from 256 up as classes. It then
 * checks that reading a written .vxq swaps each labelled image for its label image. The second
 * test drives setImageFormat with cancelled choosers and checks which format is kept.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gui/repository/qtvx_labeled_repository.h"
#include "gui/repository/qtvx_repository.h"
#include "gui/repository/tests/labeled_test_support.h"
#include "imagecore/handles.h"
#include "imagecore/pixels/palette.h"
#include "repository_io_test_support.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/repository_fixture.h"
#include "testsupport/vx_test.h"

using repository_io_test::cancel;
using repository_io_test::first_line;
using repository_io_test::q;
using repository_io_test::question;
using vx_gui_test::dialogs;
using vx_test::capturing_stdout;
using vx_test::printed_by;

namespace {

using labeled_test::labeled_dir;
using labeled_test::shown;

// Counts the pixels whose whole QRgb, alpha included, equals colour; an empty picture gives 0.
int pixels_of(const QImage& picture, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == colour;
    return n;
}

}  // namespace

TEST(QTVxLabeledRepository, WritesLabelImagesThroughTheClassPaletteAndRewritesAReadFile)
{
    labeled_dir l;
    auto labeled = l.labeled(3);
    EXPECT_STREQ(labeled->getImageFormat(), "png");
    EXPECT_NE(dynamic_cast<QTVxRepository*>(labeled->getRepository()), nullptr);
    // The palette has 3 classes + 256 entries, the same count writeImage reports below. Entries
    // 256 and 257 give the shown colours of classes 1 and 2.
    int* palette = initGreyColorScrambledPalette(3 + 256);
    const QRgb class1 = shown(palette[256]);
    const QRgb class2 = shown(palette[257]);
    std::free(palette);

    // Capitals of the format ask nothing; the count is classes + 256.
    char name[1024];
    // The buffer must be writable because writeImage rewrites the extension in place: "x.PNG"
    // becomes "x.png", as checked after the write.
    std::snprintf(name, sizeof name, "%s/x.PNG", l.labels.c_str());
    image_handle img(create_image(3, 1, 10));
    // Pixel 0 keeps grey value 10 and maps to qRgb(10, 10, 10). Pixels 1 and 2 take 256 and 257,
    // the first two entries past the grey levels.
    img->pixels[1] = 256;
    img->pixels[2] = 257;
    EXPECT_EQ(first_line(printed_by([&] { labeled->writeImage(name, img.get()); })),
              "Writing Labeled Image " + l.labels + "/x.PNG with Palette (259)\n");
    EXPECT_EQ(std::string(name), l.labels + "/x.png");
    const QImage picture(q(name));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(10, 10, 10));
    EXPECT_EQ(picture.pixel(1, 0), class1);
    EXPECT_EQ(picture.pixel(2, 0), class2);
    EXPECT_TRUE(dialogs().requests().empty());

    // A ".vxq" with a label of class 1 gets its label image when read.
    const int region = 1;
    // Gives image 0 one region of class 1 and keeps its current image name.
    labeled->setImage(0, 1, &region, 1, labeled->getImageName(0));
    const std::string vxq = l.d.dir.file("l.vxq");
    printed_by([&] { EXPECT_EQ(labeled->write(vxq.c_str()), 1); });
    std::string output;
    // Building from the .vxq prints an Updating line and renames img0.pgm to labeled.img0.pgm.png
    // in the labels folder.
    auto read = capturing_stdout(
        [&] { return std::make_unique<QTVxLabeledRepository>(vxq.c_str()); }, &output);
    const std::string image = l.labels + "/labeled.img0.pgm.png";
    EXPECT_NE(output.find("Updating " + l.d.images + "/img0.pgm to " + image), std::string::npos);
    EXPECT_STREQ(read->getImageName(0), image.c_str());
    EXPECT_GT(pixels_of(QImage(q(image)), class1), 0);
    // The .vxq file itself now names the label image.
    EXPECT_NE(vx_test::read_file(vxq).find(image), std::string::npos);
}

TEST(QTVxLabeledRepository, ACancelledChooserKeepsTheAskedFormatUnlessItIsTooLong)
{
    labeled_dir l;
    auto labeled = l.labeled(2);
    dialogs().answer(cancel());
    // A cancelled chooser keeps the asked format in lower case, while the question quotes it as
    // given.
    EXPECT_STREQ(labeled->setImageFormat("XYZ"), "xyz");
    EXPECT_EQ(question(dialogs().requests()[0]),
              "XYZ Unknown image format\nPlease select one of\n");
    // BMP is known, so no chooser opens and the request count stays at one.
    EXPECT_STREQ(labeled->setImageFormat("BMP"), "bmp");
    EXPECT_EQ(dialogs().requests().size(), 1u);

    dialogs().answer(cancel());
    std::string output;
    // A 16-letter name is refused with a printed message, and bmp stays.
    EXPECT_STREQ(
        capturing_stdout([&] { return labeled->setImageFormat("abcdefghijklmnop"); }, &output),
        "bmp");
    EXPECT_NE(output.find("Could not take the image format abcdefghijklmnop"), std::string::npos);
    dialogs().answer(cancel());
    // With no argument the chooser asks about the active format, and cancelling keeps bmp.
    EXPECT_STREQ(labeled->setImageFormat(), "bmp");
    EXPECT_EQ(question(dialogs().requests()[2]), "bmp Active image format\nPlease select one of\n");
}
