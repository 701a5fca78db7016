// The host seam bound to the web page: the clock is the page's audio schedule, the audio
// device is the page's scheduler asking for buffers (see web_host.h).
#include "web/web_host.h"

#include <emscripten.h>

#include <cstring>

#include "sys/host.h"

namespace {

// The page's side of the device. All of it runs on the page's one thread.
struct web_device_state {
    host_audio_callback callback = nullptr;   // audio_fill once the player opened the device
    bool started = false;                     // pause_audio(0) seen, close_audio not yet
    bool filling = false;                     // inside web_audio_fill
    int32_t fill_ms = 0;                      // while filling: when this buffer is heard
    int16_t buffer[device_buffer_frames * 2] = {};
};

web_device_state device;

// Milliseconds of the page's audio schedule heard now; never below 0.
EM_JS(int32_t, page_clock_ms, (), { return Module.veskarraClock(); });
EM_JS(void, page_audio_started, (int32_t on), { Module.veskarraAudio(on); });

uint32_t web_get_ticks() { return uint32_t(device.filling ? device.fill_ms : page_clock_ms()); }

void web_lock() {}
void web_unlock() {}

// The page reads the device's words in the machine's own byte order, which is what the
// back-end asks for.
int web_open_audio(int rate, int frames, uint16_t, host_audio_callback callback,
                   int* granted_frames)
{
    if (rate != output_rate || frames != device_buffer_frames)
        return 0;
    device.callback = callback;
    device.started = false;
    *granted_frames = device_buffer_frames;
    return 1;
}

void web_pause_audio(int pause_on)
{
    device.started = pause_on == 0 && device.callback;
    page_audio_started(device.started ? 1 : 0);
}

void web_close_audio()
{
    device.callback = nullptr;
    device.started = false;
    page_audio_started(0);
}

// The player's timer mode has no use in the page: the device is always there.
void web_start_timer(uint32_t, host_timer_callback) {}

}   // namespace

void bind_web_host()
{
    device = web_device_state();
    host = host_binding{web_get_ticks,   web_lock,        web_unlock,     web_open_audio,
                        web_pause_audio, web_close_audio, web_start_timer};
}

extern "C" EMSCRIPTEN_KEEPALIVE int16_t* web_audio_fill(int32_t heard_ms)
{
    if (!device.started || !device.callback)
        return nullptr;
    // The device hands the callback a buffer of silence; the mixer adds into it.
    std::memset(device.buffer, 0, sizeof device.buffer);
    device.filling = true;
    device.fill_ms = heard_ms;
    device.callback(nullptr, reinterpret_cast<uint8_t*>(device.buffer), sizeof device.buffer);
    device.filling = false;
    return device.buffer;
}
