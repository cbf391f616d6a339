// Figures of the page in Debian's headless Chromium: the site's size as files
// and as served (gzip), the time from the load event to the first frame, and
// the frame step's cost on each kernel set. node web/measure.js [SITE]
// (default build-web/site); needs the test driver (scripts/setup-web).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));
const { serve } = require('./serve.js');

const site = path.resolve(process.argv[2] || path.join(__dirname, '../build-web/site'));

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => { bytes += chunk.length; });
      response.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

(async () => {
  const server = await serve(site, 0);
  const origin = `http://127.0.0.1:${server.address().port}/`;
  let files = 0, served = 0;
  for (const name of fs.readdirSync(site)) {
    files += fs.statSync(path.join(site, name)).size;
    served += await get(origin + name, { 'Accept-Encoding': 'gzip' });
  }
  console.log(`site: ${files} bytes as files, ${served} bytes as served with gzip`);

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orbits-measure-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    const starts = [];
    for (let i = 0; i < 5; ++i) {
      const page = await context.newPage();
      await page.goto(origin, { waitUntil: 'load' });
      await page.waitForFunction(() => window.orbits.frames >= 1);
      starts.push(await page.evaluate(() =>
        window.orbits.firstFrame - performance.getEntriesByType('navigation')[0].loadEventEnd));
      await page.close();
    }
    console.log(`first frame after the load event: median ${median(starts).toFixed(1)} ms of ${starts.map((t) => t.toFixed(1)).join(', ')}`);
    for (const kernels of ['scalar', 'simd128']) {
      const page = await context.newPage();
      await page.goto(`${origin}?kernels=${kernels}`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.orbits.frames >= 400, null, { timeout: 60000 });
      const steps = await page.evaluate(() => window.orbits.stepTimes.slice(100));
      const mean = steps.reduce((a, b) => a + b, 0) / steps.length;
      console.log(`frame step on ${kernels}: mean ${(mean * 1000).toFixed(0)} us, median ${(median(steps) * 1000).toFixed(0)} us over ${steps.length} frames`);
      await page.close();
      const run = await context.newPage();
      await run.goto(`${origin}?frames=2400&period=25&kernels=${kernels}`, { waitUntil: 'load' });
      await run.waitForFunction(() => window.orbits.ended, null, { timeout: 120000 });
      const total = await run.evaluate(() => window.orbits.runTime);
      console.log(`deterministic run on ${kernels}: ${(total / 2400 * 1000).toFixed(0)} us a frame over 2400 frames (no canvas)`);
      await run.close();
    }
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})();
