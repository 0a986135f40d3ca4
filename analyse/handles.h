#pragma once

// Scoped handles for the records of the region library, for the libraries
// above it and the tests (see imagecore/handles.h). Inside the library each
// folder includes the handles of the folders it stands on.

#include "analyse/display/display_handles.h"
#include "analyse/features/feature_handles.h"
#include "analyse/rules/rule_handles.h"
#include "analyse/trees/tree_handles.h"
#include "analyse/vectors/vector_handles.h"
#include "filter/handles.h"
