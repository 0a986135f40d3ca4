/*
 * Keeps the overlay of a dual analysis of a bright and a dark region tree, with per-tree arrays of
 * active nodes sized region count + 1 and three images of one size. contour_update_dual_analyse
 * rewrites every overlay pixel as a code, first from the active dark regions, then from the active
 * bright ones. The output functions merge those codes with grey values and write the result into
 * both the overlay and an output image. Because that merge overwrites the codes, a contour update
 * has to run before each output.
 */
#include "analyse/display/dual_analyse.h"

#include <algorithm>
#include <cstdlib>

#include "analyse/display/display_handles.h"
#include "analyse/trees/detail/position_walk.h"
#include "imagecore/fatal.h"

namespace {

constexpr int kDarkContour = -1;  // marks dark contours until the bright pass has seen them

tregionnode** new_active_array(int entries)
{
    return static_cast<tregionnode**>(vx_calloc(
        static_cast<size_t>(std::max(entries, 1)), sizeof(tregionnode*), exit_code::out_of_memory,
        "Could not allocate the active region arrays -> PANIC"));
}

// A bright contour keeps any combined code already set and otherwise records whether it lies on a
// dark contour, inside a dark interior, or on neither.
int bright_contour_code(int before)
{
    switch (before) {
    case OVERLAY_NONE:
    case OVERLAY_BRIGHT: return OVERLAY_CONTOUR;
    case kDarkContour: return OVERLAY_BRIGHT_ON_DARK_CONTOUR;
    case OVERLAY_DARK: return OVERLAY_BRIGHT_CONTOUR_IN_DARK;
    default: return before;
    }
}

// A bright interior never replaces a contour or combined code; for example, a pixel on a dark
// contour (-1) inside a bright region becomes OVERLAY_BRIGHT_ON_DARK_EDGE.
int bright_interior_code(int before)
{
    switch (before) {
    case OVERLAY_NONE: return OVERLAY_BRIGHT;
    case kDarkContour: return OVERLAY_BRIGHT_ON_DARK_EDGE;
    case OVERLAY_DARK: return OVERLAY_BRIGHT_IN_DARK;
    default: return before;
    }
}

// code * step + grey. The overlay holds combined values after an output, so a
// caller that forgets the contour update must not overflow: the sum wraps.
int display_value(int code, int step, int grey)
{
    return static_cast<int>(static_cast<unsigned>(code) * static_cast<unsigned>(step) +
                            static_cast<unsigned>(grey));
}

// Writes value(code, grey) into the overlay and the output at every pixel
// that all three images hold.
template <class Value>
void combine_output(image* output, const image* grey, image* overlay, Value value)
{
    if (output == nullptr || grey == nullptr || overlay == nullptr)
        return;
    // Only the pixels all three images share are merged, so for images of unequal size the
    // smallest pixel count bounds the loop.
    const int n =
        std::min({image_pixel_count(grey), image_pixel_count(overlay), image_pixel_count(output)});
    int* codes = overlay->pixels;
    const int* g = grey->pixels;
    int* out = output->pixels;
    for (int p = 0; p < n; ++p) {
        const int v = value(codes[p], g[p]);
        codes[p] = v;
        out[p] = v;
    }
}

}  // namespace

dual_analyse* init_dual_analyse(region_tree* bright, region_tree* dark)
{
    // The handle deletes the partly built record if the function is left before release.
    dual_analyse_handle dva(
        static_cast<dual_analyse*>(vx_calloc(1, sizeof(dual_analyse), exit_code::out_of_memory,
                                             "Could not allocate the dual analysis -> PANIC")));
    // dark is dereferenced as well, so both trees must be non-null; each array gets one slot more
    // than its tree's region count.
    dva->dark_size = dark->regions + 1;
    dva->bright_size = bright->regions + 1;
    dva->dark_nodes = new_active_array(dva->dark_size);
    dva->bright_nodes = new_active_array(dva->bright_size);
    const vx_image* attr = bright->attr_image;
    // The images take the size of the bright tree's attribute image when there is one, otherwise
    // the tree's own size.
    const int width = attr != nullptr ? attr->width : bright->width;
    const int height = attr != nullptr ? attr->height : bright->height;
    dva->overlay = create_image(width, height, 0);
    dva->aux_image1 = create_image(width, height, 0);
    dva->aux_image2 = create_image(width, height, 0);
    return dva.release();
}

