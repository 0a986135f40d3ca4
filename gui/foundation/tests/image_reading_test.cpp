/*
 * Checks two picture readers. vx_picture_size finds the dimensions from a file's content whatever
 * its extension, and gives an invalid size for text or missing files. vx_read_picture_words
 * returns one word per pixel: colour as 24-bit RGB under kind IMAGE_GREY, 16-bit grey as the
 * stored values under IMAGE_GREY16, or null for a missing file.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "gui/foundation/images/image_loading.h"
#include "imagecore/handles.h"
#include "picture_files.h"
#include "testsupport/vx_test.h"

TEST(ImageReading, TheSizeReadKnowsAPictureByItsContentAndNothingElse)
{
    vx_test::TempDir dir;
    // A PNG under a JPEG name, as a repository may list it.
    EXPECT_EQ(vx_picture_size(picture_files::write_png(dir, "photo.jpg", 5, 3, qRgb(9, 9, 9))),
              QSize(5, 3));
    const std::string notes = dir.file("notes.png");
    vx_test::write_file(notes, "no picture here\n");
    EXPECT_FALSE(vx_picture_size(QString::fromStdString(notes)).isValid());
    EXPECT_FALSE(vx_picture_size(QString::fromStdString(dir.file("missing.png"))).isValid());
}

TEST(ImageReading, TheDisplayWordsOfAFileAreColoursOrKeptGreyValues)
{
    vx_test::TempDir dir;
    QImage colour(2, 1, QImage::Format_ARGB32);
    colour.setPixel(0, 0, qRgba(10, 20, 30, 128));
    colour.setPixel(1, 0, qRgb(255, 0, 1));
    const QString png = QString::fromStdString(dir.file("colour.png"));
    ASSERT_TRUE(colour.save(png, "PNG"));
    const image_handle words(vx_read_picture_words(png));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->kind, IMAGE_GREY);
    // The red, green and blue bytes 10, 20 and 30 are 0x0A, 0x14 and 0x1E, from high to low.
    EXPECT_EQ(words->pixels[0], 0x0A141E);  // alpha left out
    EXPECT_EQ(words->pixels[1], 0xFF0001);

    QImage deep(2, 1, QImage::Format_Grayscale16);
    // Values over 255 are written straight into the scan line, since setPixel takes an
    // 8-bit-per-channel colour.
    reinterpret_cast<quint16*>(deep.scanLine(0))[0] = 300;
    reinterpret_cast<quint16*>(deep.scanLine(0))[1] = 60000;
    const QString grey16 = QString::fromStdString(dir.file("deep.png"));
    ASSERT_TRUE(deep.save(grey16, "PNG"));
    const image_handle values(vx_read_picture_words(grey16));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->kind, IMAGE_GREY16);
    EXPECT_EQ(values->pixels[0], 300);
    EXPECT_EQ(values->pixels[1], 60000);

    QString failure;
    EXPECT_EQ(vx_read_picture_words(QString::fromStdString(dir.file("missing.png")), &failure),
              nullptr);
}
