// The scene timeline: picks the scene by music position and owns the scene state that
// the scenes share.
#include "demo/timeline.h"

#include <cstring>

#include "demo/demo_data.h"
#include "demo/scenes.h"

scene_shared_state scene_shared;

void scene_state_reset_state() { scene_shared = scene_shared_state{}; }

void draw_scene(uint32_t p, int32_t now)
{
    switch (scene_at(p)) {
    case scene_parallax:
        parallax_scene(now);
        break;
    case scene_fireworks:
        fireworks_scene(p, now);
        break;
    case scene_greetings:
        greetings_scene(p, now);
        break;
    case scene_rectangles:
        rects_scene(now);
        break;
    case scene_morph:
        morph_scene(now);
        break;
    case scene_model:
        model_scene(p, now);
        break;
    case scene_walkers:
        // The walkers go on growing, shown or not, through the closing scene.
        walkers_update(now);
        walkers_scene();
        break;
    case scene_closing:
    case scene_count:
        walkers_update(now);
        closing_scene(now);
        break;
    }
}
