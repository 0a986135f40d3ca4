#pragma once

// Scoped handle for the dual-analysis record (see imagecore/handles.h).

#include "analyse/display/dual_analyse.h"
#include "imagecore/handles.h"

using dual_analyse_handle = record_handle<dual_analyse, delete_dual_analyse>;
