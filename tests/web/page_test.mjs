// The web page in headless Chromium: it loads without a console error, starts on a click
// with Web Audio running and live pictures, shows in its fixed-clock mode exactly the frame
// the capture tool writes for the same time, ends on Escape and, with Space held, reaches
// the closing card, which the held keys leave in place and from which it plays again.
// Environment: VESKARRA_SITE (the built page, served), VESKARRA_CAPTURE (veskarra-capture),
// VESKARRA_DATA (data/), CHROMIUM (default /usr/bin/chromium).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { openSession, openTab, launch, state, sleep, waitForState, startDemo, canvasRgb, rgbOf,
  rowIndex } from './browser.mjs';

const site = process.env.VESKARRA_SITE && resolve(process.env.VESKARRA_SITE);
const capture = process.env.VESKARRA_CAPTURE;
const data = process.env.VESKARRA_DATA;

let session, server, browser, scratch;

before(async () => {
  assert.ok(site && capture && data, 'VESKARRA_SITE, VESKARRA_CAPTURE and VESKARRA_DATA are needed');
  session = await openSession(site);
  ({ server, browser, scratch } = session);
});

after(() => session && session.close());

const openPage = (query = '') => openTab(browser, server.origin + '/' + query);

test('the page loads, starts on a click, plays through Web Audio and shows moving pictures',
  async (t) => {
    const { tab, problems } = await openPage();
    assert.equal(await tab.title(), 'Veskarra');
    await startDemo(tab);
    // Without touch the help names the keys, and the touch control to end is not shown.
    assert.match(await tab.$eval('#help', (line) => line.textContent), /^Space held.*Escape: end$/);
    assert.equal(await tab.$eval('#end', (button) => getComputedStyle(button).display), 'none');
    const first = await canvasRgb(tab);
    await sleep(1500);
    const second = await canvasRgb(tab);
    const page = await tab.evaluate(() => ({
      audio: window.veskarra.audioState(), time: window.veskarra.audioTime(),
      played: window.veskarra.buffersPlayed, late: window.veskarra.buffersLate,
      offsets: window.veskarra.syncOffsetsMs, rows: window.veskarra.rowOffsetsMs,
      firstFrame: window.veskarra.clickToFirstFrameMs,
      frames: window.veskarra.frames,
    }));
    assert.equal(page.audio, 'running');
    assert.ok(page.time > 1, `the audio clock stands at ${page.time} s`);
    assert.ok(page.played > 10, `${page.played} buffers played`);
    assert.ok(first.some((byte) => byte !== 0), 'the first canvas read is black');
    assert.ok(second.some((byte) => byte !== 0), 'the second canvas read is black');
    assert.notDeepEqual(first, second);
    const worst = Math.max(...page.offsets.map(Math.abs));
    assert.ok(worst < 1, `a buffer's stamp base lies ${worst} ms from its scheduled time`);
    // Each row stamped while a buffer is filled is heard within that buffer.
    assert.ok(page.rows.length > 10, `${page.rows.length} rows stamped`);
    const earliest = Math.min(...page.rows), latest = Math.max(...page.rows);
    assert.ok(earliest > -1 && latest < (4096 * 1000) / 44100,
      `row stamps lie ${earliest} to ${latest} ms from their buffers' scheduled times`);
    t.diagnostic(`click to first frame ${page.firstFrame.toFixed(1)} ms; ${page.frames} frames; ` +
      `${page.played} buffers played, ${page.late} late; stamp base vs scheduled play time: ` +
      `largest ${worst.toFixed(3)} ms over ${page.offsets.length} buffers; ${page.rows.length} ` +
      `rows stamped ${earliest.toFixed(3)} to ${latest.toFixed(3)} ms into their buffers`);
    assert.deepEqual(problems, []);
    await tab.close();
  });

