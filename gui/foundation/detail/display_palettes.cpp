/*
 * Builds colour tables for the display as byte vectors of 4-byte entries ordered blue, green, red,
 * zero. Most tables join blocks of 256 entries; each block lights chosen channels either as a ramp
 * from 0 to 255 or at a constant 255. One table appends n computed colours after its blocks. The
 * random table instead copies the n+1 colour words of a scrambled palette byte by byte.
 */
#include "gui/foundation/detail/display_palettes.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "imagecore/pixels/palette.h"

namespace display_palettes {
namespace {

// A ramp block rises 0..255; a constant block is 255 for all 256 entries.
enum class fill { ramp, constant };

// A block's colour as the channels it lights (0 or 1 each).
struct block {
    int red;
    int green;
    int blue;
    fill kind;
};

constexpr block grey{1, 1, 1, fill::ramp};
constexpr block cyan{0, 1, 1, fill::ramp};
constexpr block magenta{1, 0, 1, fill::ramp};
constexpr block yellow{1, 1, 0, fill::ramp};
constexpr block red{1, 0, 0, fill::ramp};
constexpr block green{0, 1, 0, fill::ramp};
constexpr block blue{0, 0, 1, fill::ramp};

constexpr block constant(block b)
{
    return {b.red, b.green, b.blue, fill::constant};
}

// Each entry is four bytes in blue, green, red order, then a zero.
void add_entry(std::vector<unsigned char>& entries, int r, int g, int b)
{
    entries.push_back(static_cast<unsigned char>(b));
    entries.push_back(static_cast<unsigned char>(g));
    entries.push_back(static_cast<unsigned char>(r));
    entries.push_back(0);
}

// Each block adds 256 entries; for example, cyan at v = 10 gives bytes 10,10,0,0, and constant red
// gives 0,0,255,0 for every v.
std::vector<unsigned char> blocks(std::initializer_list<block> list)
{
    std::vector<unsigned char> entries;
    entries.reserve(list.size() * 256 * 4);
    for (const block& b : list)
        for (int v = 0; v < 256; ++v) {
            const int level = b.kind == fill::ramp ? v : 255;
            add_entry(entries, b.red * level, b.green * level, b.blue * level);
        }
    return entries;
}

}  // namespace

// Seven blocks, 1792 entries, the last two both green ramps.
std::vector<unsigned char> grey_value_palette1()
{
    return blocks({grey, cyan, magenta, yellow, red, green, green});
}

// Seven blocks, then n extra entries; 64-bit j keeps j*j from overflowing. For example, j = 3
// gives red 18, green 6 and blue 9, and the % 255 keeps each channel below 255.
std::vector<unsigned char> grey_value_palette1(int n)
{
    std::vector<unsigned char> entries = blocks({grey, cyan, magenta, yellow, blue, red, green});
    for (int64_t j = 0; j < n; ++j)
        add_entry(entries, static_cast<int>(2 * j * j % 255), static_cast<int>(j * (j - 1) % 255),
                  static_cast<int>(j * j % 255));
    return entries;
}

std::vector<unsigned char> grey_value_palette2()
{
    return blocks({grey, cyan, magenta, yellow, blue, red, green});
}

// A grey ramp, four solid colours, then red, green and blue ramps: eight blocks.
std::vector<unsigned char> grey_value_palette4()
{
    return blocks(
        {grey, constant(blue), constant(green), constant(red), constant(cyan), red, green, blue});
}

// n+1 words (indices 0 to n) are read; each word's bytes go in from low to high. The array is
// released with std::free, and a null result gives an empty table.
std::vector<unsigned char> random_palette(int n)
{
    int* colours = initColorScrambledPalette(n);
    if (colours == nullptr)
        return {};
    std::vector<unsigned char> entries;
    entries.reserve((static_cast<size_t>(n) + 1) * 4);
    for (int i = 0; i <= n; ++i) {
        const auto word = static_cast<uint32_t>(colours[i]);
        for (int shift = 0; shift < 32; shift += 8)
            entries.push_back(static_cast<unsigned char>(word >> shift));
    }
    std::free(colours);
    return entries;
}

}  // namespace display_palettes
