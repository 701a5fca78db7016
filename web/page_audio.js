// The audio schedule and the demo's clock.
//
// The clock the demo reads is the audio schedule: milliseconds from the moment the first
// buffer is to be heard. Every device buffer is filled for its slot in the schedule and
// played exactly there, and while it is filled the demo's clock reads the time of that
// slot, so the player stamps every row with the time it will really be heard. The frames
// read the schedule's time being heard now, so the picture follows the sound.
//
// The schedule is laid on the audio context's own time, which stands still while the
// context is suspended. The page suspends it while it is hidden or frozen (and the system
// may suspend it at any time), so the demo pauses with its music and goes on from the same
// point when the context runs again: the clock holds while the context does not run.
'use strict';

const pageAudio = (() => {
  const page = pageMetrics;
  const minLead = 0.3;        // seconds of sound scheduled ahead of the output, at least
  const maxLead = 3;          // and at most
  const startDelay = 0.1;     // seconds from the device's start to the first buffer's slot

  let device = null;        // the program's device and row table (pageProgram.device())
  let audio = null;         // the AudioContext, made on the first start
  let t0 = 0;               // context time of the schedule's 0 ms
  let slot = 0;             // the next device buffer to fill
  let lastTurnAt = 0;       // performance.now() of the scheduler's last turn, 0 after a pause
  let longestWaitMs = 0;    // the longest wait between its turns, fading
  let scheduler = 0;        // interval of the scheduler while the device runs
  let lastClockMs = 0;
  let lastRenderedMs = 0;   // the schedule's time rendered when the clock was last read
  let outputLatency = 0;    // s from the context's rendering to the output, last measured
  let stoppedAt = 0;        // performance.now() when the context last stopped running
  let nextRow = 0;          // index (order * 64 + row) of the first row not seen stamped
  const playing = new Set();

  page.audioContext = () => audio;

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
    const { bufferFrames, rate } = device;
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
      const words = pageProgram.fillAudio(heardMs, bufferFrames);
      slot += 1;
      if (!words) continue;
      page.syncOffsetsMs.push(heardMs - (start - t0) * 1000);
      measureRows(start);
      const buffer = audio.createBuffer(2, bufferFrames, rate);
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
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
    for (; nextRow < device.rowCount; nextRow += 1) {
      const stamp = pageProgram.rowTimeAt(nextRow);
      if (stamp === device.rowNotStamped) return;
      page.rowOffsetsMs.push(stamp - (start - t0) * 1000);
    }
  }

  // The program's device started (on) or stopped.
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

  // The context, made on the first start (in the viewer's gesture, as browsers ask), and
  // asked to run: true once it runs, false when it does not within three seconds (no sound
  // output, or the browser's autoplay policy).
  async function resume() {
    if (!audio) {
      audio = new AudioContext({ sampleRate: device.rate, latencyHint: 'interactive' });
      audio.addEventListener('statechange', () => {
        if (audio.state !== 'running') stoppedAt = performance.now();
      });
    }
    return Promise.race([audio.resume().then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(false), 3000))]);
  }

  // Hidden or frozen, the page suspends its sound and with it the demo; shown again, it
  // resumes both. Only a running demo is paused and resumed.
  function pauseWithPage(pause) {
    if (!audio || page.state !== 'running') return;
    (pause ? audio.suspend() : audio.resume()).catch(() => {});
  }

  return {
    setDevice: (given) => { device = given; },
    clockMs,
    deviceRunning,
    resume,
    pauseWithPage,
    // The scheduler's turn, taken at each frame too (timers may come late on a busy page).
    turn: () => { if (scheduler) topUp(); },
    // The lag of the clock the last frame read behind the sound rendered.
    clockLagMs: () => lastRenderedMs - lastClockMs,
  };
})();
