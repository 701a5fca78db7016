// What the page tests share: a local server for a folder, headless Chromium, a tab that
// records every console error, page error and failed request, and waits on the page's state.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.gz': 'application/octet-stream',
};

// Serves the files of `folder` on 127.0.0.1; resolves to { origin, close }.
export async function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path === '/' ? 'index.html' : path);
    if (!file.startsWith(folder)) { response.writeHead(403).end(); return; }
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

// Chromium on the profile folder `profile`. Sound plays without a gesture unless `autoplay`
// names another of the browser's autoplay policies.
export function launch(profile, autoplay = 'no-user-gesture-required') {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--autoplay-policy=${autoplay}`],
  });
}

// What a test file runs in: a scratch folder, `folder` served, and Chromium; close() ends
// them and removes the scratch folder.
export async function openSession(folder) {
  const scratch = mkdtempSync(join(tmpdir(), 'veskarra-web-'));
  let server = null;
  let browser = null;
  const close = async () => {
    if (browser) await browser.close();
    if (server) server.close();
    rmSync(scratch, { recursive: true, force: true });
  };
  try {
    server = await serve(folder);
    browser = await launch(join(scratch, 'profile'));
  } catch (error) {
    await close();
    throw error;
  }
  return { scratch, server, browser, close };
}

// A new tab on `url`, recording every console error, page error and failed request.
// `device` is puppeteer's emulation of a device (viewport, touch, user agent).
export async function openTab(browser, url, device = { viewport: { width: 800, height: 600 } }) {
  const tab = await browser.newPage();
  if (device.userAgent) await tab.emulate(device);
  else await tab.setViewport(device.viewport);
  const problems = [];
  tab.on('console', (message) => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  tab.on('pageerror', (error) => problems.push('page error: ' + error.message));
  tab.on('requestfailed', (request) => problems.push('request failed: ' + request.url()));
  tab.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await tab.goto(url);
  return { tab, problems };
}

// The music's row index, order * 64 + row, of a position order * 100 + row.
export const rowIndex = (position) => Math.floor(position / 100) * 64 + (position % 100);

export const state = (tab) => tab.evaluate(() => window.veskarra.state);
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitForState(tab, wanted, timeout = 60000) {
  await tab.waitForFunction((s) => window.veskarra.state === s || window.veskarra.state === 'failed',
    { timeout, polling: 50 }, wanted);
  assert.equal(await state(tab), wanted,
    await tab.evaluate(() => document.getElementById('failure').textContent));
}

// Clicks Start (or taps it, on a touch device) and waits for the first frame.
export async function startDemo(tab, { tap = false } = {}) {
  await waitForState(tab, 'ready');
  if (tap) await tab.tap('#start');
  else await tab.click('#start');
  await tab.waitForFunction(() => window.veskarra.frames > 0, { timeout: 20000 });
}

// The canvas's RGB bytes: the work frame, 320x240.
export async function canvasRgb(tab) {
  const base64 = await tab.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4)
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// An image file's RGB bytes through ImageMagick, after its extra operations `ops`.
export function rgbOf(file, ops = []) {
  const raw = spawnSync('/usr/bin/convert', [file, ...ops, '-depth', '8', 'rgb:-'],
    { maxBuffer: 1 << 26 });
  assert.equal(raw.status, 0, String(raw.stderr));
  return raw.stdout;
}
