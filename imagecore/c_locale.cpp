/*
 * Creates the C locale on the first call and returns that same one afterwards.
 */
#include "imagecore/c_locale.h"

locale_t vx_c_locale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
