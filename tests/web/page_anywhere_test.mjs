// The web page where viewers meet it, in headless Chromium: the self-contained page opened
// from disk (and served); a browser with no sound output (the page says so); a phone (touch controls, full screen, the picture whole in either
// orientation); a page hidden for a while and an audio context suspended and resumed (the
// demo pauses with its music and goes on in sync); and a machine four times slower (the
// sound keeps up, and the frame cost is measured).
// Environment: VESKARRA_SITE (the built page, served), VESKARRA_SINGLE (the self-contained
// page, index.html), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openSession, serve, openTab, state, sleep, waitForState, startDemo, canvasRgb, rgbOf,
  rowIndex } from './browser.mjs';

const site = process.env.VESKARRA_SITE && resolve(process.env.VESKARRA_SITE);
const single = process.env.VESKARRA_SINGLE && resolve(process.env.VESKARRA_SINGLE);
const frameMs = 1000 / 60;

let session, server, browser, scratch;

before(async () => {
  assert.ok(site && single, 'VESKARRA_SITE and VESKARRA_SINGLE are needed');
  session = await openSession(site);
  ({ server, browser, scratch } = session);
});

after(() => session && session.close());

const page = (tab) => tab.evaluate(() => {
  const p = window.veskarra;
  return { frames: p.frames, played: p.buffersPlayed, late: p.buffersLate, gaps: p.gapsMs,
    audio: p.audioState(), time: p.audioTime(), lags: p.clockLagsMs,
    position: Module._web_music_position() };
});

// What the viewer hears with each frame, measured beside the page: whenever the page reads
// the output's timestamp, how far the sound the context has rendered then lies ahead of the
// sound at the output, from the browser's own timestamp of that moment (the context's, not
// the one a test case hands the page through window.pageStamp), once the browser has made
// one since the watch began; paired with the clock's lag the frame then records. Stored as
// [the clock's lag, the output's lag, the context's rendered time] in milliseconds.
const watchOutput = (tab) => tab.evaluate(() => {
  const audio = window.veskarra.audioContext();
  const lags = window.veskarra.clockLagsMs;
  const since = performance.now();
  const genuine = () => AudioContext.prototype.getOutputTimestamp.call(audio);
  let seen = null;   // the output's lag at the page's last reading, ms
  let rendered = 0;  // the context's time rendered at that reading, ms
  window.outputLagsMs = [];
  window.pageStamp = genuine;
  audio.getOutputTimestamp = () => {
    const stamp = genuine();
    seen = null;
    rendered = audio.currentTime * 1000;
    if (audio.state === 'running' && stamp.performanceTime > since && stamp.contextTime > 0) {
      // Heard, and so rendered: a stamp carried on past what the context has rendered (a
      // stall) measures nothing.
      const heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
      if (heard * 1000 <= rendered) seen = rendered - heard * 1000;
    }
    return window.pageStamp();
  };
  lags.push = (clockLag) => {
    if (seen !== null) window.outputLagsMs.push([clockLag, seen, rendered]);
    seen = null;
    return Array.prototype.push.call(lags, clockLag);
  };
});

