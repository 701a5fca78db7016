// The demo in a web page. The page fetches the packed assets and hands them over
// (web_load), then either starts the demo on the page's audio schedule (web_start, one
// frame per call of the browser's frame callback) or, in the fixed-clock mode of the
// tests, shows the frame the demo shows at a given time on the virtual clock
// (web_show_frame_at). The page puts the 320x240 work frame on its canvas straight from
// the program's memory and its stylesheet scales it with sharp pixels; SDL is here only
// for the keys.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "demo/demo_data.h"
#include "demo/frame_loop.h"
#include "demo/packed_assets.h"
#include "demo/reset.h"
#include "demo/startup.h"
#include "demo/virtual_run.h"
#include "gfx/canvas_pixels.h"
#include "player/player_control.h"
#include "player/position_clock.h"
#include "sdl/screen_keys.h"
#include "web/web_host.h"

namespace {

// The page's state between the browser's calls.
struct web_page_state {
    const uint8_t* packed = nullptr;   // the packed asset image, kept to start again
    int packed_size = 0;
    bool keys_open = false;   // SDL's events (the keys) set up
    frame_loop_state loop;    // the running demo's frame loop
    bool running = false;
};

web_page_state page;

EM_JS(void, page_put_frame, (const uint32_t* pixels), { Module.veskarraPut(pixels); });
EM_JS(void, page_frame_shown, (), { Module.veskarraFrame(); });
EM_JS(void, page_demo_ended, (), { Module.veskarraEnded(); });

// The assets from the packed image, then the tables start-up builds from them. The module
// is converted in place when it is loaded, so every start reads the image again.
int load_from_packed()
{
    if (!page.packed || read_packed_assets(page.packed, size_t(page.packed_size)) != 0)
        return -1;
    return 0;
}

// The work frame onto the canvas, in the canvas's byte order. Nothing is read back from
// the canvas and nothing is copied at 640x480: the page's stylesheet doubles the picture.
void present(void* = nullptr)
{
    canvas_pixel_bytes(work_frame, frame_words);
    page_put_frame(work_frame);
    page_frame_shown();
}

// One frame of the demo, as the Linux program's, ended by the browser's frame callback
// instead of SDL_Flip's wait.
void web_frame()
{
    frame_hooks hooks;
    hooks.take_keys = take_screen_keys;
    hooks.present = present;
    if (frame_run(page.loop, hooks))
        return;
    page.running = false;
    emscripten_cancel_main_loop();
    player_close();
    page_demo_ended();
}

// SDL's events, for the keys the frame loop takes. No video mode: SDL never draws.
int open_keys()
{
    if (page.keys_open)
        return 0;
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return -1;
    page.keys_open = true;
    return 0;
}

}   // namespace

extern "C" {

// Takes the packed asset image (`size` bytes the page allocated with malloc and keeps for
// the page's life) and reads it. 0, or -1 when the image is refused.
EMSCRIPTEN_KEEPALIVE int web_load(const uint8_t* packed, int size)
{
    page.packed = packed;
    page.packed_size = size;
    demo_reset_state();
    return load_from_packed() == 0 && open_keys() == 0 ? 0 : -1;
}

// Starts the demo from its beginning on the page's audio schedule. 0, or -1 when the
// assets or the player cannot be set up.
EMSCRIPTEN_KEEPALIVE int web_start()
{
    if (page.running)
        return -1;
    demo_reset_state();
    if (load_from_packed() != 0)
        return -1;
    bind_web_host();
    if (!player_open(output_rate, device_buffer_frames))
        return -1;
    if (const char* refused = start_music_and_scenes())
        emscripten_log(EM_LOG_WARN, "veskarra: %s, playing silently", refused);
    page.loop = frame_loop_state();
    // Keys pressed while no demo ran (Escape on the title card, a touch lifted after the
    // end) belong to no run: the new one starts from its own.
    SDL_Event stale;
    while (SDL_PollEvent(&stale)) {
    }
    page.running = true;
    emscripten_set_main_loop(web_frame, 0, 0);
    return 0;
}

// The fixed-clock mode: plays the demo on the virtual clock with the capture tool's
// history (60 frames a second, the device's buffers as they fall due) up to the frame at
// `ms`, and shows that frame. 0, or -1 when the demo ends before `ms` or cannot start.
EMSCRIPTEN_KEEPALIVE int web_show_frame_at(uint32_t ms)
{
    if (page.running)
        return -1;
    demo_reset_state();
    static virtual_run run;
    if (load_from_packed() != 0 || virtual_run_start(run) != 0 ||
        virtual_run_play(run, 60, ms) != play_end::reached_time)
        return -1;
    present();
    return 0;
}

// The page's touch controls, as the keys they stand for and taken in the frame's key step
// like them: the picture held is Space held (`held` 1, lifted 0), the end control Escape.
EMSCRIPTEN_KEEPALIVE void web_fast_forward(int32_t held)
{
    SDL_Event event{};
    event.type = held ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&event);
}

EMSCRIPTEN_KEEPALIVE void web_end()
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&event);
}

// The music position of the frame shown last, for the page's measurements.
EMSCRIPTEN_KEEPALIVE int32_t web_music_position() { return music_position(); }

// The program's numbers the page works with, read from here so the page copies none: the
// device (frames a buffer, frames a second) and the row table (its size, the time row
// `index` = order * 64 + row was stamped with, and the value of a row not stamped yet).
EMSCRIPTEN_KEEPALIVE int32_t web_device_frames() { return device_buffer_frames; }
EMSCRIPTEN_KEEPALIVE int32_t web_device_rate() { return output_rate; }
EMSCRIPTEN_KEEPALIVE int32_t web_row_count() { return position_row_index(last_clock_position) + 1; }
EMSCRIPTEN_KEEPALIVE int32_t web_row_time_at(int32_t index)
{
    return row_time(row_index_position(index));
}
EMSCRIPTEN_KEEPALIVE int32_t web_row_not_stamped() { return row_not_stamped; }

}   // extern "C"

int main() { return 0; }