void delete_dual_analyse(dual_analyse* dva)
{
    if (dva == nullptr)
        return;
    std::free(dva->dark_nodes);
    std::free(dva->bright_nodes);
    delete_image(dva->overlay);
    delete_image(dva->aux_image1);
    delete_image(dva->aux_image2);
    std::free(dva);
}

void contour_update_dual_analyse(dual_analyse* dva)
{
    const int n = image_pixel_count(dva->overlay);
    int* codes = dva->overlay->pixels;
    // Every pixel restarts at OVERLAY_NONE, so neither codes from the last update nor combined
    // values from an output carry over.
    std::fill(codes, codes + n, OVERLAY_NONE);

    // Among dark regions a later contour overwrites an earlier interior, but
    // an interior never overwrites a contour.
    dva->active_dark = 0;
    for (int i = 0; i < dva->dark_size; ++i) {
        const tregionnode* node = dva->dark_nodes[i];
        if (node == nullptr)
            continue;
        // Only non-null slots count as active.
        ++dva->active_dark;
        const auto mark_contour = [codes](int p) { codes[p] = kDarkContour; };
        for_each_inner_contour(node, n, mark_contour);
        for_each_outer_contour(node, n, mark_contour);
        for_each_pixel(node, n, [codes](int p) {
            if (codes[p] == OVERLAY_NONE)
                codes[p] = OVERLAY_DARK;
        });
    }

    dva->active_bright = 0;
    for (int i = 0; i < dva->bright_size; ++i) {
        const tregionnode* node = dva->bright_nodes[i];
        if (node == nullptr)
            continue;
        ++dva->active_bright;
        const auto mark_contour = [codes](int p) { codes[p] = bright_contour_code(codes[p]); };
        // Contours are marked before the interior of the same bright node, and the interior pass
        // keeps contour codes, so the contours survive.
        for_each_inner_contour(node, n, mark_contour);
        for_each_outer_contour(node, n, mark_contour);
        for_each_pixel(node, n, [codes](int p) { codes[p] = bright_interior_code(codes[p]); });
    }

    // Dark contours that no bright region touched become plain contours, so the -1 marker never
    // outlives the update.
    std::replace(codes, codes + n, kDarkContour, static_cast<int>(OVERLAY_CONTOUR));
}

void update_dual_analyse_output(image* output, image* grey, dual_analyse* dva)
{
    combine_output(output, grey, dva->overlay,
                   [](int code, int g) { return display_value(code, 256, g); });
}

void update_dual_analyse_contour_output(image* output, image* grey, dual_analyse* dva)
{
    combine_output(output, grey, dva->overlay, [](int code, int g) {
        // Only codes up to OVERLAY_BRIGHT_ON_DARK_EDGE are shown over the grey, scaled by 255;
        // every other code leaves the plain grey value.
        return code <= OVERLAY_BRIGHT_ON_DARK_EDGE ? display_value(code, 255, g) : g;
    });
}

void update_single_analyse_output(image* output, image* grey, single_analyse* sa)
{
    combine_output(output, grey, sa->overlay,
                   [](int code, int g) { return display_value(code, 256, g); });
}

void update_single_analyse_contour_output(image* output, image* grey, single_analyse* sa)
{
    combine_output(output, grey, sa->overlay, [](int code, int g) {
        // Same selection as the dual contour output, but scaled by 256.
        return code <= OVERLAY_BRIGHT_ON_DARK_EDGE ? display_value(code, 256, g) : g;
    });
}

void invert_va_output(image* img)
{
    const int n = image_pixel_count(img);
    for (int p = 0; p < n; ++p)
        img->pixels[p] = static_cast<int>(255u - static_cast<unsigned>(img->pixels[p]));
}

void create_va_output()
{}

void va_adapt_colormap()
{}

image* va_init_fourier_display(int width, int height)
{
    image* img = create_image(width, height, 0);
    const int n = image_pixel_count(img);
    for (int p = 0; p < n; ++p)
        img->pixels[p] = p % 256;
    return img;
}
