/*
 * Reads binary PGM ("P5") greyscale files and writes "P5" and text "P3" files. Every reader goes
 * through parse_p5, which reads the header with read_pgm_p5_header and then the pixels into a
 * malloc'd int array; parse_pgm_p5 accepts a maxval up to 255 and parse_pgm_p5_wide up to 65535.
 * read_pgm_p5 and read_vx_image_pgm_p5 end the program on a bad file, while read_wide_pgm returns
 * null for anything but a 16-bit P5. The writers go through checked_file, so a failed write leaves
 * the older file as it was, and they write the header in the C locale.
 */
#include "imagecore/files/pgm.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "imagecore/c_locale.h"
#include "imagecore/fatal.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/files/vxfileio.h"
#include "imagecore/files/vxfopen.h"
#include "imagecore/report.h"

namespace {

// The blanks of the C locale, tested without a locale lookup.
bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads one unsigned decimal header number after blanks and '#' comments;
// -1 when there is none or it does not fit an int.
long read_header_number(FILE* f)
{
    int c = std::fgetc(f);
    // Blanks and comments may alternate any number of times; a comment runs to the end of its
    // line, and the character that ends it is skipped by the next read.
    while (is_space(c) || c == '#') {
        if (c == '#')
            while (c != '\n' && c != '\r' && c != EOF)
                c = std::fgetc(f);
        c = std::fgetc(f);
    }
    // A sign or any other character where a number should start makes the header unreadable.
    if (c < '0' || c > '9')
        return -1;
    long value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        // Checked after each digit, so a number is refused as soon as it passes INT_MAX, e.g.
        // 2147483648 at its tenth digit.
        if (value > INT_MAX)
            return -1;
        c = std::fgetc(f);
    }
    // Exactly one blank ends the last number before the pixel bytes.
    return is_space(c) ? value : -1;
}

bool write_header(checked_file& out, const char* magic, const image* img)
{
    CLocaleScope c_numbers;
    // fprintf gives a negative count on failure, which record keeps as the file's first failure; a
    // file that did not open gives false without writing.
    return out.is_open() && out.record(std::fprintf(out.stream(), "%s\n%d %d\n255\n", magic,
                                                    img->width, img->height) > 0);
}

// The header of a binary PGM stream ("P5", width, height, maxval); the
// stream is left at the first pixel byte.
pgm_status read_pgm_p5_header(FILE* f, int* width, int* height, int* maxval)
{
    char magic[2];
    // The magic must be the first two bytes, with nothing before them.
    if (std::fread(magic, 1, 2, f) != 2 || magic[0] != 'P' || magic[1] != '5')
        return PGM_NOT_P5;
    const long w = read_header_number(f);
    const long h = read_header_number(f);
    const long top = read_header_number(f);
    // Any of the three numbers missing, malformed or too large gives PGM_CORRUPT; zero values pass
    // here and are refused by parse_p5.
    if (w < 0 || h < 0 || top < 0)
        return PGM_CORRUPT;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    *maxval = static_cast<int>(top);
    return PGM_OK;
}

