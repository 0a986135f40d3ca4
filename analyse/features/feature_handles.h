#pragma once

// Scoped handle for region histograms (see imagecore/handles.h).

#include "analyse/features/rhistogram.h"
#include "imagecore/handles.h"

using rhistogram_handle = record_handle<rhistogram, delete_rhistogram>;
