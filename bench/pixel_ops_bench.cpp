/*
 * Benchmarks two pixel operations on noise images of 512 and 2048 pixels a side: labelling a
 * two-level image with `label_image_local`, and a calibrate and recalibrate round trip on a
 * 4096-level image through its histogram.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "imagecore/histogram.h"
#include "imagecore/image.h"
#include "imagecore/pixels/label.h"
#include "imagecore/queue.h"

namespace {

// Random blobs: about half the pixels set, many small components.
image* noise_image(int side, int levels)
{
    image* img = create_image(side, side, 0);
    // The fixed seed gives every run the same pixels, each in 0 to levels - 1.
    std::srand(7);
    for (int i = 0; i < side * side; ++i)
        img->pixels[i] = std::rand() % levels;
    return img;
}

void BM_LabelImageLocal(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    image* src = noise_image(side, 2);
    image* work = create_copy_image(src);
    // One queue entry per pixel, allocated before the loop so its cost stays out of the timing.
    work->label_queue = init_iqueue(side * side);
    for (auto _ : state) {
        // Restores the source pixels so each pass starts from the same input, whatever labelling
        // leaves in `work`.
        copy_image(work, src);
        benchmark::DoNotOptimize(label_image_local(work, 8));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    delete_iqueue(work->label_queue);
    delete_image(work);
    delete_image(src);
}
BENCHMARK(BM_LabelImageLocal)->Arg(512)->Arg(2048);

void BM_CalibrateRoundTrip(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    image* img = noise_image(side, 4096);
    for (auto _ : state) {
        // The histogram is built and freed inside the loop, so its cost is part of each timed
        // round trip.
        histogramm* h = init_histogramm(img);
        calibrate_image(img, h);
        recalibrate_image(img, h);
        delete_histogramm(h);
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    delete_image(img);
}
BENCHMARK(BM_CalibrateRoundTrip)->Arg(512)->Arg(2048);

}  // namespace