// Plays for a second on a page that has just come back (watchOutput running since before
// the resume): the frames go on, the sound runs and new buffers are scheduled, none came
// late, and every frame's clock lies within a frame of the sound the browser says is at the
// output at that moment. That distance behind the rendered sound is not the usual one right
// after a resume, while the output fills up again (from 19 ms to its usual 36 ms here), and
// the picture follows what is heard. Where the output's timestamp steps back (the output
// filling up in a step, by 10 ms and, on a busy machine, more than a frame), the clock holds
// rather than go back: so each frame's clock is held against the furthest sound heard so far.
// A page that took a timestamp from before the pause for the sound heard lies 36 to 40 ms
// off. Returns the largest difference.
async function playsInStep(tab, what) {
  const before = await page(tab);
  await sleep(1000);
  const now = await page(tab);
  const output = await tab.evaluate(() => {
    delete window.veskarra.clockLagsMs.push;
    delete window.veskarra.audioContext().getOutputTimestamp;
    return window.outputLagsMs;
  });
  assert.equal(now.audio, 'running', what);
  assert.ok(now.frames > before.frames + 10, `${what}: ${now.frames - before.frames} frames`);
  assert.ok(now.time - before.time > 0.5, `${what}: the sound ran ${now.time - before.time} s`);
  assert.ok(now.played > before.played, `${what}: no buffer scheduled`);
  assert.equal(now.late, 0, `${what}: late buffers, the schedule moved on by ${now.gaps} ms`);
  assert.ok(output.length > 30, `${what}: the output was seen on ${output.length} frames`);
  let off = 0;
  let worst = '';
  let furthest = -Infinity;   // the furthest sound heard so far, in the context's time, ms
  for (const [clockLag, outputLag, rendered] of output) {
    furthest = Math.max(furthest, rendered - outputLag);
    const apart = Math.abs(rendered - clockLag - furthest);
    if (apart > off) {
      off = apart;
      worst = `the clock ${clockLag.toFixed(1)} ms behind the rendered sound, the output ` +
        `${outputLag.toFixed(1)} ms, the furthest sound heard ${(rendered - furthest).toFixed(1)} ms`;
    }
  }
  assert.ok(off < frameMs, `${what}: a frame's clock lies ${off.toFixed(1)} ms off the sound ` +
    `heard (${worst})`);
  return off;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

test('the self-contained page opens from disk and served, and plays', async (t) => {
  const bytes = statSync(single).size;
  assert.ok(bytes <= 1.5e6, `the self-contained page has ${bytes} bytes`);
  // As a viewer meets it: unpacked into a folder of its own, nothing else beside it.
  const folder = join(scratch, 'veskarra-web');
  mkdirSync(folder);
  copyFileSync(single, join(folder, 'index.html'));
  const { origin, close } = await serve(folder);
  try {
    for (const url of [pathToFileURL(join(folder, 'index.html')).href, origin + '/']) {
      const { tab, problems } = await openTab(browser, url);
      await startDemo(tab);
      const first = await page(tab);
      await sleep(1000);
      const later = await page(tab);
      assert.equal(await state(tab), 'running', url);
      assert.equal(later.audio, 'running', url);
      assert.ok(later.frames > first.frames + 10, `${url}: ${later.frames - first.frames} frames`);
      assert.notDeepEqual(await canvasRgb(tab), Buffer.alloc(320 * 240 * 3), `${url}: black`);
      assert.deepEqual(problems, [], url);
      await tab.close();
    }
  } finally {
    close();
  }
  t.diagnostic(`self-contained page: ${bytes} bytes`);
});

test('with no sound output the page says so on Start instead of waiting', async () => {
  const tab = await browser.newPage();
  // A browser with no sound device: its audio context never starts running.
  await tab.evaluateOnNewDocument(() => {
    AudioContext.prototype.resume = () => new Promise(() => {});
  });
  await tab.goto(server.origin + '/');
  await waitForState(tab, 'ready');
  await tab.click('#start');
  await waitForState(tab, 'failed', 10000);
  assert.match(await tab.$eval('#failure', (line) => line.textContent), /no sound output/);
  await tab.close();
});

const phone = (width, height) => ({
  viewport: { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    isLandscape: width > height },
  userAgent: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Mobile Safari/537.36',
});

async function doubleTap(tab) {
  const box = await (await tab.$('#screen')).boundingBox();
  for (let i = 0; i < 2; i += 1) {
    await tab.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await tab.touchscreen.touchEnd();
  }
}

// The picture is the largest 4:3 area of the screen, centred, and the screenshot shows
// all of it: brought back to the work frame's 320x240, it is the canvas's picture.
async function showsWholePicture(tab, label) {
  const at = await tab.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { vw: innerWidth, vh: innerHeight, dpr: devicePixelRatio,
      x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const width = Math.min(at.vw, (at.vh * 4) / 3);
  for (const [name, got, wanted] of [['width', at.width, width], ['height', at.height, width * 0.75],
    ['left', at.x, (at.vw - width) / 2], ['top', at.y, (at.vh - width * 0.75) / 2]])
    assert.ok(Math.abs(got - wanted) < 1, `${label}: picture ${name} ${got}, not ${wanted}`);
  const shot = join(scratch, `${label}.png`);
  await tab.screenshot({ path: shot });
  const crop = [at.width, at.height, at.x, at.y].map((v) => Math.round(v * at.dpr));
  const shown = rgbOf(shot, ['-crop', `${crop[0]}x${crop[1]}+${crop[2]}+${crop[3]}`, '+repage',
    '-filter', 'box', '-resize', '320x240!']);
  const picture = await canvasRgb(tab);
  let sum = 0;
  for (let i = 0; i < picture.length; i += 1) sum += Math.abs(picture[i] - shown[i]);
  const meanDiff = sum / picture.length;
  assert.ok(meanDiff < 4, `${label}: the screenshot's picture differs from the canvas's by ` +
    `${meanDiff.toFixed(2)} a byte`);
  return meanDiff;
}

test('on a phone: touch held fast-forwards, double tap goes full screen, the end control ' +
  'ends the demo, and the picture is whole in portrait and landscape', async (t) => {
  // A fixed frame, shown in portrait, then turned to landscape and full screen.
  const fixed = await openTab(browser, server.origin + '/?at=60000', phone(390, 844));
  await waitForState(fixed.tab, 'shown');
  const portrait = await showsWholePicture(fixed.tab, 'portrait');
  await fixed.tab.emulate(phone(844, 390));
  await doubleTap(fixed.tab);
  await fixed.tab.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  const landscape = await showsWholePicture(fixed.tab, 'landscape');
  t.diagnostic(`the screenshots' pictures differ from the canvas's by ${portrait.toFixed(2)} ` +
    `(portrait) and ${landscape.toFixed(2)} (landscape) a byte`);
  assert.deepEqual(fixed.problems, []);
  await fixed.tab.close();

  const { tab, problems } = await openTab(browser, server.origin + '/', phone(390, 844));
  await waitForState(tab, 'ready');
  assert.match(await tab.$eval('#help', (line) => line.textContent), /^Hold the picture.*double tap/);
  await startDemo(tab, { tap: true });
  const box = await (await tab.$('#screen')).boundingBox();
  const rowsIn = async (ms, touching) => {
    const from = (await page(tab)).position;
    if (touching) await tab.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(ms);
    if (touching) await tab.touchscreen.touchEnd();
    return rowIndex((await page(tab)).position) - rowIndex(from);
  };
  const played = await rowsIn(2000, false);
  const held = await rowsIn(3000, true);
  // The rows fast-forwarded while the sound scheduled ahead of them still played are shown
  // as that sound ends, as long after the touch is lifted as the page schedules ahead.
  await sleep(200 + await tab.evaluate(() => window.veskarra.longestLeadMs));
  const after = await rowsIn(2000, false);
  t.diagnostic(`music rows: 2 s played ${played}, 3 s held ${held}, 2 s after ${after}`);
  assert.ok(played > 5, `${played} rows in 2 s of play`);
  assert.ok(held > 5 * played, `a touch held 3 s moved the music on by ${held} rows`);
  assert.ok(after < 2 * played, `the touch lifted, the music went on by ${after} rows in 2 s`);
  assert.equal(await tab.$eval('#end', (button) => getComputedStyle(button).display), 'block');
  await tab.tap('#end');
  await waitForState(tab, 'ended', 5000);
  assert.equal(await tab.$eval('#closing', (card) => card.hidden), false);
  assert.deepEqual(problems, []);
  await tab.close();
});

test('hidden, the page pauses with its music and goes on in step when shown; so it does ' +
  'when its audio context is suspended and resumed', async (t) => {
  const { tab, problems } = await openTab(browser, server.origin + '/');
  await startDemo(tab);
  await sleep(1500);
  const steady = median((await page(tab)).lags);
  const cdp = await tab.createCDPSession();
  const { windowId } = await cdp.send('Browser.getWindowForTarget');
  const pauses = [];
  for (const [what, pause, resume] of [
    ['hidden 10 s', () => cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } }),
      () => cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } })],
    ['audio suspended 3 s', () => tab.evaluate(() => window.veskarra.audioContext().suspend()),
      () => tab.evaluate(() => window.veskarra.audioContext().resume())],
    // A browser that renews the output's timestamp late after a resume: for the first
    // frames it still gives the last one from before the pause.
    ['audio suspended 3 s, the output timestamp renewed late', () => tab.evaluate(() => {
      const audio = window.veskarra.audioContext();
      window.staleStamp = audio.getOutputTimestamp();
      return audio.suspend();
    }), () => tab.evaluate(() => {
      const audio = window.veskarra.audioContext();
      const renewedAt = performance.now() + 100;
      window.pageStamp = () => (performance.now() < renewedAt ? window.staleStamp
        : AudioContext.prototype.getOutputTimestamp.call(audio));
      return audio.resume();
    })],
  ]) {
    await pause();
    await tab.waitForFunction(() => window.veskarra.audioState() === 'suspended', { timeout: 5000 });
    const before = await page(tab);
    await sleep(what.startsWith('hidden') ? 10000 : 3000);
    const paused = await page(tab);
    await watchOutput(tab);
    await resume();
    // Paused: the sound and the music's position stood still.
    assert.equal(paused.audio, 'suspended', what);
    assert.equal(paused.position, before.position, `${what}: the music moved on`);
    assert.ok(paused.time - before.time < 0.1, `${what}: the sound went on ${paused.time - before.time} s`);
    pauses.push(`${what}: ${(await playsInStep(tab, what)).toFixed(1)} ms`);
  }
  t.diagnostic(`clock ${steady.toFixed(1)} ms behind the rendered sound when playing on; ` +
    `largest difference from the sound heard after ${pauses.join(', ')}`);
  assert.deepEqual(problems, []);
  await tab.close();
});

