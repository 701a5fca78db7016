// The framebuffer modes that can show the demo's 640x480 screen at 32 bits a pixel.
#include <gtest/gtest.h>

#include <string>

#include "sdl/display_check.h"

namespace {

TEST(framebuffer_mode_problem, only_modes_of_640x480_or_more_at_32_bits_show_the_screen)
{
    // One mode and the exact text expected for it, so each case checks both the verdict and the
    // wording.
    struct mode_case {
        int width, height, bits;
        const char* problem;   // null: the mode serves
    };
    // Boundary cases: exactly 640x480 at 32 bits passes and a larger mode passes too. Too few bits
    // fails at either size, and 800x479 fails on height alone even though its width is ample.
    const mode_case cases[] = {
        {640, 480, 32, nullptr},
        {1024, 768, 32, nullptr},
        {640, 480, 16,
         "the framebuffer /dev/fb0 is 640x480 at 16 bits a pixel; the demo needs 640x480 or "
         "more at 32"},
        {1024, 768, 8,
         "the framebuffer /dev/fb0 is 1024x768 at 8 bits a pixel; the demo needs 640x480 or "
         "more at 32"},
        {512, 384, 32,
         "the framebuffer /dev/fb0 is 512x384 at 32 bits a pixel; the demo needs 640x480 or "
         "more at 32"},
        {800, 479, 32,
         "the framebuffer /dev/fb0 is 800x479 at 32 bits a pixel; the demo needs 640x480 or "
         "more at 32"},
    };
    for (const mode_case& c : cases) {
        // Labels any failure with the mode as width x height x bits, since the cases share one
        // loop.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.bits));
        const char* problem = framebuffer_mode_problem("/dev/fb0", c.width, c.height, c.bits);
        // Where a problem is expected the whole message, framebuffer path included, must match;
        // otherwise the result must be exactly null.
        if (c.problem)
            EXPECT_STREQ(problem, c.problem);
        else
            EXPECT_EQ(problem, nullptr);
    }
}

}   // namespace
