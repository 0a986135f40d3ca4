/*
 * Feeds arbitrary bytes through one in-memory stream to both binary PGM parsers, first the plain
 * one and then the 16-bit one, freeing the pixels each returns on success.
 */
#include <cstdlib>

#include "fuzz/memory_stream.h"
#include "imagecore/files/pgm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = open_memory_stream(data, size);
    // If the stream cannot be opened, the input is skipped without parsing.
    if (f == nullptr)
        return 0;
    int* pixels = nullptr;
    int width = 0;
    int height = 0;
    if (parse_pgm_p5(f, &pixels, &width, &height) == PGM_OK)
        std::free(pixels);
    // The same bytes through the parser of 16-bit samples.
    std::rewind(f);
    int maxval = 0;
    if (parse_pgm_p5_wide(f, &pixels, &width, &height, &maxval) == PGM_OK)
        std::free(pixels);
    std::fclose(f);
    return 0;
}
