/*
 * Defines the base attributes once, as an X-macro list, and expands it three ways. The first
 * expansion is the exported name-and-type table. The second is an array of readers that return
 * each region field as a double. The third is a set of compile-time checks that each row's
 * declared type matches its field's C++ type. A row's position in the list is its index in the
 * vector and in get_base_attribute, so reordering rows changes both together.
 */
#include "analyse/trees/base_attributes.h"

#include <iterator>
#include <type_traits>

// Every base attribute once, in vector order: its name, its type and the
// region field it is read from. The exported table and the reader below are
// both made from this list, so that a row and its field cannot part.
#define BASE_ATTRIBUTE_LIST(ROW)                       \
    ROW("age", ATTRIB_INT, age)                        \
    ROW("ahead", ATTRIB_INT, ahead)                    \
    ROW("ambiguity", ATTRIB_INT, ambiguity)            \
    ROW("area", ATTRIB_INT, size)                      \
    ROW("birth", ATTRIB_INT, birth)                    \
    ROW("decompentropy", ATTRIB_DOUBLE, decompentropy) \
    ROW("greyentropy", ATTRIB_DOUBLE, greyentropy)     \
    ROW("left", ATTRIB_INT, left)                      \
    ROW("meangrey", ATTRIB_INT, meangrey)              \
    ROW("perimeter", ATTRIB_INT, contour_size)         \
    ROW("right", ATTRIB_INT, right)                    \
    ROW("sons", ATTRIB_INT, nsons)                     \
    ROW("stddev", ATTRIB_DOUBLE, stddev)               \
    ROW("volume", ATTRIB_INT, volume)                  \
    ROW("maxwidth", ATTRIB_INT, max_width)             \
    ROW("minwidth", ATTRIB_INT, min_width)             \
    ROW("variance", ATTRIB_DOUBLE, variance)           \
    ROW("centroidX", ATTRIB_DOUBLE, centroidX)         \
    ROW("centroidY", ATTRIB_DOUBLE, centroidY)         \
    ROW("centroidXn", ATTRIB_DOUBLE, centroidXn)       \
    ROW("centroidYn", ATTRIB_DOUBLE, centroidYn)       \
    ROW("orientation", ATTRIB_DOUBLE, orientation)     \
    ROW("paxisn", ATTRIB_DOUBLE, paxisn)               \
    ROW("aaxisn", ATTRIB_DOUBLE, aaxisn)               \
    ROW("paxis", ATTRIB_INT, paxis)                    \
    ROW("aaxis", ATTRIB_INT, aaxis)                    \
    ROW("minx", ATTRIB_INT, minx)                      \
    ROW("maxx", ATTRIB_INT, maxx)                      \
    ROW("miny", ATTRIB_INT, miny)                      \
    ROW("maxy", ATTRIB_INT, maxy)                      \
    ROW("meangreyn", ATTRIB_DOUBLE, meangreyn)         \
    ROW("mingrey", ATTRIB_INT, mingrey)                \
    ROW("maxgrey", ATTRIB_INT, maxgrey)                \
    ROW("border", ATTRIB_INT, border)                  \
    ROW("node", ATTRIB_INT, file_index)

#define TABLE_ROW(name, type, field) {name, type},
// The table has one more row than NUM_BASE_ATTRIBUTES: a final row with a null name and type 0
// marks its end.
const base_attribute pbaBaseAttributes[NUM_BASE_ATTRIBUTES + 1] = {
    BASE_ATTRIBUTE_LIST(TABLE_ROW){nullptr, 0},
};
#undef TABLE_ROW

namespace {

using field_reader = double (*)(const tregionnode*);

// Captureless lambdas convert to plain function pointers. Each one reads its field and widens an
// int to double.
#define FIELD_READER(name, type, field) [](const tregionnode* r) -> double { return r->field; },
constexpr field_reader field_readers[] = {BASE_ATTRIBUTE_LIST(FIELD_READER)};
#undef FIELD_READER

// Adding or removing a row without changing NUM_BASE_ATTRIBUTES stops the build here.
static_assert(std::size(field_readers) == NUM_BASE_ATTRIBUTES,
              "NUM_BASE_ATTRIBUTES counts the rows of the base-attribute list");

template <class Field>
constexpr int type_of_field = std::is_same_v<Field, int>      ? ATTRIB_INT
                              : std::is_same_v<Field, double> ? ATTRIB_DOUBLE
                                                              : 0;

#define SAME_TYPE(name, type, field)                                   \
    static_assert(type_of_field<decltype(tregionnode::field)> == type, \
                  "base attribute " name " is typed unlike its field");
BASE_ATTRIBUTE_LIST(SAME_TYPE)
#undef SAME_TYPE

}  // namespace

#undef BASE_ATTRIBUTE_LIST

double get_base_attribute(const tregionnode* r, int index)
{
    // An index outside 0..NUM_BASE_ATTRIBUTES-1 returns 0.0 without reading r. For example, index
    // 3 reads size and index 34 reads file_index.
    return index >= 0 && index < NUM_BASE_ATTRIBUTES ? field_readers[index](r) : 0.0;
}
