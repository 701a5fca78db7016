// The page around the demo: loads the program and the packed assets with progress, starts
// the demo on a click (browsers allow sound only after a gesture), feeds Web Audio from the
// demo's own player and mixer, and shows the title and closing cards.
//
// The clock the demo reads is the audio schedule: milliseconds from the moment the first
// buffer is to be heard. Every device buffer is filled for its slot in the
// schedule and played exactly there, and while it is filled the demo's clock reads the time
// of that slot, so the player stamps every row with the time it will really be heard. The
// frames read the schedule's time being heard now, so the picture follows the sound.
//
// ?at=MS opens the fixed-clock mode of the tests: no sound, the demo played on its virtual
// clock up to MS, and the frame shown at MS left on the canvas.
'use strict';

(function () {
  // The program's device and row table, read from it once it runs (web_main.cpp).
  let bufferFrames = 0, rate = 0, rowCount = 0, rowNotStamped = 0;
  const lead = 0.3;           // seconds of sound scheduled ahead of the output
  const startDelay = 0.1;     // seconds from the device's start to the first buffer's slot

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const startButton = $('start');
  const progress = $('progress');
  const params = new URLSearchParams(location.search);
  const fixedMs = params.has('at') ? Number(params.get('at')) : null;

  // What the tests read: the page's state and its measurements.
  const page = {
    state: 'loading',       // loading, ready, running, ended, shown, failed
    frames: 0,              // frames shown since the last start
    clickToFirstFrameMs: null,
    syncOffsetsMs: [],      // per buffer: its rows' stamp base minus its scheduled time
    rowOffsetsMs: [],       // per row stamped while a buffer was filled: the row's stamp
                            // minus that buffer's scheduled time (0 to 93 ms into it)
    buffersPlayed: 0,
    buffersLate: 0,
    audioState: () => (audio ? audio.state : 'none'),
    audioTime: () => (audio ? audio.currentTime : 0),
  };
  window.veskarra = page;

  let audio = null;         // the AudioContext, made on the first click
  let t0 = 0;               // context time of the schedule's 0 ms
  let slot = 0;             // the next device buffer to fill
  let scheduler = 0;        // interval of the scheduler while the device runs
  let lastClockMs = 0;
  let clickedAt = 0;
  let nextRow = 0;          // index (order * 64 + row) of the first row not seen stamped
  const playing = new Set();

  function fail(text) {
    page.state = 'failed';
    document.body.classList.remove('running');
    $('title').hidden = true;
    const failure = $('failure');
    failure.textContent = text;
    failure.hidden = false;
  }

  // The schedule's time being heard now, in whole milliseconds, never going back.
  function clockMs() {
    if (!audio) return 0;
    let heard = audio.currentTime;
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0 && stamp.contextTime > 0)
      heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    const ms = Math.max(0, Math.floor((heard - t0) * 1000));
    lastClockMs = Math.max(lastClockMs, ms);
    return lastClockMs;
  }

  // Fills every buffer whose slot starts within the lead and schedules it at its slot. A
  // slot already past is still filled, so that the music and its stamps keep to the
  // schedule, but it is not played.
  function topUp() {
    const horizon = audio.currentTime + lead;
    for (;;) {
      const start = t0 + (slot * bufferFrames) / rate;
      if (start > horizon) return;
      const heardMs = Math.floor((slot * bufferFrames * 1000) / rate);
      const samples = Module._web_audio_fill(heardMs);
      slot += 1;
      if (!samples) continue;
      page.syncOffsetsMs.push(heardMs - (start - t0) * 1000);
      measureRows(start);
      if (start < audio.currentTime) {
        page.buffersLate += 1;
        continue;
      }
      const buffer = audio.createBuffer(2, bufferFrames, rate);
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
      const words = Module.HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * bufferFrames);
      for (let i = 0; i < bufferFrames; i += 1) {
        left[i] = words[2 * i] / 32768;
        right[i] = words[2 * i + 1] / 32768;
      }
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      source.onended = () => playing.delete(source);
      playing.add(source);
      source.start(start);
      page.buffersPlayed += 1;
    }
  }

  // The rows the last fill stamped, against the time its buffer is scheduled to play.
  function measureRows(start) {
    for (; nextRow < rowCount; nextRow += 1) {
      const stamp = Module._web_row_time_at(nextRow);
      if (stamp === rowNotStamped) return;
      page.rowOffsetsMs.push(stamp - (start - t0) * 1000);
    }
  }

  function deviceRunning(on) {
    clearInterval(scheduler);
    scheduler = 0;
    if (on) {
      // The schedule begins when the device starts, a moment ahead of the output.
      t0 = audio.currentTime + startDelay;
      slot = 0;
      lastClockMs = 0;
      nextRow = 0;
      topUp();
      scheduler = setInterval(topUp, 20);
      return;
    }
    for (const source of playing) source.stop();
    playing.clear();
  }

  function frameShown() {
    page.frames += 1;
    if (page.frames === 1 && clickedAt) page.clickToFirstFrameMs = performance.now() - clickedAt;
  }

  function ended() {
    page.state = 'ended';
    document.body.classList.remove('running');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    $('closing').hidden = false;
  }

  async function start() {
    clickedAt = performance.now();
    $('title').hidden = true;
    $('closing').hidden = true;
    if (!audio) audio = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
    await audio.resume();
    page.frames = 0;
    page.syncOffsetsMs = [];
    page.rowOffsetsMs = [];
    page.state = 'running';
    document.body.classList.add('running');
    if (Module._web_start() !== 0) fail('The demo could not be started.');
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else $('stage').requestFullscreen().catch(() => {});
  }

  // The packed assets, gzip-compressed, with the download's progress.
  async function fetchPacked() {
    const response = await fetch('veskarra.pack.gz');
    if (!response.ok) throw new Error('veskarra.pack.gz: ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || 0;
    let loaded = 0;
    const counting = new TransformStream({
      transform(chunk, controller) {
        loaded += chunk.byteLength;
        if (total) progress.value = Math.min(99, Math.floor((100 * loaded) / total));
        controller.enqueue(chunk);
      },
    });
    const unpacked = response.body.pipeThrough(counting)
      .pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(unpacked).arrayBuffer());
  }

  const runtimeReady = new Promise((resolve) => {
    window.Module = {
      canvas,
      noExitRuntime: true,
      onRuntimeInitialized: resolve,
      veskarraClock: clockMs,
      veskarraAudio: deviceRunning,
      veskarraFrame: frameShown,
      veskarraEnded: ended,
    };
  });

  async function load() {
    const script = document.createElement('script');
    script.src = 'veskarra.js';
    script.onerror = () => fail('The demo program could not be loaded.');
    document.body.appendChild(script);
    const [packed] = await Promise.all([fetchPacked(), runtimeReady]);
    bufferFrames = Module._web_device_frames();
    rate = Module._web_device_rate();
    rowCount = Module._web_row_count();
    rowNotStamped = Module._web_row_not_stamped();
    const at = Module._malloc(packed.length);
    Module.HEAPU8.set(packed, at);
    if (Module._web_load(at, packed.length) !== 0) throw new Error('the assets were refused');
    progress.value = 100;
    progress.hidden = true;
    if (fixedMs !== null) {
      $('title').hidden = true;
      page.state = Module._web_show_frame_at(fixedMs) === 0 ? 'shown' : 'failed';
      return;
    }
    page.state = 'ready';
    startButton.textContent = 'Start';
    startButton.disabled = false;
    startButton.focus();
  }

  startButton.addEventListener('click', start);
  $('again').addEventListener('click', start);
  canvas.addEventListener('dblclick', toggleFullScreen);
  document.addEventListener('keydown', (event) => {
    if (event.code === 'KeyF' && !event.repeat) toggleFullScreen();
    // Space would scroll or press a focused button; the demo reads it through SDL.
    if (event.code === 'Space' && page.state === 'running') event.preventDefault();
  });

  load().catch((error) => fail('The demo could not be loaded: ' + error.message));
})();
