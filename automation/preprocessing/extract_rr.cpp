/*
 * A crop step that keeps the pixels inside a stored box, clipped to the picture; init sets the
 * box, and the copy constructor carries it over. When clipping leaves no pixel, the step reports
 * this and returns a copy of the input rather than an empty picture.
 */
#include "automation/preprocessing/extract_rr.h"

#include <algorithm>

#include "imagecore/pixels/image_arith.h"
#include "imagecore/report.h"

namespace {
constexpr const char* kBoxName = "Crop an image by a BOX";
}  // namespace

ExtractRR::ExtractRR()
{
    setName("Extract a Region from an image ");
}

ExtractRR::ExtractRR(int top, int left, int right, int bottom, int reserved)
{
    setName(kBoxName);
    init(top, left, right, bottom, reserved);
}

ExtractRR::ExtractRR(const ExtractRR& other) : ProcessImage(other)
{
    setName(kBoxName);
    init(other.top_, other.left_, other.right_, other.bottom_, other.reserved_);
}

void ExtractRR::init(int top, int left, int right, int bottom, int reserved)
{
    top_ = top;
    left_ = left;
    right_ = right;
    bottom_ = bottom;
    reserved_ = reserved;
}

image* ExtractRR::apply(const image* input)
{
    if (input == nullptr)
        return nullptr;
    // Clipping: left and top rise to at least 0, and right and bottom fall to at most the
    // picture's width and height. For example, box left 10, top -5, right 900, bottom 50 on a 640
    // x 480 picture crops from 10,0 to 640,50.
    const int x0 = std::max(left_, 0);
    const int y0 = std::max(top_, 0);
    const int x1 = std::min(right_, input->width);
    const int y1 = std::min(bottom_, input->height);
    // An inverted box, or one wholly outside the picture, makes the start reach or pass the end on
    // some axis.
    if (x0 >= x1 || y0 >= y1) {
        vx_report(
            "Crop: the box %d,%d .. %d,%d holds no pixel of the %d x %d picture, the input "
            "is kept\n",
            left_, top_, right_, bottom_, input->width, input->height);
        return create_copy_image(input);
    }
    return crop_image(input, x0, y0, x1, y1);
}

ProcessImage* ExtractRR::copy()
{
    return new ExtractRR(*this);
}

// A new object is made from other and handed to the caller; this object is not changed.
ExtractRR* ExtractRR::operator=(ExtractRR& other)
{
    return new ExtractRR(other);
}
