/*
 * Tests how QTVxRepository reads pictures into packed colour words, grey values or 16-bit grey,
 * and how it writes them back as picture files. Writing picks the format from the file's
 * extension, or asks through the scripted dialogs, and may rewrite the caller's name buffer. The
 * last test checks that a repository run skips an image it cannot load. dialogs() is shared by all
 * tests: it holds the queued answers and logs each request, so the tests check that log to prove
 * when nothing asked.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "gui/repository/qtvx_repository.h"
#include "imagecore/files/bg16.h"
#include "imagecore/handles.h"
#include "imagecore/pixels/palette.h"
#include "repository_io_test_support.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/repository_fixture.h"
#include "testsupport/vx_test.h"

using repository_io_test::cancel;
using repository_io_test::choose;
using repository_io_test::first_line;
using repository_io_test::q;
using repository_io_test::question;
using vx_gui_test::dialogs;
using vx_test::printed_by;

namespace {

std::unique_ptr<QTVxRepository> empty_repository()
{
    // Three images of "trees" and "images" with no parent; capturing_stdout swallows what the
    // constructor prints and passes its result on.
    return vx_test::capturing_stdout(
        [] { return std::make_unique<QTVxRepository>(nullptr, 0, "trees", "images", 3); });
}

// A one-row image of these values.
image_handle row_of(const std::vector<int>& values)
{
    // One row, one pixel per value, with the values copied in order into the pixel buffer.
    image_handle img(create_image(static_cast<int>(values.size()), 1, 0));
    std::copy(values.begin(), values.end(), img->pixels);
    return img;
}

// What the repository writes for the values under that name (a buffer of
// 1024 bytes, which it renames), read back; with the printed line.
struct written {
    std::string name;
    std::string printed;
    QImage picture;
};

written write(QTVxRepository& r, const std::string& name, const std::vector<int>& values, bool grey)
{
    char buffer[1024];
    // snprintf cuts longer names at 1023 characters; the refused-name case below stays just under
    // that.
    std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
    image_handle img = row_of(values);
    written w;
    w.printed = printed_by([&] {
        if (grey)
            r.writeImageGrey(buffer, img.get());
        else
            r.writeImage(buffer, img.get());
    });
    w.name = buffer;
    w.picture = QImage(q(w.name));
    return w;
}

}  // namespace

// Each format is read twice, as packed colour and as grey, from the same saved file.
TEST(QTVxRepositoryReading, KeepsColoursAsWordsOrGivesTheirGreyAndNullForWhatNoReaderTakes)
{
    vx_test::TempDir dir;
    auto r = empty_repository();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(77, 77, 77));
    picture.setPixel(1, 0, qRgb(200, 100, 50));
    for (const char* name : {"colour.png", "colour.bmp"}) {
        repository_io_test::save(picture, dir.file(name));
        const vx_image_handle colour(r->ReadImage(dir.file(name).c_str()));
        const vx_image_handle grey(r->ReadImageGrey(dir.file(name).c_str()));
        ASSERT_NE(colour, nullptr) << name;
        ASSERT_NE(grey, nullptr) << name;
        EXPECT_EQ(colour->nscales, 1);
        // qRgb(200, 100, 50) packs with red in the high byte, giving 0xC86432.
        EXPECT_EQ(colour->scales[0].pixels[1], 0xC86432) << name;
        // 77 in every channel packs to 0x4D4D4D; the grey expected below is sqrt((200² + 100² +
        // 50²) / 3) = sqrt(17500) ≈ 132.3.
        EXPECT_EQ(colour->scales[0].pixels[0], 0x4D4D4D) << name;
        // The Euclidean grey of (200, 100, 50); equal channels stay.
        EXPECT_EQ(grey->scales[0].pixels[1], 132) << name;
        EXPECT_EQ(grey->scales[0].pixels[0], 77) << name;
    }

    // A "16BG" file gives its own values.
    image_handle deep = row_of({1000, -3, 40000 & 0x7FFF});
    // The file is written with the library's own writer, which returns 0 on success; 40000 &
    // 0x7FFF is 7232, and only the first two values are checked.
    ASSERT_EQ(write16BitGreyPGM(dir.file("deep.16bg").c_str(), deep.get()), 0);
    const vx_image_handle read16(r->ReadImageGrey(dir.file("deep.16bg").c_str()));
    ASSERT_NE(read16, nullptr);
    EXPECT_EQ(read16->scales[0].kind, IMAGE_GREY16);
    EXPECT_EQ(read16->scales[0].pixels[0], 1000);
    // A negative value comes back unchanged.
    EXPECT_EQ(read16->scales[0].pixels[1], -3);

    vx_test::write_file(dir.file("text.png"), "no picture");
    // A missing file and a text file named .png both give null, and neither raises a dialog.
    EXPECT_EQ(r->ReadImage(dir.file("missing.png").c_str()), nullptr);
    EXPECT_EQ(r->ReadImageGrey(dir.file("text.png").c_str()), nullptr);
    EXPECT_TRUE(dialogs().requests().empty());
}

TEST(QTVxRepositoryReading, SixteenBitGreyPicturesKeepEveryValue)
{
    vx_test::TempDir dir;
    auto r = empty_repository();
    // 256, 300 and 65535 in a binary PGM (most significant byte first), in a
    // grey PNG with alpha, and in a PNG whose channels differ.
    const char pgm[] = "P5\n3 1\n65535\n\1\0\1\x2C\xFF\xFF";
    // The length drops only the closing NUL; std::string(pgm) alone would stop at the first
    // embedded zero byte.
    vx_test::write_file(dir.file("deep.pgm"), std::string(pgm, sizeof pgm - 1));
    // RGBA64 keeps 16 bits per channel, so 300 and 256 stay distinct when saved.
    QImage alpha(3, 1, QImage::Format_RGBA64);
    QImage colour(3, 1, QImage::Format_RGBA64);
    const int values[] = {256, 300, 65535};
    for (int x = 0; x < 3; ++x) {
        const auto v = static_cast<quint16>(values[x]);
        // Equal channels with partial alpha must still read as 16-bit grey.
        alpha.setPixelColor(x, 0, QColor::fromRgba64(v, v, v, 40000));
        colour.setPixelColor(x, 0, QColor::fromRgba64(v, 0, 0));
    }
    repository_io_test::save(alpha, dir.file("alpha.png"));
    repository_io_test::save(colour, dir.file("colour.png"));
    // Both readers must give the same 16-bit values for both files.
    for (const char* name : {"deep.pgm", "alpha.png"})
        for (const bool grey : {false, true}) {
            const vx_image_handle read(grey ? r->ReadImageGrey(dir.file(name).c_str())
                                            : r->ReadImage(dir.file(name).c_str()));
            ASSERT_NE(read, nullptr) << name;
            EXPECT_EQ(read->scales[0].kind, IMAGE_GREY16) << name;
            EXPECT_EQ(std::vector<int>(read->scales[0].pixels, read->scales[0].pixels + 3),
                      std::vector<int>(values, values + 3))
                << name;
        }
    // Colours of 16 bits stay colours, in the display's words.
    const vx_image_handle read(r->ReadImage(dir.file("colour.png").c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->scales[0].kind, IMAGE_GREY16);
    // The third pixel's red of 65535 comes back reduced to 8 bits in the red byte of the word.
    EXPECT_EQ(read->scales[0].pixels[2], 0xFF0000);
}

TEST(QTVxRepositoryWriting, AsksForAFormatOnlyWhenTheExtensionIsNoWritableFormat)
{
    vx_test::TempDir dir;
    auto r = empty_repository();
    // Before any write there is no format.
    EXPECT_STREQ(r->getImageFormat(), "No_Format");

    // A fresh object takes a known extension without asking.
    const written first = write(*r, dir.file("a.png"), {1}, false);
    EXPECT_EQ(first.name, dir.file("a.png"));
    EXPECT_EQ(first_line(first.printed),
              "Writing Labeled Image " + dir.file("a.png") + " with Palette (0)\n");
    EXPECT_FALSE(first.picture.isNull());
    // The first write records the format it used.
    EXPECT_STREQ(r->getImageFormat(), "png");

    // Capitals of the format: no question, the name ends lower-cased.
    const written capitals = write(*r, dir.file("b.PNG"), {1}, true);
    // The extension in the buffer is lower-cased, while the printed line keeps the name as passed.
    EXPECT_EQ(capitals.name, dir.file("b.png"));
    EXPECT_EQ(first_line(capitals.printed),
              "Writing Labeled Image " + dir.file("b.PNG") + " with Palette (0)\n");
    EXPECT_FALSE(capitals.picture.isNull());
    EXPECT_TRUE(dialogs().requests().empty());

    // An unknown extension asks; the choice names the file.
    dialogs().answer(choose("BMP"));
    const written chosen = write(*r, dir.file("c.xyz"), {1}, false);
    // Exactly one question is asked for the unknown extension.
    ASSERT_EQ(dialogs().requests().size(), 1u);
    EXPECT_EQ(dialogs().requests()[0].title, "Repository save formats");
    EXPECT_EQ(question(dialogs().requests()[0]),
              "xyz Unknown image format\nPlease select one of\n");
    EXPECT_EQ(chosen.name, dir.file("c.bmp"));
    EXPECT_FALSE(chosen.picture.isNull());
    EXPECT_STREQ(r->getImageFormat(), "bmp");

    // Without an extension in the file part the format is appended.
    std::filesystem::create_directory(dir.file("dotted.v1"));
    EXPECT_EQ(write(*r, dir.file("d"), {1}, false).name, dir.file("d.bmp"));
    // The dot in the directory name is not taken as an extension, so the format is still appended.
    EXPECT_EQ(write(*r, dir.file("dotted.v1/e"), {1}, false).name, dir.file("dotted.v1/e.bmp"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("dotted.v1/e.bmp")));

    // A name that would not fit the buffer is refused and left as it was.
    const std::string longName = dir.file(std::string(1020 - dir.path().string().size(), 'f'));
    // The name ends a few characters short of the buffer's 1023, so appending ".bmp" would not
    // fit.
    const written refused = write(*r, longName, {1}, false);
    EXPECT_EQ(refused.name, longName);
    EXPECT_NE(refused.printed.find("is longer than 1023 characters"), std::string::npos);
    std::error_code error;
    // The error_code overload keeps exists from throwing on a name the file system refuses.
    EXPECT_FALSE(std::filesystem::exists(longName + ".bmp", error));

    // The explicit question: cancelled it returns null and keeps the format.
    dialogs().clear();
    dialogs().answer(cancel());
    // Without an argument the question names the current format.
    EXPECT_EQ(r->setImageFormat(), nullptr);
    EXPECT_EQ(question(dialogs().requests()[0]), "bmp Active image format\nPlease select one of\n");
    EXPECT_STREQ(r->getImageFormat(), "bmp");
    dialogs().answer(cancel());
    EXPECT_EQ(r->setImageFormat("tga-x"), nullptr);
    EXPECT_STREQ(r->getImageFormat(), "bmp");
    dialogs().answer(choose("PNG"));
    // A chosen format is returned lower-cased.
    EXPECT_STREQ(r->setImageFormat(), "png");
}

TEST(QTVxRepositoryWriting, WritesWordsAsColoursAndGreyValuesThroughTheQueryPalette)
{
    vx_test::TempDir dir;
    auto r = empty_repository();
    const written colours = write(*r, dir.file("colours.png"), {0xC86432, 7}, false);
    EXPECT_EQ(colours.picture.pixel(0, 0), qRgb(200, 100, 50));
    // The word 7 has only its low byte set, which lands in blue.
    EXPECT_EQ(colours.picture.pixel(1, 0), qRgb(0, 0, 7));

    // Without a palette grey values stay grey.
    const written grey = write(*r, dir.file("grey.png"), {77, 255}, true);
    EXPECT_EQ(grey.picture.pixel(0, 0), qRgb(77, 77, 77));
    EXPECT_EQ(grey.picture.pixel(1, 0), qRgb(255, 255, 255));

    // A query run's palette: greys, then a colour per query, whose packed
    // red (the low byte) the display takes for blue.
    r->initQueryImages(nullptr, nullptr, 2, nullptr, dir.path().c_str(), nullptr);
    // The same palette is built here to get the colour expected for value 257, and the buffer is
    // freed once that entry is copied.
    int* expected = initGreyColorScrambledPalette(2 + 256);
    const int label = expected[257];
    std::free(expected);
    const written labels = write(*r, dir.file("labels.png"), {40, 257}, true);
    EXPECT_EQ(first_line(labels.printed),
              "Writing Labeled Image " + dir.file("labels.png") + " with Palette (258)\n");
    EXPECT_EQ(labels.picture.pixel(0, 0), qRgb(40, 40, 40));
    // The entry is unpacked high byte first, as the writer does.
    EXPECT_EQ(labels.picture.pixel(1, 0),
              qRgb((label >> 16) & 255, (label >> 8) & 255, label & 255));
    EXPECT_TRUE(dialogs().requests().empty());
}

TEST(QTVxRepositorySteps, SkipAnImageThatCannotBeLoadedAndReadTheirFileWithoutFormat)
{
    vx_test::repository_dir d(1);
    auto r = d.repository<QTVxRepository>(3, {"img0.pgm", "missing.png"});
    std::string output = printed_by([&] {
        // Each step advances the count by one, also for the image that fails to load.
        r->computeRepositoryInit(3);
        EXPECT_EQ(r->computeRepositoryStep(nullptr, nullptr), 1);
        EXPECT_EQ(r->computeRepositoryStep(nullptr, nullptr), 2);
    });
    EXPECT_NE(output.find("Could not load " + d.images + "//missing.png\n"), std::string::npos);
    // The tree files carry the 3 given to the repository in their names.
    EXPECT_TRUE(std::filesystem::exists(d.trees + "/img0.3.bright.tree"));
    EXPECT_TRUE(std::filesystem::exists(d.trees + "/img0.3.dark.tree"));
    const std::string file = d.dir.file("r.vxr");
    ASSERT_EQ(r->WriteRepository(file.c_str()), 1);
    // The image that could not be loaded is still listed, with dashes for its entries.
    EXPECT_NE(vx_test::read_file(file).find("\nmissing.png,-,-\n"), std::string::npos);

    auto again =
        vx_test::capturing_stdout([&] { return std::make_unique<QTVxRepository>(file.c_str()); });
    EXPECT_EQ(again->NumberOfImages(), 2);
    // A repository read from a file starts with no format; the format is not stored in it.
    EXPECT_STREQ(again->getImageFormat(), "No_Format");
}
