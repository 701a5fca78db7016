// The virtual-clock drive of the demo shared by the benchmark programs.
#include "demo_drive.h"

#include "demo/assets.h"
#include "demo/demo_data.h"
#include "host/virtual_host.h"

int bench_load()
{
    host_use_virtual();
    // virtual_ticks starts from zero for each load.
    virtual_ticks = 0;
    return load_assets("data") == 0 ? 0 : 1;
}

int bench_start(bench_session& session) { return virtual_run_start(session.run) == 0 ? 0 : 1; }

namespace {

void forward_buffer(const int16_t* samples, int frames, void* user)
{
    // The player hands back the session as its user pointer, and each buffer goes on to the
    // session's on_buffer.
    static_cast<bench_session*>(user)->on_buffer(samples, frames);
}

} // namespace

void bench_audio_until(bench_session& session, uint32_t ms)
{
    // A null on_buffer passes nullptr rather than forward_buffer, so forward_buffer never calls
    // through a null pointer.
    virtual_run_audio_until(session.run, ms, session.on_buffer ? forward_buffer : nullptr,
                            &session);
}

uint32_t bench_frame_ms(uint64_t k, int fps) { return virtual_frame_ms(k, fps); }