test('four times slower, the sound keeps up; the frame cost', async (t) => {
  const { tab, problems } = await openTab(browser, server.origin + '/');
  const cdp = await tab.createCDPSession();
  await startDemo(tab);
  // Runs `seconds` at the CPU throttling `rate`: no buffer comes late, and the frames' cost.
  const run = async (rate, seconds) => {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await tab.evaluate(() => { window.veskarra.frameCostsMs = []; });
    const before = await page(tab);
    await sleep(seconds * 1000);
    const after = await page(tab);
    const { medianMs, p99Ms, frames } = await tab.evaluate(() => window.veskarra.frameCost());
    const { lead, wait } = await tab.evaluate(() => ({ lead: window.veskarra.longestLeadMs,
      wait: window.veskarra.longestWaitMs }));
    const what = `${rate}x: frame cost median ${medianMs.toFixed(1)} ms, 99th percentile ` +
      `${p99Ms.toFixed(1)} ms over ${frames} frames; sound scheduled up to ${lead.toFixed(0)} ms ` +
      `ahead, the scheduler's turns up to ${wait.toFixed(0)} ms apart`;
    t.diagnostic(what);
    assert.equal(after.late, 0, `${what}: late buffers, the schedule moved on by ${after.gaps} ms`);
    // The schedule kept up with the sound that played: a buffer (4096 frames at 44100 Hz)
    // scheduled for every one heard meanwhile, less the lead the schedule was ahead by at the
    // start (at most the longest lead, and a buffer begun) since it may end with none. The
    // wall clock is no measure: the sound runs at the output's pace.
    const bufferMs = 4096 * 1000 / 44100;
    const heard = (after.time - before.time) * 1000 / bufferMs;
    assert.ok(heard > seconds * 5, `${what}: the sound ran ${after.time - before.time} s`);
    assert.ok(after.played - before.played >= heard - Math.ceil(lead / bufferMs) - 1,
      `${what}: ${after.played - before.played} buffers scheduled while ${heard.toFixed(1)} ` +
      `buffers of sound played`);
  };
  await run(1, 5);
  await run(4, 30);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  assert.deepEqual(problems, []);
  await tab.close();
});
