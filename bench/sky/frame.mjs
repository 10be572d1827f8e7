// The animated background's cost in Chromium (software rendering, --disable-gpu, as the desktop
// program renders with the CPU): the time of one sky frame (p50/p99 of the frame callbacks while
// the pointer moves over the sky, lines and glows included), and the CPU time of the whole
// Chromium process tree over a window of seconds with the cosmic theme — visible and idle, pointer
// moving, hidden behind another tab — and with the default theme (nothing drawn) for comparison.
// Usage: node bench/sky/frame.mjs [seconds per window, default 60]
import { cpuSeconds, processTree } from '../lib/processes.mjs';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { buildUi, launchChromium } from '../../tests/e2e/ui/harness.mjs';

const seconds = Number(process.argv[2] ?? 60);

/** User and system CPU seconds of the processes below this one (Chromium and its helpers). */
function cpuOfChildren() {
  return processTree(process.pid).slice(1).reduce((sum, pid) => sum + cpuSeconds(pid), 0);
}

async function cpuPercentOver(window, during = async () => {}) {
  const start = cpuOfChildren();
  const started = performance.now();
  await during(window);
  const rest = window * 1000 - (performance.now() - started);
  if (rest > 0) await new Promise((done) => setTimeout(done, rest));
  const elapsed = (performance.now() - started) / 1000;
  return ((cpuOfChildren() - start) / elapsed) * 100;
}

/** Times every animation-frame callback of the page. */
function timeFrames() {
  const durations = [];
  window.__frameDurations = durations;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      const start = performance.now();
      callback(time);
      durations.push(performance.now() - start);
    });
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function openWithTheme(browser, origin, theme) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(timeFrames);
  await context.addInitScript((chosen) => {
    localStorage.setItem('currentPath', '/hot');
    localStorage.setItem('theme', chosen);
  }, theme);
  const page = await context.newPage();
  await page.goto(origin + '/');
  await page.waitForTimeout(3000);
  return page;
}

async function movePointer(page, window) {
  const end = performance.now() + window * 1000;
  for (let step = 0; performance.now() < end; step++) {
    const angle = step / 20;
    await page.mouse.move(640 + 300 * Math.cos(angle), 400 + 200 * Math.sin(angle));
    await page.waitForTimeout(16);
  }
}

const service = await startService({ ui: buildUi() });
const browser = await launchChromium();
try {
  const quiet = await openWithTheme(browser, service.origin, 'default');
  const nothing = await cpuPercentOver(seconds);
  await quiet.context().close();

  const motes = await openWithTheme(browser, service.origin, 'void');
  const drifting = await cpuPercentOver(seconds);
  await motes.context().close();

  const page = await openWithTheme(browser, service.origin, 'cosmic');
  await page.evaluate(() => (window.__frameDurations.length = 0));
  const idle = await cpuPercentOver(seconds);
  const idleFrames = await page.evaluate(() => window.__frameDurations.length);
  await page.evaluate(() => (window.__frameDurations.length = 0));
  const moving = await cpuPercentOver(seconds, (window) => movePointer(page, window));
  const frames = await page.evaluate(() => window.__frameDurations.slice());

  // headless Chromium keeps a page visible behind another tab: the page is told it is hidden, as
  // a hidden or minimised window tells it
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const visibility = await page.evaluate(() => document.visibilityState);
  await page.evaluate(() => (window.__frameDurations.length = 0));
  const hidden = await cpuPercentOver(seconds);
  const hiddenFrames = await page.evaluate(() => window.__frameDurations.length);

  console.log(`window: ${seconds} s each; CPU is of the Chromium process tree, percent of one core`);
  console.log(`default theme (nothing drawn), idle: ${nothing.toFixed(1)} %`);
  console.log(`drifting particles (void), idle: ${drifting.toFixed(1)} %`);
  console.log(`cosmic sky, visible and idle: ${idle.toFixed(1)} % (${(idleFrames / seconds).toFixed(1)} frames a second)`);
  console.log(`cosmic sky, pointer moving: ${moving.toFixed(1)} %`);
  console.log(`cosmic sky, page ${visibility}: ${hidden.toFixed(1)} % (${hiddenFrames} frames drawn)`);
  console.log(
    `sky frame time over ${frames.length} frames with the pointer moving: p50 ${percentile(frames, 50).toFixed(2)} ms, p99 ${percentile(frames, 99).toFixed(2)} ms`,
  );
} finally {
  await browser.close();
  await service.stop();
}
