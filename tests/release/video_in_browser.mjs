// The release video as a browser shows it: the MP4, opened from disk in a 1920x1080
// <video> of headless Chromium, paused on each frame asked for and screenshot, against
// ffmpeg's decode of the same frame. Per frame it prints the mean error of each channel and
// how many pixels the browser shows pure black or pure white where the decode is not (a
// player that takes the levels for another range crushes the dark greys and clips the
// light ones), and fails when a mean passes 2.5 or those pixels pass 0.1% of the frame. A
// pixel counts when the decode lies more than 2 levels from black or white in a channel:
// a level or two is the two decoders' rounding.
// Usage: node tests/release/video_in_browser.mjs MP4 DECODED_DIR FPS FRAME...
//   DECODED_DIR/frame_NNNNNN.png: ffmpeg's decode of frame NNNNNN, 1920x1080
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, rgbOf } from '../web/browser.mjs';

const [mp4, decodedDir, fpsText, ...frameTexts] = process.argv.slice(2);
const fps = Number(fpsText);
const frames = frameTexts.map(Number);
if (!mp4 || !decodedDir || !(fps > 0) || frames.length === 0 || frames.some((n) => !(n >= 0))) {
  console.error('usage: video_in_browser.mjs MP4 DECODED_DIR FPS FRAME...');
  process.exit(2);
}
const width = 1920, height = 1080;
const maxMeanError = 2.5;
const maxPushedShare = 0.001;
const rounding = 2;

const scratch = mkdtempSync(join(tmpdir(), 'veskarra-video-'));
let browser = null;
let failed = false;
try {
  // The page holds nothing but the video at its own size, from the top left corner.
  const page = join(scratch, 'video.html');
  writeFileSync(page, `<!doctype html><html><body style="margin:0;background:#808080">
<video id="v" width="${width}" height="${height}" preload="auto" muted
  src="${pathToFileURL(resolve(mp4)).href}" style="display:block"></video></body></html>`);
  browser = await launch(join(scratch, 'profile'));
  const tab = await browser.newPage();
  await tab.setViewport({ width, height, deviceScaleFactor: 1 });
  await tab.goto(pathToFileURL(page).href);
  const size = await tab.evaluate(() => new Promise((done, fail) => {
    const v = document.getElementById('v');
    const ready = () => done(`${v.videoWidth}x${v.videoHeight}`);
    if (v.readyState >= 1) ready();
    v.addEventListener('loadedmetadata', ready);
    v.addEventListener('error', () => fail(new Error(`the video does not play: code ${v.error.code}`)));
  }));
  if (size !== `${width}x${height}`) throw new Error(`the browser sees a ${size} video`);

  for (const n of frames) {
    // The middle of the frame's time span, so that rounding cannot pick a neighbour; the
    // screenshot waits until the browser has shown the frame it seeked to.
    const shown = await tab.evaluate((at) => new Promise((done) => {
      const v = document.getElementById('v');
      v.requestVideoFrameCallback((now, meta) =>
        requestAnimationFrame(() => requestAnimationFrame(() => done(meta.mediaTime))));
      v.currentTime = at;
    }), (n + 0.5) / fps);
    const shot = join(scratch, `shot_${n}.png`);
    await tab.screenshot({ path: shot, type: 'png' });
    const seen = rgbOf(shot);
    const decoded = rgbOf(join(decodedDir, `frame_${String(n).padStart(6, '0')}.png`));
    if (seen.length !== width * height * 3 || decoded.length !== width * height * 3)
      throw new Error(`frame ${n}: a screenshot of ${seen.length} bytes, a decode of ${decoded.length}`);
    const sums = [0, 0, 0];
    let pushed = 0;
    for (let p = 0; p < seen.length; p += 3) {
      for (let c = 0; c < 3; ++c) sums[c] += Math.abs(seen[p + c] - decoded[p + c]);
      const black = seen[p] === 0 && seen[p + 1] === 0 && seen[p + 2] === 0;
      const white = seen[p] === 255 && seen[p + 1] === 255 && seen[p + 2] === 255;
      const farthest = Math.max(decoded[p], decoded[p + 1], decoded[p + 2]);
      const nearest = Math.min(decoded[p], decoded[p + 1], decoded[p + 2]);
      if ((black && farthest > rounding) || (white && nearest < 255 - rounding)) ++pushed;
    }
    const means = sums.map((s) => s / (width * height));
    const share = pushed / (width * height);
    const ok = means.every((m) => m <= maxMeanError) && share <= maxPushedShare;
    failed ||= !ok;
    console.log(`${ok ? 'ok' : 'FAILED'}: the browser's frame ${n} (at ${(n / fps).toFixed(2)} s, shown ` +
      `as media time ${shown.toFixed(3)} s) against ffmpeg's decode: mean error ` +
      `${means.map((m) => m.toFixed(2)).join('/')} per channel (at most ${maxMeanError}), ` +
      `${pushed} pixels (${(100 * share).toFixed(3)}%, at most ${100 * maxPushedShare}%) ` +
      'pushed to pure black or white');
  }
} catch (error) {
  console.log(`FAILED: ${error.message}`);
  failed = true;
} finally {
  if (browser) await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
