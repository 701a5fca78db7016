// Which picture sizes start-up accepts for each role: the window the role's scene reads
// must lie inside the picture.
#include <gtest/gtest.h>

#include <vector>

#include "demo/assets.h"
#include "demo/demo_data.h"

namespace {

TEST(picture_fits_role, accepts_exactly_the_pictures_whose_read_window_fits)
{
    struct Case {
        int role;
        int format;
        int width, height;
        bool fits;
    };
    const Case cases[] = {
        {pic_stara, 4, 320, 240, true},
        {pic_stara, 4, 320, 300, true},    // rows past 240 are never read
        {pic_stara, 4, 321, 240, false},   // rows are read 320 words apart
        {pic_stara, 4, 319, 240, false},
        {pic_stara, 4, 320, 239, false},
        {pic_stara, 3, 320, 240, false},     // RGB, not RGBA
        {pic_circle32, 4, 351, 271, true},   // 320x240 shifted by up to 31
        {pic_circle32, 4, 400, 300, true},
        {pic_circle32, 4, 350, 271, false},
        {pic_circle32, 4, 351, 270, false},
        {pic_circle34, 4, 353, 273, true},   // shifted by up to 33
        {pic_circle34, 4, 352, 273, false},
        {pic_circle34, 4, 353, 272, false},
        {pic_circle34, 4, 351, 271, false},   // circle32's size is too small for circle34
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> words(size_t(c.width) * size_t(c.height), 0);
        const picture saved = pictures[c.role];
        pictures[c.role] = picture{};
        pictures[c.role].format = c.format;
        pictures[c.role].width = c.width;
        pictures[c.role].height = c.height;
        pictures[c.role].pixels = reinterpret_cast<uint8_t*>(words.data());
        EXPECT_EQ(c.fits, picture_fits_role(c.role))
            << picture_list[c.role] << " " << c.width << "x" << c.height << " format " << c.format;
        pictures[c.role] = saved;
    }
}

TEST(picture_fits_role, refuses_a_picture_that_was_never_loaded)
{
    const picture saved = pictures[pic_towers];
    pictures[pic_towers] = picture{};
    pictures[pic_towers].format = 4;
    pictures[pic_towers].width = 320;
    pictures[pic_towers].height = 240;
    EXPECT_FALSE(picture_fits_role(pic_towers));
    pictures[pic_towers] = saved;
}

}   // namespace
