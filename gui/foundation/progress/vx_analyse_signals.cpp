/*
 * Re-emits each progress report as setProgress with the same values.
 */
#include "gui/foundation/progress/vx_analyse_signals.h"

VxAnalyseSignals::VxAnalyseSignals() : QObject(nullptr)
{}

void VxAnalyseSignals::setProgressOutput(int iOperation, int iStep)
{
    emit setProgress(iOperation, iStep);
}
