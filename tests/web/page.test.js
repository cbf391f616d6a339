// The page in Debian's Chromium, headless, driven by Playwright, against the
// site served on 127.0.0.1. ORBITS_WEB_SITE names the site (build-web/site)
// and ORBITS_RENDER_FRAMES the Linux render-frames that the frames must equal.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { serve } = require('../../web/serve.js');
const { readPng } = require('./png.js');

const root = path.resolve(__dirname, '../..');
const site = process.env.ORBITS_WEB_SITE || path.join(root, 'build-web/site');
const renderFrames = process.env.ORBITS_RENDER_FRAMES || path.join(root, 'build/bin/render-frames');

// The window is 600 x 450; the viewport, where the bubbles fly, is its
// top-left 481 x 337 pixels.
const kWidth = 600, kHeight = 450;
const kViewport = { width: 481, height: 337 };
const insideViewport = (x, y) => x < kViewport.width && y < kViewport.height;

let server, context, origin, scratch;

function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH (scripts/setup-web installs it)');
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orbits-web-test-'));
  server = await serve(site, 0);
  origin = `http://127.0.0.1:${server.address().port}/`;
  // A new, empty profile; Chromium's sandbox needs a user other than root.
  context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 600 },
  });
});

after(async () => {
  if (context) await context.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// Opens the page with a query; every console error and uncaught exception
// lands in `errors`, and each file the page fetched from the site in
// `fetched`, with its size as the page received it.
async function open(query = '', initScript = null) {
  const page = await context.newPage();
  const errors = [];
  const fetched = new Map();
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('requestfinished', async (request) => {
    const response = await request.response();
    const name = new URL(request.url()).pathname.slice(1) || 'index.html';
    if (response) fetched.set(name, (await response.body()).length);
  });
  if (initScript) await page.addInitScript(initScript);
  await page.goto(origin + query, { waitUntil: 'load' });
  return { page, errors, fetched };
}

// The canvas as width x height RGB bytes, top row first.
async function canvasRgb(page) {
  const rgba = Buffer.from(await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  }), 'base64');
  assert.equal(rgba.length, kWidth * kHeight * 4, 'the canvas is the 600 x 450 window');
  const rgb = Buffer.alloc(kWidth * kHeight * 3);
  for (let p = 0; p < kWidth * kHeight; ++p) rgba.copy(rgb, p * 3, p * 4, p * 4 + 3);
  return rgb;
}

// The Linux window of render-frames after the frames: RGB bytes.
const linuxFrames = new Map();
function linuxWindow(frames, period, start) {
  const key = `${frames}/${period}/${start}`;
  if (!linuxFrames.has(key)) {
    const out = path.join(scratch, `frames-${frames}-${period}-${start}`);
    execFileSync(renderFrames, ['--frames', String(frames), '--period', String(period), '--start', String(start),
      '--out', `${out}-back.png`, '--window', `${out}-window.png`]);
    const picture = readPng(`${out}-window.png`);
    assert.deepEqual([picture.width, picture.height, picture.channels], [kWidth, kHeight, 3]);
    linuxFrames.set(key, picture.pixels);
  }
  return linuxFrames.get(key);
}

// The pixels where two pictures differ, and the first of them.
function difference(a, b) {
  let count = 0, first = null;
  for (let p = 0; p < kWidth * kHeight; ++p) {
    if (a[p * 3] !== b[p * 3] || a[p * 3 + 1] !== b[p * 3 + 1] || a[p * 3 + 2] !== b[p * 3 + 2]) {
      if (!first) first = { x: p % kWidth, y: Math.floor(p / kWidth) };
      ++count;
    }
  }
  return { count, first };
}

test('the page loads with no console error, runs its frames and says a click starts the music', async () => {
  const { page, errors } = await open();
  await page.waitForFunction(() => window.orbits.frames >= 10, null, { timeout: 10000 });
  const start = await page.evaluate(() => ({
    firstFrame: window.orbits.firstFrame - performance.getEntriesByType('navigation')[0].loadEventEnd,
    status: document.getElementById('status').textContent,
  }));
  console.log(`first frame ${start.firstFrame.toFixed(1)} ms after the load event`);
  assert.match(start.status, /click/i);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the bubbles move inside the viewport; outside it the window is the background picture', async () => {
  const { page, errors } = await open();
  await page.waitForFunction(() => window.orbits.frames >= 2, null, { timeout: 10000 });
  const first = await canvasRgb(page);
  const frames = await page.evaluate(() => window.orbits.frames);
  await page.waitForFunction((n) => window.orbits.frames >= n + 8, frames, { timeout: 10000 });
  const second = await canvasRgb(page);
  const background = linuxWindow(1, 25, 0);
  let moved = 0, outsideMismatch = 0;
  for (let y = 0; y < kHeight; ++y) {
    for (let x = 0; x < kWidth; ++x) {
      const i = (y * kWidth + x) * 3;
      const same = (a, b) => a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2];
      if (insideViewport(x, y)) {
        if (!same(first, second)) ++moved;
      } else if (!same(first, background) || !same(second, background)) {
        ++outsideMismatch;
      }
    }
  }
  assert.ok(moved > 100, `the viewport changed in ${moved} pixels between two screenshots`);
  assert.equal(outsideMismatch, 0, 'outside the viewport both screenshots are the background picture');
  assert.deepEqual(errors, []);
  await page.close();
});