// Header and pixels of a "P5" stream whose maxval is at most `largest`;
// samples above 255 take two bytes, the most significant first.
pgm_status parse_p5(FILE* f, int largest, int** pixels, int* width, int* height, int* maxval)
{
    *pixels = nullptr;
    int w = 0;
    int h = 0;
    int top = 0;
    const pgm_status header = read_pgm_p5_header(f, &w, &h, &top);
    if (header != PGM_OK)
        return header;
    // Checked before the size, so a 16-bit file read by the 8-bit reader reports PGM_MAXVAL rather
    // than corruption.
    if (top > largest)
        return PGM_MAXVAL;
    const long n = vx_pixel_count(w, h);
    // Maxval 1000 gives two bytes per sample, maxval 255 one.
    const long bytes = top > 255 ? 2 : 1;
    const long remaining = vx_remaining_bytes(f);
    // Dividing the remaining bytes rather than multiplying the count cannot overflow: a 4 by 3
    // image with two-byte samples needs 24 bytes, and 23 remaining gives 11 < 12, so PGM_CORRUPT.
    // A negative count is refused as well.
    if (w == 0 || h == 0 || top == 0 || n < 0 || remaining / bytes < n)
        return PGM_CORRUPT;

    auto* data = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(n)));
    if (data == nullptr)
        vx_out_of_memory(exit_code::out_of_memory, "Cannot alloc PGM pixel array of %ld pixels\n",
                         n);
    const size_t count = static_cast<size_t>(n);
    // A short read frees the array and leaves *pixels null.
    if ((bytes == 1 ? read_1_byte_ints(f, data, count) : read_2_byte_ints(f, data, count)) !=
        count) {
        std::free(data);
        return PGM_CORRUPT;
    }
    // Exchanges the two bytes of each value as read, e.g. 0x3412 becomes 0x1234, so a sample
    // stored most significant byte first comes out whole.
    if (bytes == 2)
        for (size_t p = 0; p < count; ++p)
            data[p] = (data[p] & 0xff) << 8 | data[p] >> 8;
    *pixels = data;
    *width = w;
    *height = h;
    *maxval = top;
    return PGM_OK;
}

}  // namespace

pgm_status parse_pgm_p5(FILE* f, int** pixels, int* width, int* height)
{
    int maxval = 0;
    // The maxval is read but not passed on; the limit of 255 refuses 16-bit files with PGM_MAXVAL.
    return parse_p5(f, 255, pixels, width, height, &maxval);
}

pgm_status parse_pgm_p5_wide(FILE* f, int** pixels, int* width, int* height, int* maxval)
{
    // Accepts every maxval a P5 header may hold, up to 65535, and reports it.
    return parse_p5(f, 65535, pixels, width, height, maxval);
}

int read_pgm_p5(const char* path, int** pixels, int* width, int* height)
{
    *pixels = nullptr;
    // A file that cannot be opened is the only case that returns -1.
    FILE* f = vxfopen(path, "rb");
    if (f == nullptr)
        return -1;
    const pgm_status status = parse_pgm_p5(f, pixels, width, height);
    std::fclose(f);
    // Each status other than PGM_OK ends in vx_fatal with its own message; only a damaged file
    // names its path.
    switch (status) {
    case PGM_OK: return 0;
    case PGM_NOT_P5:
        vx_fatal(exit_code::pgm_unreadable,
                 "No PGM P5 imagefile.  Cannot read format. Bailing out");
    case PGM_MAXVAL: vx_fatal(exit_code::pgm_unreadable, "Only reading 256 Bit images");
    case PGM_CORRUPT: break;
    }
    vx_fatal(exit_code::pgm_unreadable, "PGM P5 imagefile %s is damaged or truncated. Bailing out",
             path);
}

vx_image* read_vx_image_pgm_p5(const char* path)
{
    int* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (read_pgm_p5(path, &pixels, &width, &height) != 0)
        return nullptr;
    // calloc leaves every field of both records zero before those below are set.
    auto* v = static_cast<vx_image*>(std::calloc(1, sizeof(vx_image)));
    auto* scale = static_cast<image*>(std::calloc(1, sizeof(image)));
    if (v == nullptr || scale == nullptr)
        vx_out_of_memory(exit_code::out_of_memory, "Cannot alloc Vx Image struct");
    init_image(scale);
    scale->width = width;
    scale->height = height;
    // The array read above now belongs to the single scale.
    scale->pixels = pixels;
    scale->connect = -1;
    scale->kind = IMAGE_GREY;
    set_nb_offsets(scale->nb_offsets, width);
    update_image_struct(scale);
    v->nscales = 1;
    v->flag = 0;
    v->width = width;
    v->height = height;
    v->scales = scale;
    return v;
}

