// Fireworks: 25 particles on damped spirals burning black dots into a target frame,
// which fades one step per call back toward a source frame. Owns the particle table
// and the first-call launch flag. plot_glow, the dot with its halo, lives here too.
#include "fx/fireworks.h"

#include "base/random.h"
#include "base/wrapping.h"
#include "gfx/bytewise.h"
#include "gfx/frame.h"

namespace {

// Positions are in 1/1024 pixel (pixel = value >> 10).
constexpr int32_t launch_x = 75 << 10;   // column 75
// Plotting window: columns 0 .. 318 and rows 1 .. 238, so all of a glow's five words
// lie in the frame.
constexpr int32_t plot_x_last = (319 << 10) - 1;
constexpr int32_t plot_y_first = 1 << 10;
constexpr int32_t plot_y_last = (239 << 10) - 1;

struct fireworks_state {
    particle particles[particle_count] = {};
    bool fireworks_launch_pending = true;
};
fireworks_state state;

// Every channel of t below the same channel of s grows by 1 (such a channel is at most
// 254: no carry into the next).
uint32_t fade_toward(uint32_t t, uint32_t s) { return t + (bytes_below(t, s) >> 7); }

void launch()
{
    for (particle& p : state.particles) {
        p.x = launch_x;
        p.y = (random_next() % 30 + 150) * 1024;
        p.vx = (random_next() % 5100) / 4 + 2400;
        p.vy = -600 - (random_next() % 5100) / 8;
        p.turn = random_next() % 2;
        p.spin = (random_next() % 10240) / 40 + 10;
    }
}

}   // namespace

void plot_glow(uint32_t* frame, int32_t i, uint32_t c)
{
    // All five words must lie in the frame: i must not be in the first or the last row.
    if (i < frame_width || i >= frame_words - frame_width)
        return;
    frame[i] = c;
    const uint32_t h = darken(c);
    frame[i - 1] = darken(frame[i - 1]) + h;
    frame[i + 1] = darken(frame[i + 1]) + h;
    frame[i - frame_width] = darken(frame[i - frame_width]) + h;
    frame[i + frame_width] = darken(frame[i + frame_width]) + h;
}

void fireworks(uint32_t* target, const uint32_t* source, int32_t count, int32_t mode)
{
    if (mode != -1) {
        // Columns 0 .. 59 are never faded. Most words already equal their source: marked
        // as the likely case, the test stays a branch in front of the arithmetic.
        for (int32_t row = 0; row < frame_height; ++row) {
            const int32_t base = row * frame_width;
            for (int32_t col = 60; col < frame_width; ++col) {
                const uint32_t t = target[base + col], s = source[base + col];
                if (__builtin_expect(t != s, 0))
                    target[base + col] = fade_toward(t, s);
            }
        }
    }

    if (state.fireworks_launch_pending || mode == 1) {
        launch();
        state.fireworks_launch_pending = false;
    }

    if (count > particle_count)
        count = particle_count;
    for (int32_t k = 0; k < count; ++k) {
        particle& p = state.particles[k];
        // A position creeping for ever wraps.
        p.x = wrap_add(p.x, p.vx);
        p.y = wrap_add(p.y, p.vy);

        // Damp by 1010/1024; arithmetic shifts round toward minus infinity, so -1 stays -1.
        const int32_t vx = (p.vx * 1010) >> 10;
        const int32_t vy = (p.vy * 1010) >> 10;
        // Turn by about s/1024 radian, using the damped values of this step.
        const int32_t s = (p.spin * 90) >> 10;
        if (p.turn != 0) {
            p.vx = vx + ((vy * s) >> 10);
            p.vy = vy + ((vx * -s) >> 10);
        } else {
            p.vx = vx + ((vy * -s) >> 10);
            p.vy = vy + ((vx * s) >> 10);
        }

        // A particle that curled left of column 0 (negative x) is not drawn: its index
        // would fall into the row above and, near row 1, its upper neighbour before the
        // frame.
        if (p.x >= 0 && p.x <= plot_x_last && p.y >= plot_y_first && p.y <= plot_y_last)
            plot_glow(target, (p.y >> 10) * frame_width + (p.x >> 10), 0);
    }
}

void fireworks_reset_state() { state = fireworks_state{}; }

particle* fireworks_particles() { return state.particles; }
