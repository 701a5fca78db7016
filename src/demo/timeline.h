// The scene timeline: which scene each music position shows, as data the tools read too,
// and the dispatcher that draws the current scene into work_frame.
#pragma once
#include <cstdint>

// The scenes in the order they play.
enum scene_id {
    scene_parallax,
    scene_fireworks,
    scene_greetings,
    scene_rectangles,
    scene_morph,
    scene_model,
    scene_walkers,
    scene_closing,
    scene_count
};

// The positions a scene owns, first .. last, both included; positions are compared
// unsigned, so the closing scene also owns what reads as negative.
struct scene_span {
    uint32_t first;
    uint32_t last;
    const char* name;
};

inline constexpr scene_span scene_spans[scene_count] = {
    {0, 299, "parallax"},     {300, 499, "fireworks"},       {500, 699, "greetings"},
    {700, 899, "rectangles"}, {900, 999, "morph"},           {1000, 1199, "model"},
    {1200, 1339, "walkers"},  {1340, UINT32_MAX, "closing"},
};

// Every position belongs to exactly one span, in scene order.
constexpr bool spans_cover_every_position()
{
    if (scene_spans[0].first != 0 || scene_spans[scene_count - 1].last != UINT32_MAX)
        return false;
    for (int s = 1; s < scene_count; ++s)
        if (scene_spans[s].first != scene_spans[s - 1].last + 1)
            return false;
    return true;
}
static_assert(spans_cover_every_position(), "the scene spans must tile all positions");

// The scene shown at `position`.
constexpr scene_id scene_at(uint32_t position)
{
    int s = 0;
    while (position > scene_spans[s].last)
        ++s;
    return scene_id(s);
}

// The dispatcher: draws the scene of music position `p` (the frame passes music_position())
// into work_frame at clock reading `now`.
void draw_scene(uint32_t p, int32_t now);
void scene_state_reset_state();   // last_effect_update, launch_toggle, rects_start, last_morph_step