image* read_wide_pgm(const char* path)
{
    // Opened quietly: most files asked about are no such PGM, and the
    // callers read them otherwise.
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr)
        return nullptr;
    int width = 0;
    int height = 0;
    int maxval = 0;
    int* pixels = nullptr;
    // Only a header with a maxval above 255 is read further; any other file leaves pixels null,
    // and the function returns null.
    if (read_pgm_p5_header(f, &width, &height, &maxval) == PGM_OK && maxval > 255) {
        // parse_pgm_p5_wide reads the header again from the magic, so the stream goes back to its
        // start.
        std::rewind(f);
        parse_pgm_p5_wide(f, &pixels, &width, &height, &maxval);
    }
    std::fclose(f);
    if (pixels == nullptr)
        return nullptr;
    // The pixels are copied into the image's own array, and the array that was read is freed.
    image* img = create_image(width, height, 0);
    std::copy(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height),
              img->pixels);
    std::free(pixels);
    img->kind = IMAGE_GREY16;
    update_image_struct(img);
    return img;
}

int write_pgm_p5(const char* path, const image* img)
{
    const size_t n = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
    // The range is taken from the pixels themselves: a stale min/max in the
    // record would push bytes outside 0..255.
    int lo = n > 0 ? img->pixels[0] : 0;
    // Both start from the first pixel, and an empty image gives 0 and 0.
    int hi = lo;
    for (size_t i = 1; i < n; ++i) {
        lo = img->pixels[i] < lo ? img->pixels[i] : lo;
        hi = img->pixels[i] > hi ? img->pixels[i] : hi;
    }
    // Maps lo to 0 and hi to 255: lo 10 and hi 265 give scale 1.0, so pixel 138 becomes 128; a
    // flat image gets scale 0 and every byte 0.
    const double scale = hi == lo ? 0.0 : 255.0 / (static_cast<double>(hi) - lo);
    vx_report("Export pgm Image %s, Min %d, Max %d, Scale %f\n", path, lo, hi, scale);
    checked_file out(path, "wb");
    bool ok = write_header(out, "P5", img);
    unsigned char buf[4096];
    // The loop stops at the first failed write; close then reports it and the older file stays.
    for (size_t done = 0; ok && done < n;) {
        const size_t m = n - done < sizeof buf ? n - done : sizeof buf;
        for (size_t i = 0; i < m; ++i)
            buf[i] = static_cast<unsigned char>((static_cast<double>(img->pixels[done + i]) - lo) *
                                                scale);
        ok = out.write(buf, m);
        done += m;
    }
    // 0 only when every write, the close and the rename succeeded.
    return out.close() ? 0 : -1;
}

int write_pgm_p3(const char* path, const image* img, const int* palette)
{
    checked_file out(path, "wb");
    bool ok = write_header(out, "P3", img);
    const size_t n = static_cast<size_t>(img->width) * static_cast<size_t>(img->height);
    // Each pixel takes at most 12 characters ("255 255 255 ").
    char buf[4096];
    size_t used = 0;
    for (size_t i = 0; ok && i < n; ++i) {
        // Each pixel is an index into the palette, whose low three bytes give the three numbers,
        // lowest byte first.
        const auto colour = static_cast<unsigned>(palette[img->pixels[i]]);
        for (int shift = 0; shift < 24; shift += 8) {
            const unsigned byte = (colour >> shift) & 255u;
            // Digits are written without leading zeros: 7 gives "7 ", 42 gives "42 ", 200 gives
            // "200 ".
            if (byte >= 100)
                buf[used++] = static_cast<char>('0' + byte / 100);
            if (byte >= 10)
                buf[used++] = static_cast<char>('0' + byte / 10 % 10);
            buf[used++] = static_cast<char>('0' + byte % 10);
            buf[used++] = ' ';
        }
        // The buffer is written once it holds more than 4084 characters, so the next pixel's 12 at
        // most still fit in 4096; the last pixel writes whatever is left.
        if (used > sizeof buf - 12 || i + 1 == n) {
            ok = out.write(buf, used);
            used = 0;
        }
    }
    return out.close() ? 0 : -1;
}