for (const kernels of ['scalar', 'simd128']) {
  test(`the deterministic frames on the ${kernels} kernels equal Linux render-frames byte for byte`, async () => {
    for (const frames of [1, 1201, 12020]) {
      const { page, errors } = await open(`?frames=${frames}&period=25&start=0&kernels=${kernels}`);
      await page.waitForFunction(() => window.orbits.ended || window.orbits.error, null, { timeout: 120000 });
      const state = await page.evaluate(() => ({ kernels: window.orbits.kernels, error: window.orbits.error }));
      assert.deepEqual(state, { kernels, error: null });
      const { count, first } = difference(await canvasRgb(page), linuxWindow(frames, 25, 0));
      assert.equal(count, 0, `frame ${frames}: ${count} pixels differ, the first at ${JSON.stringify(first)}`);
      assert.deepEqual(errors, []);
      await page.close();
    }
  });
}

test('an engine without SIMD128 or DecompressionStream runs the build without SIMD128, on the scalar kernels, to the same frames', async () => {
  // The page's probe is the only validation before the program loads; the
  // WebAssembly is unpacked by inflate.js then.
  const { page, errors, fetched } = await open('?frames=1201&period=25&start=0&kernels=simd128', () => {
    WebAssembly.validate = () => false;
    delete window.DecompressionStream;
  });
  await page.waitForFunction(() => window.orbits.ended || window.orbits.error, null, { timeout: 60000 });
  const state = await page.evaluate(() => ({ build: window.orbits.build, kernels: window.orbits.kernels }));
  assert.deepEqual(state, { build: 'orbits-scalar', kernels: 'scalar' });
  assert.ok(fetched.has('inflate.js'), 'the page unpacked the program with inflate.js');
  const { count, first } = difference(await canvasRgb(page), linuxWindow(1201, 25, 0));
  assert.equal(count, 0, `${count} pixels differ, the first at ${JSON.stringify(first)}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the deterministic frames follow the period and the start tick', async () => {
  const { page, errors } = await open('?frames=40&period=31&start=4294967000');
  await page.waitForFunction(() => window.orbits.ended || window.orbits.error, null, { timeout: 30000 });
  const { count, first } = difference(await canvasRgb(page), linuxWindow(40, 31, 4294967000));
  assert.equal(count, 0, `${count} pixels differ, the first at ${JSON.stringify(first)}`);
  assert.deepEqual(errors, []);
  await page.close();
});

// Every node that feeds the page's audio output also feeds an analyser, so the
// test hears what the page plays.
function tapAudioOutput() {
  window.audioTaps = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      window.audioTaps.push(analyser);
    }
    return connect.call(this, target, ...rest);
  };
  // The loudest sample the taps hear now; a closed context plays nothing
  // (its analyser keeps the last samples it heard).
  window.audioPeak = () => {
    let peak = 0;
    for (const analyser of window.audioTaps) {
      if (analyser.context.state === 'closed') continue;
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }
    return peak;
  };
}

test('a click starts the music; Escape ends the intro, its frames and its music', async () => {
  const { page, errors } = await open('', tapAudioOutput);
  await page.waitForFunction(() => window.orbits.frames >= 2, null, { timeout: 10000 });
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.audioPeak()), 0, 'silence before the click');

  await page.mouse.click(300, 300);
  await page.waitForFunction(() => window.audioPeak() > 0.01, null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => document.getElementById('status').textContent), '');

  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.orbits.ended, null, { timeout: 5000 });
  assert.match(await page.evaluate(() => document.getElementById('status').textContent), /ended/);
  const frames = await page.evaluate(() => window.orbits.frames);
  await page.waitForFunction(() => window.audioPeak() === 0, null, { timeout: 5000 });
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.orbits.frames), frames, 'no frame after the end');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the site and what the page fetches, the music with it, stay under 1.5 MB', async () => {
  const kLimit = 1.5e6;
  let files = 0;
  for (const name of fs.readdirSync(site)) files += fs.statSync(path.join(site, name)).size;
  console.log(`site: ${files} bytes as files`);
  assert.ok(files < kLimit, `the site's files are ${files} bytes`);

  const { page, errors, fetched } = await open();
  await page.waitForFunction(() => window.orbits.frames >= 2, null, { timeout: 10000 });
  await page.mouse.click(300, 300);
  await page.waitForFunction(() => window.orbits.frames >= 10, null, { timeout: 10000 });
  await page.waitForTimeout(500);
  assert.ok(fetched.has('song.s3m'), `the page fetched the music (${[...fetched.keys()].join(', ')})`);
  const bytes = [...fetched.values()].reduce((a, b) => a + b, 0);
  console.log(`the page fetched ${bytes} bytes: ${[...fetched].map(([n, b]) => `${n} ${b}`).join(', ')}`);
  assert.ok(bytes < kLimit, `the page fetched ${bytes} bytes`);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a host that sends the WebAssembly with Content-Encoding gzip serves a page that runs', async () => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // The browser unpacks such a response itself: the page gets the program as it is.
  await page.route('**/*.wasm.gz', (route) => {
    const file = path.join(site, new URL(route.request().url()).pathname.slice(1));
    route.fulfill({ status: 200, contentType: 'application/wasm', body: zlib.gunzipSync(fs.readFileSync(file)) });
  });
  await page.goto(origin + '?frames=1201&period=25&start=0', { waitUntil: 'load' });
  await page.waitForFunction(() => window.orbits.ended || window.orbits.error, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.orbits.error), null);
  const { count } = difference(await canvasRgb(page), linuxWindow(1201, 25, 0));
  assert.equal(count, 0, `${count} pixels differ`);
  assert.deepEqual(errors, []);
  await page.close();
});

