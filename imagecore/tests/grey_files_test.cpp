/*
 * Tests the grey-level file formats: the 16BG format, the binary PGM (P5) reader and writer, the
 * wide P5 parser that also takes two-byte samples, the ASCII P3 writer that colours pixels through
 * a palette, and what each writer does when the disk fills. Files go into a vx_test::TempDir.
 * image_of builds images from literal pixel lists, and bytes builds binary file content. Readers
 * are checked on damaged headers and sizes, and writers on leaving an existing file whole when a
 * write fails.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imagecore/files/bg16.h"
#include "imagecore/files/image_loader.h"
#include "imagecore/files/pgm.h"
#include "imagecore/handles.h"
#include "testsupport/full_disk.h"
#include "testsupport/vx_test.h"

namespace {

// Values fill the raster in order, so callers pass at most width*height of them.
image* image_of(int width, int height, std::initializer_list<int> values)
{
    image* img = create_image(width, height, 0);
    int i = 0;
    for (int v : values)
        img->pixels[i++] = v;
    return img;
}

// static_cast<char> keeps only the low byte, so values such as 0xFF and 0 go in as raw bytes, NUL
// included.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

}  // namespace

TEST(Bg16, WritesExactBytesAndReadsThemBack)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("a.16bg");
    const image_handle img(image_of(2, 1, {-1, 300}));
    ASSERT_EQ(write16BitGreyPGM(path.c_str(), img.get()), 0);
    // After the magic come width and height, four bytes each with the lowest byte first, then two
    // bytes for each pixel, lowest first. So -1 is written as 0xFF 0xFF and 300 as 0x2C 0x01.
    EXPECT_EQ(vx_test::read_file(path),
              "16BG" + bytes({2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0x2C, 0x01}));

    image* back = nullptr;
    ASSERT_EQ(load16BitGreyPGM(path.c_str(), &back), 0);
    // Reading the file back marks the image IMAGE_GREY16 and takes min and max from its pixels.
    EXPECT_EQ(back->kind, IMAGE_GREY16);
    EXPECT_TRUE(compare_images(img.get(), back));
    EXPECT_EQ(back->min, -1);
    EXPECT_EQ(back->max, 300);
    delete_image(back);
}

TEST(Bg16, RefusesDamagedFiles)
{
    vx_test::TempDir dir;
    // A valid header for a 2 by 2 image, which needs 8 pixel bytes; the cut case gives only 6.
    const std::string header = "16BG" + bytes({2, 0, 0, 0, 2, 0, 0, 0});
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"wrong magic", "P5\n2 1\n255\nab"},
        {"empty", ""},
        {"header cut", "16BG" + bytes({2, 0, 0})},
        {"pixels cut", header + bytes({1, 0, 2, 0, 3, 0})},
        {"zero width", "16BG" + bytes({0, 0, 0, 0, 1, 0, 0, 0})},
        {"negative height", "16BG" + bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
        {"overflowing size", "16BG" + bytes({0, 0, 1, 0, 0, 0, 1, 0, 0, 0})},
    };
    // Every case must return 1 and also set the output pointer to null. The sentinel shows that
    // the pointer was overwritten, not left as it was.
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.16bg");
        vx_test::write_file(path, c.content);
        image sentinel{};
        image* img = &sentinel;
        EXPECT_EQ(load16BitGreyPGM(path.c_str(), &img), 1) << c.what;
        EXPECT_EQ(img, nullptr) << c.what;
    }
    // A file that cannot be opened is not an ordinary failure here: it ends the program with exit
    // 10.
    EXPECT_VX_FATAL(
        {
            image* img = nullptr;
            load16BitGreyPGM(dir.file("missing").c_str(), &img);
        },
        10, "Could not open file .*missing\nBAILING OOUT!");
}

TEST(Pgm, P5WriteScalesToFullRangeAndReadsBack)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("a.pgm");
    // -10..10 is stretched to 0..255. 0 maps to 10*255/20 = 127.5, which is truncated to 127.
    const image_handle img(image_of(3, 1, {-10, 0, 10}));
    ASSERT_EQ(write_pgm_p5(path.c_str(), img.get()), 0);
    EXPECT_EQ(vx_test::read_file(path), "P5\n3 1\n255\n" + bytes({0, 127, 255}));

    int* pixels = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(read_pgm_p5(path.c_str(), &pixels, &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 127);
    EXPECT_EQ(pixels[2], 255);
    std::free(pixels);

    // All pixels are 77, so there is no range to stretch, and the writer writes zeros.
    erase_image(img.get(), 77);
    ASSERT_EQ(write_pgm_p5(path.c_str(), img.get()), 0);
    EXPECT_EQ(vx_test::read_file(path), "P5\n3 1\n255\n" + bytes({0, 0, 0}));
}

TEST(Pgm, P5ReaderAcceptsCommentsAndBuildsOneScaleImage)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("c.pgm");
    // Comments after # and tabs between header fields are skipped. Maxval 200 is accepted, and the
    // pixel 200 keeps its value.
    vx_test::write_file(path, "P5 # made by hand\n2\t2 # size\n200\n" + bytes({1, 2, 200, 4}));
    const vx_image_handle v(read_vx_image_pgm_p5(path.c_str()));
    ASSERT_NE(v.get(), nullptr);
    EXPECT_EQ(v->nscales, 1);
    EXPECT_EQ(v->flag, 0);
    EXPECT_EQ(v->width, 2);
    EXPECT_EQ(v->scales[0].height, 2);
    EXPECT_EQ(v->scales[0].pixels[2], 200);
    EXPECT_EQ(v->scales[0].max, 200);
    // A missing file gives null here instead of ending the program.
    EXPECT_EQ(read_vx_image_pgm_p5(dir.file("missing").c_str()), nullptr);
}

TEST(Pgm, P5ReaderEndsOnMalformedFiles)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("bad.pgm");
    auto read = [&](const std::string& content) {
        vx_test::write_file(path, content);
        int* pixels = nullptr;
        int w = 0, h = 0;
        read_pgm_p5(path.c_str(), &pixels, &w, &h);
    };
    // read_pgm_p5 ends with exit 19 for each fault: a P2 header, a maxval above 255, too few pixel
    // bytes, and sizes that are negative, too large for int, zero, or whose product 65536*65536
    // overflows int.
    EXPECT_VX_FATAL(read("P2\n1 1\n255\n1"), 19,
                    "No PGM P5 imagefile.  Cannot read format. Bailing out");
    EXPECT_VX_FATAL(read("P5\n1 1\n65535\n\1\1"), 19, "Only reading 256 Bit images");
    EXPECT_VX_FATAL(read("P5\n4 4\n255\nabc"), 19, "damaged or truncated");
    EXPECT_VX_FATAL(read("P5\n-4 4\n255\nabc"), 19, "damaged or truncated");
    EXPECT_VX_FATAL(read("P5\n99999999999 1\n255\n"), 19, "damaged or truncated");
    EXPECT_VX_FATAL(read("P5\n65536 65536\n255\n"), 19, "damaged or truncated");
    EXPECT_VX_FATAL(read("P5\n0 5\n255\n"), 19, "damaged or truncated");
}

TEST(Pgm, TheWideParserKeepsSixteenBitSamplesWholeAndEightBitOnesAsTheyAre)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("wide.pgm");
    auto parse = [&](const std::string& content, std::vector<int>* values, int* maxval) {
        vx_test::write_file(path, content);
        // parse_pgm_p5_wide takes an open stream, reports a pgm_status instead of ending the
        // program, and also hands back maxval.
        FILE* f = std::fopen(path.c_str(), "rb");
        int* pixels = nullptr;
        int w = 0, h = 0;
        const pgm_status status = parse_pgm_p5_wide(f, &pixels, &w, &h, maxval);
        std::fclose(f);
        if (pixels != nullptr)
            values->assign(pixels, pixels + w * h);
        std::free(pixels);
        return status;
    };
    std::vector<int> values;
    int maxval = 0;
    // Most significant byte first: 256, 300, 65535.
    EXPECT_EQ(parse("P5\n3 1\n65535\n" + bytes({1, 0, 1, 44, 255, 255}), &values, &maxval), PGM_OK);
    EXPECT_EQ(values, (std::vector<int>{256, 300, 65535}));
    EXPECT_EQ(maxval, 65535);
    // With maxval 255 each sample is one byte and keeps its value.
    EXPECT_EQ(parse("P5\n2 1\n255\n" + bytes({7, 255}), &values, &maxval), PGM_OK);
    EXPECT_EQ(values, (std::vector<int>{7, 255}));
    EXPECT_EQ(maxval, 255);
    // Two bytes a sample: three bytes do not hold two pixels.
    EXPECT_EQ(parse("P5\n2 1\n300\n" + bytes({1, 0, 1}), &values, &maxval), PGM_CORRUPT);
    // 65536 does not fit in two bytes, so it is refused as PGM_MAXVAL instead of reading on.
    EXPECT_EQ(parse("P5\n1 1\n65536\n" + bytes({1, 0, 0}), &values, &maxval), PGM_MAXVAL);
}

TEST(Pgm, P3WritesPaletteColoursOnOneLine)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("a.ppm");
    const image_handle img(image_of(2, 1, {1, 0}));
    // Colours pack red in the low byte, then green, then blue, so the second entry prints as 10
    // 200 3. Pixel 1 picks it, pixel 0 picks black, and each triple is followed by a space.
    const int palette[2] = {0, 10 + 200 * 256 + 3 * 65536};
    ASSERT_EQ(write_pgm_p3(path.c_str(), img.get(), palette), 0);
    EXPECT_EQ(vx_test::read_file(path), "P3\n2 1\n255\n10 200 3 0 0 0 ");
}

TEST(ImageWriters, AWriteThatFailsLeavesTheOlderImageWholeAndSaysSo)
{
    vx_test::TempDir dir;
    // Grey noise, which no writer packs into the kilobyte a file may have.
    const image_handle img(create_image(40, 30, 0));
    std::vector<int> palette(256);
    // i * 65793 equals i + i*256 + i*65536, which puts i into all three colour bytes: a grey
    // palette.
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = i * 65793;
    unsigned seed = 12345;
    for (int i = 0; i < 40 * 30; ++i) {
        // A linear congruential step from a fixed seed gives the same noise on every run. Bits 16
        // to 23 become the grey value.
        seed = seed * 1103515245u + 12345u;
        img->pixels[i] = static_cast<int>(seed >> 16 & 255u);
    }
    const std::string older = "an older image that must stay whole";
    struct writer {
        const char* name;
        int failed;  // what the writer returns when the file cannot be written
        std::function<int(const char*)> write;
    };
    const writer writers[] = {
        {"p5.pgm", -1, [&](const char* path) { return write_pgm_p5(path, img.get()); }},
        {"p3.pgm", -1,
         [&](const char* path) { return write_pgm_p3(path, img.get(), palette.data()); }},
        {"grey.16bg", -1, [&](const char* path) { return write16BitGreyPGM(path, img.get()); }},
        {"grey.png", 42, [&](const char* path) { return writePNGgrey(path, img.get()); }},
    };
    for (const writer& w : writers) {
        const std::string path = dir.file(w.name);
        vx_test::write_file(path, older);
        std::string printed;
        int result = 0;
        {
            // The limit lasts only for this inner scope, so reading the file back below is not
            // limited.
            const vx_test::FileSizeLimit full(1024);
            printed = vx_test::printed_by([&] { result = w.write(path.c_str()); });
        }
        EXPECT_EQ(result, w.failed) << w.name;
        EXPECT_NE(printed.find("Could not write file " + path), std::string::npos) << printed;
        // The older text must still be intact, and the directory must hold exactly the four target
        // files. Together these show that a failed write neither changes its target nor leaves a
        // stray file.
        EXPECT_EQ(vx_test::read_file(path), older) << w.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4)
        << "no temporary file is left";
}
