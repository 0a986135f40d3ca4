/*
 * Builds arrays of vectors of doubles of one dimension and updates one vector in place from
 * another. init_vector_array allocates the record, the vector table and each vector's values, all
 * set to one value. delete_vector_array frees whatever of that exists, so it also cleans up a
 * half-built array. The update functions take the length n from the caller rather than from dim.
 */
#include "analyse/vectors/vector_array.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "imagecore/fatal.h"
#include "imagecore/report.h"

namespace {

constexpr const char* kNoMemory = " Not enough Mem for a vector array\n";

}  // namespace

vector_array* init_vector_array(int dim, int count, double value)
{
    if (dim < 0 || count < 0) {
        vx_report("Could not create a vector array of %d vectors of dimension %d\n", count, dim);
        return nullptr;
    }
    // Memory that runs out part way, where the caller recovers from it
    // (out_of_memory_recovery), frees what was built.
    std::unique_ptr<vector_array, void (*)(vector_array*)> array(
        static_cast<vector_array*>(
            vx_calloc(1, sizeof(vector_array), exit_code::out_of_memory, kNoMemory)),
        delete_vector_array);
    array->vectors = static_cast<vector*>(
        vx_calloc(static_cast<size_t>(count), sizeof(vector), exit_code::out_of_memory, kNoMemory));
    // Set only once the table exists: the record comes zeroed, so an array whose build stops
    // before here is freed with count 0 and no vector walked.
    array->count = count;
    array->dim = dim;
    for (int i = 0; i < count; ++i) {
        double* values = static_cast<double*>(vx_calloc(static_cast<size_t>(dim), sizeof(double),
                                                        exit_code::out_of_memory, kNoMemory));
        for (int k = 0; k < dim; ++k)
            values[k] = value;
        array->vectors[i].values = values;
    }
    return array.release();
}

void delete_vector_array(vector_array* array)
{
    if (array == nullptr)
        return;
    if (array->names != nullptr) {
        for (int k = 0; k < array->dim; ++k)
            std::free(array->names[k]);
        std::free(array->names);
    }
    for (int i = 0; i < array->count; ++i)
        std::free(array->vectors[i].values);
    std::free(array->vectors);
    std::free(array);
}

void vector_add(double x, vector* v, const vector* w, int n)
{
    double* a = v->values;
    // Without w the vector is only scaled; otherwise each entry becomes x*a+b, e.g. x=2, a=3, b=1
    // gives 7.
    if (w == nullptr) {
        for (int k = 0; k < n; ++k)
            a[k] *= x;
        return;
    }
    const double* b = w->values;
    for (int k = 0; k < n; ++k)
        a[k] = x * a[k] + b[k];
}

void copy_vector(vector* v, const vector* w, int n)
{
    for (int k = 0; k < n; ++k)
        v->values[k] = w->values[k];
}

void dist_vector_add(double a, double b, vector* v, const vector* w, int n)
{
    double* p = v->values;
    const double* q = w->values;
    for (int k = 0; k < n; ++k)
        p[k] = a * p[k] + b * q[k];
}

double adaptive_vector_add(double x, vector* v, const vector* w, int n)
{
    double* p = v->values;
    const double* q = w->values;
    double moved = 0.0;
    // Steps p the fraction x of the way to q and returns the step's length: x=0.5, p=(0,0),
    // q=(2,0) leaves p=(1,0) and returns 1.
    for (int k = 0; k < n; ++k) {
        const double d = x * (q[k] - p[k]);
        p[k] += d;
        moved += d * d;
    }
    return std::sqrt(moved);
}