// Frames of three scenes, the same bits on wasm and natively (as every frame is: the
// full-run comparison holds the whole run to that).
for (const ms of [0, 5000, 60000]) {
  test(`at ${ms} ms the fixed-clock page shows exactly the capture tool's frame`, async () => {
    const png = join(scratch, `frame_${ms}.png`);
    const made = spawnSync(capture, ['--data', data, '--frame-at-ms', String(ms), '--png', png,
      '--quiet'], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    const expected = rgbOf(png);
    assert.equal(expected.length, 640 * 480 * 3);

    const { tab, problems } = await openPage(`?at=${ms}`);
    await waitForState(tab, 'shown');
    // The canvas holds the work frame; the capture's picture is it doubled 2x2.
    const shown = await canvasRgb(tab);
    assert.equal(shown.length, 320 * 240 * 3);
    let differing = 0;
    for (let i = 0; i < 640 * 480; i += 1) {
      const x = (i % 640) >> 1, y = Math.floor(i / 640) >> 1;
      const at = (y * 320 + x) * 3;
      if (!shown.subarray(at, at + 3).equals(expected.subarray(i * 3, i * 3 + 3))) differing += 1;
    }
    assert.equal(differing, 0, `${differing} of 307200 pixels differ`);
    assert.deepEqual(problems, []);
    await tab.close();
  });
}

const fullScreen = (tab) => tab.evaluate(() => document.fullscreenElement !== null);

test('F and a double-click toggle full screen; Escape ends the demo on the closing card, ' +
  'but not when pressed before the start', async () => {
  const { tab, problems } = await openPage();
  await waitForState(tab, 'ready');
  await tab.keyboard.press('Escape');
  await startDemo(tab);
  await sleep(300);
  assert.equal(await state(tab), 'running', 'Escape pressed before the start ended the demo');
  await tab.keyboard.press('KeyF');
  await tab.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  await tab.keyboard.press('KeyF');
  await tab.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  await tab.click('#screen', { count: 2 });
  await tab.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  await tab.click('#screen', { count: 2 });
  await tab.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  assert.equal(await fullScreen(tab), false);
  assert.equal(await state(tab), 'running');
  await tab.keyboard.press('Escape');
  await waitForState(tab, 'ended', 5000);
  assert.equal(await tab.$eval('#closing', (card) => card.hidden), false);
  const shown = await tab.evaluate(() => window.veskarra.frames);
  await sleep(300);
  assert.equal(await tab.evaluate(() => window.veskarra.frames), shown, 'frames go on after the end');
  assert.deepEqual(problems, []);
  await tab.close();
});

test('Space held reaches the closing card, whose "play again" the held keys do not press; ' +
  'a new press does', async (t) => {
  const { tab, problems } = await openPage();
  await startDemo(tab);
  const began = Date.now();
  await tab.keyboard.down('Space');
  await tab.keyboard.down('Enter');
  await waitForState(tab, 'ended', 90000);
  t.diagnostic(`Space held: the closing card after ${((Date.now() - began) / 1000).toFixed(1)} s`);
  assert.equal(await tab.$eval('#again', (button) => button.textContent), 'play again');
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'again');
  // The keys still held repeat onto the focused button, then are let go: as a held key's
  // repeats and release, they press nothing, and the card stays.
  for (const key of ['Space', 'Enter', 'Space', 'Enter']) await tab.keyboard.down(key);
  await tab.keyboard.up('Enter');
  await tab.keyboard.up('Space');
  await sleep(500);
  assert.equal(await state(tab), 'ended', 'a key held over from the demo pressed "play again"');
  assert.equal(await tab.$eval('#closing', (card) => card.hidden), false);
  // Space pressed anew presses it.
  await tab.keyboard.press('Space');
  await tab.waitForFunction(() => window.veskarra.state === 'running' && window.veskarra.frames > 30,
    { timeout: 20000 });
  assert.deepEqual(problems, []);
  await tab.close();
});

const position = (tab) => tab.evaluate(() => Module._web_music_position());

test('the keyboard alone starts, fast-forwards, ends and restarts the demo', async (t) => {
  const { tab, problems } = await openPage();
  await waitForState(tab, 'ready');
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'start');
  await tab.keyboard.press('Enter');
  await tab.waitForFunction(() => window.veskarra.frames > 0, { timeout: 10000 });
  const from = rowIndex(await position(tab));
  await tab.keyboard.down('Space');
  await sleep(2000);
  await tab.keyboard.up('Space');
  const held = rowIndex(await position(tab)) - from;
  t.diagnostic(`Space held 2 s: ${held} rows`);
  assert.ok(held > 60, `Space held 2 s moved the music on by ${held} rows`);
  await tab.keyboard.press('Escape');
  await waitForState(tab, 'ended', 5000);
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'again');
  await tab.keyboard.press('Enter');
  await tab.waitForFunction(() => window.veskarra.state === 'running' && window.veskarra.frames > 0,
    { timeout: 10000 });
  assert.deepEqual(problems, []);
  await tab.close();
});

test("a start the browser's autoplay policy holds back says so, and the next click starts " +
  'the demo', async () => {
  const strict = await launch(join(scratch, 'strict-profile'), 'document-user-activation-required');
  try {
    const tab = await strict.newPage();
    // The page's own script clicks Start once it is ready, with no gesture of the viewer's,
    // and reports the page's state on the console: the test reads it there, as anything it
    // ran in the page would count as a gesture.
    const states = [];
    let changed = () => {};
    tab.on('console', (message) => {
      if (!message.text().startsWith('state ')) return;
      states.push(message.text());
      changed();
    });
    await tab.evaluateOnNewDocument(() => {
      let last = '';
      setInterval(() => {
        const page = window.veskarra;
        if (!page || page.state === last) return;
        last = page.state;
        console.info(`state ${last}: ${document.getElementById('failure').textContent}`);
        if (last === 'ready') document.getElementById('start').click();
      }, 20);
    });
    const reaches = (wanted) => new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`states: ${states.join(' | ')}`)), 15000);
      changed = () => {
        if (!states.some((line) => line.startsWith(`state ${wanted}:`))) return;
        clearTimeout(timer);
        resolve();
      };
      changed();
    });
    await tab.goto(server.origin + '/');
    await reaches('blocked');
    assert.match(states.at(-1), /autoplay policy\): click or press a key to start/);
    await tab.mouse.click(10, 10);
    await reaches('running');
    await tab.waitForFunction(() => window.veskarra.frames > 0, { timeout: 10000 });
    assert.equal(await tab.$eval('#failure', (line) => line.hidden), true);
  } finally {
    await strict.close();
  }
});