// The frames composed from frame `from` on: how many, and whether any
// animation frame ran more than one frame step.
async function framesSince(page, from) {
  return page.evaluate((n) => {
    const times = window.orbits.frameTimes.slice(n);
    return { count: window.orbits.frames - n, sharedAnimationFrame: new Set(times).size !== times.length };
  }, from);
}

// Counts the page's animation frames in window.animationFrames.
function countAnimationFrames() {
  window.animationFrames = 0;
  const tick = () => {
    ++window.animationFrames;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

test('after a stall of the page, the next animation frame composes one frame, not the missed ones', async () => {
  const { page, errors } = await open();
  await page.waitForFunction(() => window.orbits.frames >= 5, null, { timeout: 10000 });
  const before = await page.evaluate(() => {
    const frames = window.orbits.frames;
    for (const end = performance.now() + 1000; performance.now() < end;);
    return frames;
  });
  await page.waitForFunction((n) => window.orbits.frames >= n + 3, before, { timeout: 5000 });
  const after = await framesSince(page, before);
  assert.equal(after.sharedAnimationFrame, false, 'no animation frame composed more than one frame');
  assert.deepEqual(errors, []);
  await page.close();
});

// The ways a page is put aside and brought back, as the browser tells it:
// hidden (a background tab) and shown, frozen and resumed. Headless Chromium
// does neither itself (its pages stay visible, and Page.setWebLifecycleState
// freezes nothing there), so the events are the browser's, emulated.
const kAsides = [
  {
    name: 'hidden',
    aside: () => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    },
    back: () => {
      delete document.visibilityState;
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    },
  },
  {
    name: 'frozen',
    aside: () => document.dispatchEvent(new Event('freeze')),
    back: () => document.dispatchEvent(new Event('resume')),
  },
];

test('a hidden or frozen page composes no frames; brought back it goes on a frame at a time, the music playing on', async () => {
  const { page, errors } = await open('', { content: `(${tapAudioOutput})(); (${countAnimationFrames})();` });
  await page.waitForFunction(() => window.orbits.frames >= 2, null, { timeout: 10000 });
  await page.mouse.click(300, 300);
  await page.waitForFunction(() => window.audioPeak() > 0.01, null, { timeout: 10000 });
  for (const { name, aside, back } of kAsides) {
    const before = await page.evaluate((script) => {
      eval(`(${script})()`);
      return { frames: window.orbits.frames, animationFrames: window.animationFrames };
    }, aside.toString());
    await page.waitForTimeout(1000);
    const during = await page.evaluate(() => ({ frames: window.orbits.frames, animationFrames: window.animationFrames }));
    assert.ok(during.animationFrames >= before.animationFrames + 10, `${name}: the browser went on with animation frames`);
    assert.equal(during.frames, before.frames, `${name}: no frame`);
    // The music plays on (heard within a while: a song has quiet moments).
    await page.waitForFunction(() => window.audioPeak() > 0.01, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.orbits.frames), before.frames, `${name}: still no frame`);

    await page.evaluate((script) => eval(`(${script})()`), back.toString());
    await page.waitForFunction((n) => window.orbits.frames >= n + 5, before.frames, { timeout: 5000 });
    const after = await framesSince(page, before.frames);
    assert.equal(after.sharedAnimationFrame, false, `${name}, then back: one frame step at a time`);
    await page.waitForFunction(() => window.audioPeak() > 0.01, null, { timeout: 5000 });
  }
  assert.deepEqual(errors, []);
  await page.close();
});
