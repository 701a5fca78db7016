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
// The schedule is laid on the audio context's own time, which stands still while the
// context is suspended. The page suspends it while it is hidden or frozen (and the system
// may suspend it at any time), so the demo pauses with its music and goes on from the same
// point when the context runs again: the clock holds while the context does not run.
//
// ?at=MS opens the fixed-clock mode of the tests: no sound, the demo played on its virtual
// clock up to MS, and the frame shown at MS left on the canvas.
//
// Served, the page fetches its program, wasm and packed assets from beside it; the
// self-contained page (one file, which also opens from disk, where nothing can be fetched)
// carries them inline.
'use strict';

(function () {
  // The program's device and row table, read from it once it runs (web_main.cpp).
  let bufferFrames = 0, rate = 0, rowCount = 0, rowNotStamped = 0;
  const minLead = 0.3;        // seconds of sound scheduled ahead of the output, at least
  const maxLead = 3;          // and at most
  const startDelay = 0.1;     // seconds from the device's start to the first buffer's slot
  const holdDelay = 300;      // ms a touch must rest on the picture to be a hold, not a tap
  const doubleTap = 350;      // ms within which a second tap makes a double tap

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const screenContext = canvas.getContext('2d', { alpha: false });
  const startButton = $('start');
  const progress = $('progress');
  const params = new URLSearchParams(location.search);
  const fixedMs = params.has('at') ? Number(params.get('at')) : null;

  // What the tests read: the page's state and its measurements.
  const page = {
    state: 'loading',       // loading, ready, running, blocked, ended, shown, failed
    frames: 0,              // frames shown since the last start
    clickToFirstFrameMs: null,
    syncOffsetsMs: [],      // per buffer: its rows' stamp base minus its scheduled time
    rowOffsetsMs: [],       // per row stamped while a buffer was filled: the row's stamp
                            // minus that buffer's scheduled time (0 to 93 ms into it)
    clockLagsMs: [],        // per frame: the schedule's time the context has rendered
                            // minus the clock the frame read (the output's latency, steady
                            // while picture and sound keep together)
    frameCostsMs: [],       // per frame: the time the program took to make and show it
    buffersPlayed: 0,
    buffersLate: 0,         // buffers whose slot had begun before they could be filled
    gapsMs: [],             // for each late buffer: how far the schedule moved on for it
    longestLeadMs: 0,       // the longest lead the schedule took since the last start
    longestWaitMs: 0,       // the longest wait between the scheduler's turns since then
    touch: false,           // the controls offered are the touch ones
    audioState: () => (audio ? audio.state : 'none'),
    audioTime: () => (audio ? audio.currentTime : 0),
    audioContext: () => audio,
    // The median and the 99th percentile of the frame costs measured so far.
    frameCost() {
      const sorted = [...page.frameCostsMs].sort((a, b) => a - b);
      const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
      return { frames: sorted.length, medianMs: at(0.5), p99Ms: at(0.99) };
    },
  };
  window.veskarra = page;

  let audio = null;         // the AudioContext, made on the first click
  let t0 = 0;               // context time of the schedule's 0 ms
  let slot = 0;             // the next device buffer to fill
  let lastTurnAt = 0;       // performance.now() of the scheduler's last turn, 0 after a pause
  let longestWaitMs = 0;    // the longest wait between its turns, fading
  let scheduler = 0;        // interval of the scheduler while the device runs
  let lastClockMs = 0;
  let lastRenderedMs = 0;   // the schedule's time rendered when the clock was last read
  let outputLatency = 0;    // s from the context's rendering to the output, last measured
  let stoppedAt = 0;        // performance.now() when the context last stopped running
  let clickedAt = 0;
  let frameStartedAt = 0;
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

  // The schedule's time being heard now, in whole milliseconds, never going back. It holds
  // while the context does not run. What is heard is what the context has rendered less the
  // output's latency, read from the output's timestamp. Just after a resume that timestamp
  // can still be one from before the pause (made before the context last stopped, or
  // extrapolating over the pause beyond what has been rendered): then the latency last
  // measured stands in, so the picture neither runs ahead of the sound nor waits for it.
  function clockMs() {
    if (!audio || audio.state !== 'running') return lastClockMs;
    const rendered = audio.currentTime;
    let heard = rendered - outputLatency;
    const stamp = audio.getOutputTimestamp ? audio.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > stoppedAt && stamp.contextTime > 0) {
      const now = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
      if (now <= rendered) {
        heard = now;
        outputLatency = rendered - now;
      }
    }
    const ms = Math.max(0, Math.floor((heard - t0) * 1000));
    lastClockMs = Math.max(lastClockMs, ms);
    lastRenderedMs = (rendered - t0) * 1000;
    return lastClockMs;
  }

  // Fills every buffer whose slot starts within the lead and schedules it at its slot.
  // The lead is four times the longest recent wait between the scheduler's turns (which
  // come from a timer and from every frame, and wait on a slow or busy machine), so the
  // sound scheduled outlasts even a wait several times longer than those seen so far (a
  // machine with long waits has longer ones now and then); that wait fades by half every
  // 30 s of turns.
  // When a slot has already begun (the page's timers did not run in time: a frozen or
  // starved page), the schedule moves on to a slot ahead instead: the music waits for the
  // page rather than skipping what it missed, and the clock holds until the sound is back.
  function topUp() {
    if (audio.state !== 'running') {
      lastTurnAt = 0;
      return;
    }
    const turn = performance.now();
    if (lastTurnAt) {
      const wait = turn - lastTurnAt;
      page.longestWaitMs = Math.max(page.longestWaitMs, wait);
      longestWaitMs = Math.max(wait, longestWaitMs * Math.pow(0.5, wait / 30000));
    }
    lastTurnAt = turn;
    const lead = Math.min(maxLead, Math.max(minLead, (4 * longestWaitMs) / 1000));
    page.longestLeadMs = Math.max(page.longestLeadMs, lead * 1000);
    const horizon = audio.currentTime + lead;
    for (;;) {
      let start = t0 + (slot * bufferFrames) / rate;
      if (start > horizon) return;
      if (start < audio.currentTime) {
        const gap = audio.currentTime + startDelay - start;
        t0 += gap;
        start += gap;
        page.buffersLate += 1;
        page.gapsMs.push(gap * 1000);
      }
      const heardMs = Math.floor((slot * bufferFrames * 1000) / rate);
      const samples = Module._web_audio_fill(heardMs);
      slot += 1;
      if (!samples) continue;
      page.syncOffsetsMs.push(heardMs - (start - t0) * 1000);
      measureRows(start);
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
      lastTurnAt = 0;
      longestWaitMs = 0;
      page.longestLeadMs = minLead * 1000;
      page.longestWaitMs = 0;
      lastClockMs = 0;
      nextRow = 0;
      topUp();
      scheduler = setInterval(topUp, 20);
      return;
    }
    for (const source of playing) source.stop();
    playing.clear();
  }

  // Hidden or frozen, the page suspends its sound and with it the demo; shown again, it
  // resumes both. Only a running demo is paused and resumed.
  function pauseWithPage(pause) {
    if (!audio || page.state !== 'running') return;
    (pause ? audio.suspend() : audio.resume()).catch(() => {});
  }

  // Each frame: the scheduler's turn first (timers may come late on a busy page), then the
  // frame's own cost is measured from here to the end of its presentation.
  function beforeFrame() {
    if (scheduler) topUp();
    frameStartedAt = performance.now();
  }

  // The program's work frame onto the canvas, straight from its memory (R, G, B, A bytes,
  // as many pixels as the canvas has): the stylesheet scales it with sharp pixels.
  function putFrame(pixels) {
    const size = canvas.width * canvas.height * 4;
    const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, size);
    screenContext.putImageData(new ImageData(bytes, canvas.width, canvas.height), 0, 0);
  }

  function frameShown() {
    if (page.state !== 'running') return;
    page.frameCostsMs.push(performance.now() - frameStartedAt);
    page.clockLagsMs.push(lastRenderedMs - lastClockMs);
    page.frames += 1;
    if (page.frames === 1 && clickedAt) page.clickToFirstFrameMs = performance.now() - clickedAt;
  }

  function ended() {
    page.state = 'ended';
    document.body.classList.remove('running');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    $('closing').hidden = false;
    $('again').focus();
  }

  async function startOnce() {
    // A start from no click or key of the viewer's (a script's click, a key the browser
    // does not count) may not start the sound: the browser's autoplay policy.
    const gesture = !navigator.userActivation || navigator.userActivation.isActive;
    clickedAt = performance.now();
    $('title').hidden = true;
    $('closing').hidden = true;
    $('failure').hidden = true;
    if (!audio) {
      audio = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
      audio.addEventListener('statechange', () => {
        if (audio.state !== 'running') stoppedAt = performance.now();
      });
    }
    // Without a sound output (a machine with no sound device) the context never runs, and
    // the demo's clock with it: say so rather than wait on a black page.
    const resumed = await Promise.race([audio.resume().then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), 3000))]);
    if (!resumed && !gesture) {
      // The next click or key on the page is the viewer's: it starts the demo.
      page.state = 'blocked';
      const failure = $('failure');
      failure.textContent = 'The browser held the sound back until you click or press a key ' +
        'on the page (its autoplay policy): click or press a key to start.';
      failure.hidden = false;
      return;
    }
    if (!resumed) {
      fail('The demo could not start: the browser plays no sound here (no sound output).');
      return;
    }
    page.frames = 0;
    page.syncOffsetsMs = [];
    page.rowOffsetsMs = [];
    page.clockLagsMs = [];
    page.frameCostsMs = [];
    page.state = 'running';
    document.body.classList.add('running');
    if (Module._web_start() !== 0) fail('The demo could not be started.');
  }

  // One start at a time: a second click or key while the sound is being asked for is not
  // a second start.
  let starting = false;
  async function start() {
    if (starting) return;
    starting = true;
    try {
      await startOnce();
    } finally {
      starting = false;
    }
  }

  // Full screen; on a phone in landscape, where the browser lets the page hold it.
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    $('stage').requestFullscreen({ navigationUI: 'hide' }).then(() => {
      if (page.touch && screen.orientation && screen.orientation.lock)
        return screen.orientation.lock('landscape');
      return null;
    }).catch(() => {});
  }

  // The controls offered: the keys (the page's own help), or the touch ones on a device
  // whose main pointer is a finger and from the first touch on any device.
  function useTouch() {
    page.touch = true;
    document.body.classList.add('touch');
    $('help').textContent =
      'Hold the picture: fast forward \u00b7 double tap: full screen \u00b7 End: stop';
  }

  // Touch on the picture: held, it fast-forwards as Space held does until it is lifted; two
  // quick taps toggle full screen. The browser's own gestures (zoom, the mouse events it
  // would make from the touch) are kept off the picture.
  let holdTimer = 0;
  let holding = false;
  let lastTapAt = -Infinity;
  function touchStarted(event) {
    event.preventDefault();
    if (event.touches.length !== 1) return;
    clearTimeout(holdTimer);
    holdTimer = setTimeout(() => {
      if (page.state !== 'running') return;
      holding = true;
      Module._web_fast_forward(1);
    }, holdDelay);
  }
  function touchEnded(event) {
    event.preventDefault();
    if (event.touches.length !== 0) return;
    clearTimeout(holdTimer);
    if (holding) {
      holding = false;
      Module._web_fast_forward(0);
      return;
    }
    if (event.type !== 'touchend') return;
    const now = performance.now();
    if (now - lastTapAt < doubleTap) {
      lastTapAt = -Infinity;
      toggleFullScreen();
    } else {
      lastTapAt = now;
    }
  }

  // The page's parts inline in the self-contained page, gzip-compressed: base64 text in a
  // script element that is not run, read as a stream. Null when the page is served with its
  // parts beside it.
  function inlineStream(id) {
    const element = $(id);
    if (!element) return null;
    const text = atob(element.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
    element.remove();
    return new Blob([bytes]).stream();
  }

  // The bytes a gzip-compressed stream holds.
  const gunzip = async (stream) => new Uint8Array(await new Response(
    stream.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer());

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
    return gunzip(response.body.pipeThrough(counting));
  }

  const runtimeReady = new Promise((resolve) => {
    window.Module = {
      canvas,
      noExitRuntime: true,
      onRuntimeInitialized: resolve,
      preMainLoop: beforeFrame,
      veskarraClock: clockMs,
      veskarraAudio: deviceRunning,
      veskarraPut: putFrame,
      veskarraFrame: frameShown,
      veskarraEnded: ended,
    };
  });

  async function load() {
    const wasm = inlineStream('veskarra-wasm');
    if (wasm) {
      // The program's own start would fetch the wasm; this hands it the inline one.
      Module.instantiateWasm = (imports, receive) => {
        gunzip(wasm).then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then((result) => receive(result.instance),
            (error) => fail('The demo program could not be started: ' + error.message));
        return {};
      };
    }
    const assets = inlineStream('veskarra-assets');
    const script = document.createElement('script');
    const program = $('veskarra-program');
    if (program) script.text = program.textContent;
    else script.src = 'veskarra.js';
    script.onerror = () => fail('The demo program could not be loaded.');
    document.body.appendChild(script);
    const [packed] = await Promise.all([
      assets ? gunzip(assets) : fetchPacked(),
      runtimeReady]);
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

  if (matchMedia('(pointer: coarse)').matches) useTouch();
  startButton.addEventListener('click', start);
  $('again').addEventListener('click', start);
  $('end').addEventListener('click', () => {
    if (page.state === 'running') Module._web_end();
  });
  canvas.addEventListener('dblclick', toggleFullScreen);
  canvas.addEventListener('touchstart', touchStarted, { passive: false });
  canvas.addEventListener('touchend', touchEnded, { passive: false });
  canvas.addEventListener('touchcancel', touchEnded, { passive: false });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // Every touch comes here, the picture's too.
  document.addEventListener('touchstart', () => { if (!page.touch) useTouch(); },
    { passive: true });
  // The keys reach SDL, which cancels every key it sees, only while the demo runs: before
  // and after, they are the page's, and Enter or Space presses the focused Start or "play
  // again". F toggles full screen at any time.
  window.addEventListener('keydown', (event) => {
    if (event.code === 'KeyF' && !event.repeat) toggleFullScreen();
    if (page.state === 'running') {
      // Space would scroll or press a focused button; the demo reads it through SDL.
      if (event.code === 'Space') event.preventDefault();
      return;
    }
    event.stopPropagation();
    // Escape does not count as the viewer's gesture for the browser.
    if (page.state === 'blocked' && event.code !== 'KeyF' && event.code !== 'Escape') start();
  }, true);
  for (const type of ['keyup', 'keypress']) {
    window.addEventListener(type, (event) => {
      if (page.state !== 'running') event.stopPropagation();
    }, true);
  }
  document.addEventListener('pointerup', () => { if (page.state === 'blocked') start(); });
  document.addEventListener('visibilitychange', () => pauseWithPage(document.hidden));
  document.addEventListener('freeze', () => pauseWithPage(true));
  document.addEventListener('resume', () => pauseWithPage(document.hidden));

  load().catch((error) => fail('The demo could not be loaded: ' + error.message));
})();
