/*
 * Prints library messages with printf formatting to standard output while a CLocaleScope is held.
 */
#include "imagecore/report.h"

#include <cstdio>

#include "imagecore/c_locale.h"

void vx_vreport(const char* format, va_list args)
{
    CLocaleScope c_numbers;
    std::vprintf(format, args);
}

void vx_report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vx_vreport(format, args);
    va_end(args);
}
