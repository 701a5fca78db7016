// The page around the demo: loads the program and the packed assets with progress
// (page_loading.js), starts the demo on a click or a key (browsers allow sound only after a
// gesture), feeds Web Audio from the demo's own player and mixer (page_audio.js), shows
// each frame on the canvas, and shows the title and closing cards. The program is reached
// through page_program.js only; what the tests read is page_metrics.js.
//
// ?at=MS opens the fixed-clock mode of the tests: no sound, the demo played on its virtual
// clock up to MS, and the frame shown at MS left on the canvas.
'use strict';

(function () {
  const page = pageMetrics;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const screenContext = canvas.getContext('2d', { alpha: false });
  const params = new URLSearchParams(location.search);
  const fixedMs = params.has('at') ? Number(params.get('at')) : null;

  let clickedAt = 0;
  let frameStartedAt = 0;

  function fail(text) {
    page.state = 'failed';
    document.body.classList.remove('running');
    $('title').hidden = true;
    const failure = $('failure');
    failure.textContent = text;
    failure.hidden = false;
  }

  // Each frame: the scheduler's turn first, then the frame's own cost is measured from
  // here to the end of its presentation.
  function beforeFrame() {
    pageAudio.turn();
    frameStartedAt = performance.now();
  }

  // The program's work frame onto the canvas, straight from its memory (R, G, B, A bytes,
  // as many pixels as the canvas has): the stylesheet scales it with sharp pixels.
  function putFrame(pixels) {
    const bytes = pageProgram.pixels(pixels, canvas.width, canvas.height);
    screenContext.putImageData(new ImageData(bytes, canvas.width, canvas.height), 0, 0);
  }

  function frameShown() {
    if (page.state !== 'running') return;
    page.frameCostsMs.push(performance.now() - frameStartedAt);
    page.clockLagsMs.push(pageAudio.clockLagMs());
    page.frames += 1;
    if (page.frames === 1 && clickedAt) page.clickToFirstFrameMs = performance.now() - clickedAt;
  }

  function ended() {
    page.state = 'ended';
    document.body.classList.remove('running');
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    $('closing').hidden = false;
    pageControls.cardShown();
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
    // Without a sound output (a machine with no sound device) the context never runs, and
    // the demo's clock with it: say so rather than wait on a black page.
    const resumed = await pageAudio.resume();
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
    page.startRun();
    page.state = 'running';
    document.body.classList.add('running');
    if (!pageProgram.start()) fail('The demo could not be started.');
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

  async function load() {
    await pageLoading.load({
      canvas,
      preMainLoop: beforeFrame,
      veskarraClock: pageAudio.clockMs,
      veskarraAudio: pageAudio.deviceRunning,
      veskarraPut: putFrame,
      veskarraFrame: frameShown,
      veskarraEnded: ended,
    }, fail);
    pageAudio.setDevice(pageProgram.device());
    if (fixedMs !== null) {
      $('title').hidden = true;
      page.state = pageProgram.showFrameAt(fixedMs) ? 'shown' : 'failed';
      return;
    }
    page.state = 'ready';
    const startButton = $('start');
    startButton.textContent = 'Start';
    startButton.disabled = false;
    startButton.focus();
  }

  pageControls.install(start);
  document.addEventListener('visibilitychange', () => pageAudio.pauseWithPage(document.hidden));
  document.addEventListener('freeze', () => pageAudio.pauseWithPage(true));
  document.addEventListener('resume', () => pageAudio.pauseWithPage(document.hidden));

  load().catch((error) => fail('The demo could not be loaded: ' + error.message));
})();
