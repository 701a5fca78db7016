// Which loops run: AltiVec's forms on a processor that has the unit, the plain ones on any
// other. The test machine says which processor it emulates (VESKARRA_EXPECT_ALTIVEC=1 for
// a G4, 0 for a G3); the same tests then check the loops of that path.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/altivec.h"

namespace {

TEST(altivec, the_choice_follows_the_processor)
{
#ifdef VESKARRA_ALTIVEC
    const char* expect = std::getenv("VESKARRA_EXPECT_ALTIVEC");
    if (!expect)
        GTEST_SKIP() << "VESKARRA_EXPECT_ALTIVEC not set: the processor is not known";
    EXPECT_EQ(have_altivec(), expect[0] == '1');
#else
    GTEST_SKIP() << "no AltiVec forms in this build";
#endif
}

}   // namespace
