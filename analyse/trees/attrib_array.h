#pragma once

// Release of a region's attribute vector. It sits with the region records
// because releasing a region frees its vector; vectors are made, filled and
// read through analyse/attributes/attributes.h.

#include "analyse/analyse_export.h"
#include "analyse/trees/region_types.h"

// Frees entries and vector; accepts null.
ANALYSE_EXPORT void delete_attrib_array(attrib_array* vector);
