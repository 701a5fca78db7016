// What the tests read (window.veskarra): the page's state and its measurements. The other
// parts of the page write here; nothing here drives the page.
'use strict';

const pageMetrics = {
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
  // The audio context and its state and time, given by the audio schedule.
  audioContext: () => null,
  audioState() {
    const audio = pageMetrics.audioContext();
    return audio ? audio.state : 'none';
  },
  audioTime() {
    const audio = pageMetrics.audioContext();
    return audio ? audio.currentTime : 0;
  },
  // The measurements of one run start afresh with it.
  startRun() {
    pageMetrics.frames = 0;
    pageMetrics.syncOffsetsMs = [];
    pageMetrics.rowOffsetsMs = [];
    pageMetrics.clockLagsMs = [];
    pageMetrics.frameCostsMs = [];
  },
  // The median and the 99th percentile of the frame costs measured so far.
  frameCost() {
    const sorted = [...pageMetrics.frameCostsMs].sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { frames: sorted.length, medianMs: at(0.5), p99Ms: at(0.99) };
  },
};
window.veskarra = pageMetrics;
