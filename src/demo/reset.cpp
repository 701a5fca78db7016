// One call that restores the start values of every module, for tests and repeated runs.
#include "demo/reset.h"

#include "audio/audio_device.h"
#include "audio/mixer.h"
#include "base/random.h"
#include "demo/overlay.h"
#include "demo/timeline.h"
#include "fx/crawlers.h"
#include "fx/fireworks.h"
#include "fx/matrix.h"
#include "fx/rects.h"
#include "player/module_loader.h"
#include "player/player_control.h"
#include "player/position_clock.h"
#include "player/replayer.h"
#include "player/song_watch.h"
#include "player/sound_driver.h"
#include "player/waveforms.h"
#include "sys/virtual_host.h"

void music_reset_state()
{
    host_use_virtual();
    song_watch_reset_state();
    sound_driver_reset();
    mixer_reset_state();
    replayer_reset_state();
    position_clock_reset_state();
    player_control_reset_state();
}

void demo_reset_state()
{
    music_reset_state();
    sdl_audio_reset_state();
    module_loader_reset_state();
    waveforms_reset_state();
    matrix_reset_state();
    fireworks_reset_state();
    crawlers_reset_state();
    rects_reset_state();
    scene_state_reset_state();
    overlay_reset_state();
    random_seed(1);   // the C library's sequence as an unseeded process starts it
}
