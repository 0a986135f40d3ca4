#pragma once

// Scoped handles for vector arrays and Kohonen maps (see
// imagecore/handles.h).

#include "analyse/vectors/kohonen.h"
#include "analyse/vectors/vector_array.h"
#include "imagecore/handles.h"

using vector_array_handle = record_handle<vector_array, delete_vector_array>;
using sofm_handle = record_handle<sofm_params, delete_sofm>;
