// The rectangles and morph scenes, which share scene_c: first the flying rectangles
// build a grey layer in it (one byte a pixel, 320x240 bytes), then the coloured layer is
// faded there byte by byte into the second stara picture.

#include "base/wrapping.h"
#include "demo/demo_data.h"
#include "demo/scenes.h"
#include "fx/rects.h"
#include "gfx/block_copy.h"
#include "gfx/bytewise.h"
#include "player/position_clock.h"

namespace {

constexpr int32_t morph_step_ms = 45;   // a step needs more than this since the last

uint8_t* grey_layer() { return reinterpret_cast<uint8_t*>(scene_c); }

}   // namespace

// Four bytes a word: each step is +1, -1 or 0 within its byte (a byte below its target is
// at most 254, one above it at least 1), so no step carries into a neighbour, and the
// words' byte order does not matter.
void morph_step(uint32_t* frame, const uint32_t* target)
{
    for (int32_t i = 0; i < frame_words; i++) {
        const uint32_t f = frame[i], t = target[i];
        if (f == t)
            continue;
        const uint32_t below = bytes_below(f, t);
        const uint32_t above = bytes_differ(f, t) & ~below;
        frame[i] = f + (below >> 7) - (above >> 7);
    }
}

int32_t rects_wave_offset(int32_t now)
{
    int32_t start = row_time(832);
    if (now < start)
        return 0;
    // now >= start, so the unsigned difference is exact and its tenth fits.
    return static_cast<int32_t>((static_cast<uint32_t>(now) - static_cast<uint32_t>(start)) / 10);
}

void rects_scene(int32_t now)
{
    if (scene_shared.rects_start == -1)
        scene_shared.rects_start = now;
    int32_t offset = rects_wave_offset(now);
    int32_t elapsed = ms_since(now, scene_shared.rects_start);
    flying_rects(work_frame, grey_layer(), elapsed, offset);
}

void morph_scene(int32_t now)
{
    if (scene_shared.last_morph_step == -1) {
        // Colour the last layer of the rectangles once, with the wave at rest; from here
        // on scene_c holds pixel words.
        palette_wave(scene_a, grey_layer(), 0);
        copy_block(scene_c, scene_a, frame_bytes);
        scene_shared.last_morph_step = now;
    } else {
        int32_t since = ms_since(now, scene_shared.last_morph_step);
        if (since > morph_step_ms) {
            morph_step(scene_c, picture_words(pic_stara_target));
            scene_shared.last_morph_step = now;
        }
    }
    copy_block(work_frame, scene_c, frame_bytes);
}
