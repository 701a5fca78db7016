// Whether the processor has AltiVec: the one answer behind every choice of gfx/altivec.h,
// compiled as plain PowerPC code.
#include "gfx/altivec.h"

#ifdef VESKARRA_ALTIVEC
#include <sys/auxv.h>

bool have_altivec()
{
    static const bool present = (getauxval(AT_HWCAP) & PPC_FEATURE_HAS_ALTIVEC) != 0;
    return present;
}
#endif
