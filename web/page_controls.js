// The viewer's controls around the demo's own keys (which the program reads through SDL):
// full screen, the touch controls, and the keys while no demo runs.
'use strict';

const pageControls = (() => {
  const page = pageMetrics;
  const holdDelay = 300;      // ms a touch must rest on the picture to be a hold, not a tap
  const doubleTap = 350;      // ms within which a second tap makes a double tap
  const $ = (id) => document.getElementById(id);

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
      pageProgram.fastForward(true);
    }, holdDelay);
  }
  function touchEnded(event) {
    event.preventDefault();
    if (event.touches.length !== 0) return;
    clearTimeout(holdTimer);
    if (holding) {
      holding = false;
      pageProgram.fastForward(false);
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

  // The keys down now, and those that were down when a card appeared: a key held through
  // the demo's end (Space, fast-forwarding) must not press the card's focused button with
  // its repeats or its release. A key pressed after the card appeared does press it.
  const keysDown = new Set();
  let keysHeldOver = new Set();
  function cardShown() {
    keysHeldOver = new Set(keysDown);
  }

  // Sets the controls up; `start` starts the demo (from Start, "play again", and the next
  // click or key after a start the browser held back).
  function install(start) {
    const canvas = $('screen');
    if (matchMedia('(pointer: coarse)').matches) useTouch();
    $('start').addEventListener('click', start);
    $('again').addEventListener('click', start);
    $('end').addEventListener('click', () => {
      if (page.state === 'running') pageProgram.end();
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
      keysDown.add(event.code);
      if (event.code === 'KeyF' && !event.repeat) toggleFullScreen();
      if (page.state === 'running') {
        // Space would scroll or press a focused button; the demo reads it through SDL.
        if (event.code === 'Space') event.preventDefault();
        return;
      }
      event.stopPropagation();
      if (keysHeldOver.has(event.code)) {
        event.preventDefault();
        return;
      }
      // Escape does not count as the viewer's gesture for the browser.
      if (page.state === 'blocked' && event.code !== 'KeyF' && event.code !== 'Escape') start();
    }, true);
    for (const type of ['keyup', 'keypress']) {
      window.addEventListener(type, (event) => {
        if (type === 'keyup') keysDown.delete(event.code);
        if (page.state === 'running') return;
        event.stopPropagation();
        if (keysHeldOver.has(event.code)) {
          event.preventDefault();
          if (type === 'keyup') keysHeldOver.delete(event.code);
        }
      }, true);
    }
    // Keys released while the page had no focus send no keyup here.
    window.addEventListener('blur', () => {
      keysDown.clear();
      keysHeldOver.clear();
    });
    document.addEventListener('pointerup', () => { if (page.state === 'blocked') start(); });
  }

  return { install, cardShown };
})();
