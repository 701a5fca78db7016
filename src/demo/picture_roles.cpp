// The format and size each picture's role reads.
#include "demo/picture_roles.h"

#include "demo/demo_data.h"

int picture_fits_role(int index)
{
    const picture& pic = pictures[index];
    if (pic.format != 4 || pic.pixels == nullptr)
        return 0;
    // The two textures are read with their own width as stride through a 320x240 window
    // shifted by up to 31 (circle32) or 33 (circle34) pixels; every other picture is read
    // as 320x240 words with rows 320 words apart.
    if (index == pic_circle32)
        return pic.width >= 351 && pic.height >= 271;
    if (index == pic_circle34)
        return pic.width >= 353 && pic.height >= 273;
    return pic.width == frame_width && pic.height >= frame_height;
}
