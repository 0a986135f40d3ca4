/*
 * Runs one polarity's tree build on a worker thread. run() resets the counters, builds the full
 * tree when a destination was given and the packed tree otherwise, and stores it with release
 * order inside vx_within_memory; a false result from that call sets memoryShort. Both builders
 * report through sendProgressSignal, which moves the atomic step counter that getStep() reads from
 * the GUI thread.
 */
#include "gui/analysis/vx_analyse_compute_tree.h"

#include <string>

#include "analyse/trees/polarity_tree.h"
#include "gui/analysis/computation_memory.h"
#include "gui/foundation/memory/process_memory.h"
#include "imagecore/report.h"

vx_analyse_compute_tree::vx_analyse_compute_tree() = default;

vx_analyse_compute_tree::vx_analyse_compute_tree(vx_image* source, vx_image* destination,
                                                 functions* tmpl, int scales, int mode,
                                                 int generationMode)
    : source(source),
      destination(destination),
      tmpl(tmpl),
      scales(scales),
      mode(mode),
      generationMode(generationMode)
{}

void vx_analyse_compute_tree::setProgress(int, int k)
{
    step = baseStep.load() + k;
}

void vx_analyse_compute_tree::sendProgressSignal(int kind, int k, void* self)
{
    vx_report("Signal Progress Set \n");
    auto* worker = static_cast<vx_analyse_compute_tree*>(self);
    // The region graph's first step (kinds 11 and 12) starts its phase where
    // the partition's steps ended.
    if (kind >= 11 && k == 0)
        worker->baseStep = worker->step.load();
    worker->step = worker->baseStep.load() + k + 1;
}

void vx_analyse_compute_tree::run()
{
    step = 0;
    baseStep = 0;
    memoryShort = false;
    if (source == nullptr || tmpl == nullptr)
        return;
    const auto flags = static_cast<unsigned>(generationMode);
    // memoryShort is the negation of vx_within_memory's result, so it is true only when that
    // guarded build reports failure.
    memoryShort = !vx_within_memory([&] {
        tree.store(destination != nullptr
                       ? build_polarity_tree_progress(source, destination, mode, scales, *tmpl,
                                                      flags, this, sendProgressSignal)
                       : build_packed_polarity_tree(source, mode, scales, *tmpl, flags, this,
                                                    sendProgressSignal),
                   std::memory_order_release);
    });
}

const char* set_progress_output(const char* text, int number)
{
    // thread_local gives each thread its own buffer. The returned pointer stays valid until the
    // next call on the same thread.
    thread_local std::string output;
    output = text != nullptr ? text : "";
    // For example, ("Scale", 3) gives "Scale, 3\n". A null text with -1 gives an empty string.
    if (number >= 0)
        output += ", " + std::to_string(number) + "\n";
    return output.c_str();
}
