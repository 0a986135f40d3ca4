/*
 * Runs a chain of steps over level 0 of a vx_image. Each step gets a fresh copy of the previous
 * output (of the source for the first step), and the last output becomes currentImage. The
 * vx_image overloads of apply set inputImage, run the chain and hand currentImage to the caller.
 * The file overload goes through readImage and writeImage, which are empty here.
 */
#include "automation/preprocessing/vx_image_processing.h"

#include "automation/detail/handles.h"
#include "imagecore/pixels/image_arith.h"
#include "imagecore/report.h"

VxImageProcessing::VxImageProcessing() = default;

VxImageProcessing::~VxImageProcessing()
{
    delete_image(currentImage);
}

void VxImageProcessing::writeImage(const char*, image*)
{}

vx_image* VxImageProcessing::readImage(const char*)
{
    return nullptr;
}

void VxImageProcessing::apply()
{
    // The previous result is freed first, so a run that fails leaves currentImage null rather than
    // stale.
    delete_image(currentImage);
    currentImage = nullptr;
    const image* source = inputImage != nullptr ? get_scale(inputImage, 0) : nullptr;
    if (source == nullptr) {
        vx_report("Image processing: no input picture\n");
        return;
    }
    image_handle output;
    for (const auto& step : steps) {
        // Each step gets its own copy, so it cannot alter the source or the earlier output. The
        // input handle frees that copy once the step returns.
        image_handle input(create_copy_image(output != nullptr ? output.get() : source));
        output.reset(step->apply(input.get()));
        if (output == nullptr) {
            vx_report("Image processing: %s gave no picture, the chain stops\n",
                      step->FunctionName());
            // output is null at this point, so the release below leaves currentImage null after a
            // failed step.
            break;
        }
        if (protocol != 0)
            writeImage(protocolPath.c_str(), output.get());
    }
    currentImage = output.release();
    display();
}

void VxImageProcessing::display()
{}

void VxImageProcessing::addFunction(ProcessImage& step)
{
    // The chain stores the step's own copy(), so the caller's step may change or be destroyed
    // afterwards.
    steps.emplace_back(step.copy());
    vx_report("Function %s Added\n", steps.back()->FunctionName());
}

void VxImageProcessing::resetFunctions()
{
    steps.clear();
}

image* VxImageProcessing::apply(const vx_image* input)
{
    delete_image(currentImage);
    currentImage = nullptr;
    if (steps.empty())
        return nullptr;
    inputImage = input;
    // inputImage points at the caller's picture only during this run and is reset right after it.
    apply();
    inputImage = nullptr;
    image* result = currentImage;
    // Ownership of the result passes to the caller. Clearing currentImage keeps the destructor
    // from freeing it.
    currentImage = nullptr;
    return result;
}

image* VxImageProcessing::apply(const vx_image* input, const char* protocolPath)
{
    // Nothing in this class resets protocol, so protocol writing stays on for later runs of this
    // object.
    protocol = 1;
    this->protocolPath = protocolPath != nullptr ? protocolPath : "";
    return apply(input);
}

void VxImageProcessing::apply(const char* input, const char* output)
{
    inputPath = input != nullptr ? input : "";
    outputPath = output != nullptr ? output : "";
    vx_image_handle picture(readImage(inputPath.c_str()));
    if (picture == nullptr) {
        vx_report("Image processing: could not read %s\n", inputPath.c_str());
        return;
    }
    image_handle result(apply(picture.get()));
    if (result == nullptr) {
        vx_report("Image processing: no result for %s\n", inputPath.c_str());
        return;
    }
    writeImage(outputPath.c_str(), result.get());
}

void VxImageProcessing::RescaleImage()
{
    const image* source = inputImage != nullptr ? get_scale(inputImage, 0) : nullptr;
    if (source == nullptr) {
        vx_report("Image processing: no input picture to rescale\n");
        return;
    }
    delete_image(currentImage);
    currentImage = scale_image(source, scaling);
}

void VxImageProcessing::initRGBColorBandSelection(int band)
{
    bandSelectionMode = 2;
    selectedBand = band;
}

void VxImageProcessing::RGBColorBandSelection()
{
    // selectedBand is compared with the characters '1' to '3', not the numbers 1 to 3.
    switch (selectedBand) {
    case '1': vx_report("Extract R"); break;
    case '2': vx_report("Extract G"); break;
    case '3': vx_report("Extract B"); break;
    default: break;
    }
}
