// The page's frame cost in headless Chromium, at 1x and at 4x CPU throttling, playing and
// with Space held (when every frame also renders a quarter second of sound), beside the
// floor: a bare page that puts a 320x240 image on a canvas scaled by CSS, each frame.
// Prints the medians and 99th percentiles, the frames measured and the late buffers.
//   node bench/web_page_bench.mjs SITE [SECONDS]   (SITE: build-web/site; 10 s a stretch)
// Needs the page tests' packages (npm ci in tests/web).
import { resolve } from 'node:path';
import { openSession, openTab, sleep, startDemo } from '../tests/web/browser.mjs';

const site = resolve(process.argv[2] || 'build-web/site');
const seconds = Number(process.argv[3] || 10);

const stats = (costs) => {
  const sorted = [...costs].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms over ${sorted.length} frames`;
};

// The floor: each frame a new 320x240 image, put on a canvas the page's stylesheet scales.
const bare = `<!doctype html><html><head><link rel="stylesheet" href="/page.css"></head>
<body><main id="stage"><canvas id="screen" width="320" height="240"></canvas></main><script>
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const pixels = new Uint32Array(320 * 240);
const image = new ImageData(new Uint8ClampedArray(pixels.buffer), 320, 240);
window.costs = [];
let n = 0;
function frame() {
  pixels.fill(0xff000000 | (n++ * 0x010203));
  const began = performance.now();
  context.putImageData(image, 0, 0);
  window.costs.push(performance.now() - began);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
</script></body></html>`;

const session = await openSession(site);
try {
  for (const rate of [1, 4]) {
    const { tab } = await openTab(session.browser, session.server.origin + '/');
    const cdp = await tab.createCDPSession();
    await startDemo(tab);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    for (const held of [false, true]) {
      await tab.evaluate(() => { window.veskarra.frameCostsMs = []; });
      const late = await tab.evaluate(() => window.veskarra.buffersLate);
      if (held) await tab.keyboard.down('Space');
      await sleep((held ? seconds / 2 : seconds) * 1000);
      if (held) await tab.keyboard.up('Space');
      const costs = await tab.evaluate(() => window.veskarra.frameCostsMs);
      const lateNow = await tab.evaluate(() => window.veskarra.buffersLate);
      console.log(`page ${rate}x${held ? ', Space held' : ''}: ${stats(costs)}; ` +
        `late buffers ${lateNow - late}`);
    }
    await tab.close();

    const floor = await session.browser.newPage();
    await floor.setViewport({ width: 800, height: 600 });
    await floor.goto(session.server.origin + '/missing.html').catch(() => {});
    await floor.setContent(bare);
    const floorCdp = await floor.createCDPSession();
    await floorCdp.send('Emulation.setCPUThrottlingRate', { rate });
    await sleep(500);
    await floor.evaluate(() => { window.costs = []; });
    await sleep(seconds * 1000);
    console.log(`bare canvas ${rate}x: ${stats(await floor.evaluate(() => window.costs))}`);
    await floor.close();
  }
} finally {
  await session.close();
}
