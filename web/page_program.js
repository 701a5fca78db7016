// The one adapter over the program's exports (src/web/web_main.cpp, web_host.cpp): every
// call the page makes into the program, and every read of its memory, goes through here.
// The program calls the page back through the functions the loading step hands it in
// Module (veskarraClock, veskarraAudio, veskarraPut, veskarraFrame, veskarraEnded).
'use strict';

const pageProgram = {
  // The device (frames a buffer, frames a second) and the music's row table (its size and
  // the value of a row not stamped yet), read once the program runs.
  device: () => ({
    bufferFrames: Module._web_device_frames(),
    rate: Module._web_device_rate(),
    rowCount: Module._web_row_count(),
    rowNotStamped: Module._web_row_not_stamped(),
  }),
  // Hands over the packed assets, copied into the program's memory for the page's life.
  // False when they are refused.
  load(packed) {
    const at = Module._malloc(packed.length);
    Module.HEAPU8.set(packed, at);
    return Module._web_load(at, packed.length) === 0;
  },
  start: () => Module._web_start() === 0,
  showFrameAt: (ms) => Module._web_show_frame_at(ms) === 0,
  fastForward: (held) => Module._web_fast_forward(held ? 1 : 0),
  end: () => Module._web_end(),
  // The next device buffer, heard from `heardMs` on: its interleaved stereo 16-bit words
  // (a view of the program's memory, good until the next call), or null while the device
  // is not started.
  fillAudio(heardMs, frames) {
    const samples = Module._web_audio_fill(heardMs);
    return samples ? Module.HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * frames) : null;
  },
  // The time row `index` (order * 64 + row) was stamped with.
  rowTimeAt: (index) => Module._web_row_time_at(index),
  // The `width` x `height` R, G, B, A bytes at `pixels` in the program's memory.
  pixels: (pixels, width, height) =>
    new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4),
};
