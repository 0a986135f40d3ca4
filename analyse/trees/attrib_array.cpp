/*
 * Frees an attribute vector's entry array, then the vector itself.
 */
#include "analyse/trees/attrib_array.h"

#include <cstdlib>

void delete_attrib_array(attrib_array* vector)
{
    if (vector == nullptr)
        return;
    std::free(vector->entries);
    std::free(vector);
}
