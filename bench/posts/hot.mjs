// Hot against the local service with 10,000 posts:
//   1. the service: listHotPosts requests/s with several callers at once,
//   2. Chromium: navigation to the first 20 posts in the DOM (median of several cold loads),
//   3. the longest task, and the tasks over 50 ms, while the list is scrolled through all 500 posts
//      of Hot's four pages (each build twice, taking turns),
//   4. the page's JavaScript heap after that.
// Each figure on its own line, the summary last. Given built interfaces (ui-dist folders) after the
// numbers, the first-posts loads take turns between them on one service (A, B, A, B …) and their
// medians come with the ratio to the first; so do the scrolling runs.
//
// usage: node bench/posts/hot.mjs [posts] [seconds of requests] [loads] [ui-dist folder …]
import { loadavg } from 'node:os';
import { rmSync } from 'node:fs';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { unionOfBuilds } from '../lib/uiBuilds.mjs';
import { buildUi, launchChromium, serverProgram } from '../../tests/e2e/ui/harness.mjs';

const POSTS = Number(process.argv[2] ?? 10000);
const SECONDS = Number(process.argv[3] ?? 5);
const LOADS = Number(process.argv[4] ?? 5);
const BUILDS = process.argv.slice(5);
const CALLERS = 8;
const FIRST_POSTS = 20;
const ALL_POSTS = 500;
const SCROLL_STEP = 600;

const ms = (value) => `${value.toFixed(1)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

if (!serverProgram) {
  console.log('kova-server is not built (build it with: cmake --build build --target kova-server): nothing measured');
  process.exit(0);
}

const BODIES = [
  '<p>New PB on the ice caves, two deaths on the third jump #speedrun</p>',
  '<p>Anyone up for co-op tonight? @nova @pixel</p>',
  '<p>Routing notes at speedrun.example.com/ice-caves for anyone learning the category.</p>',
  '<p>A longer post with <strong>bold</strong> and <em>slanted</em> words, a list of thoughts about openings, tempo and the centre, and a little more text so that it wraps over several lines in the feed.</p>',
];

async function seed(service, sessions) {
  const names = Object.keys(sessions);
  let next = 0;
  async function worker() {
    while (next < POSTS) {
      const i = next++;
      const session = sessions[names[i % names.length]];
      const draft = await service.call(session, 'draftPost', { body: BODIES[i % BODIES.length] + `<p>#${i}</p>` });
      await service.call(session, 'finalizePost', { id: draft.id });
    }
  }
  await Promise.all(Array.from({ length: CALLERS }, worker));
}

async function hotThroughput(service, session) {
  const until = Date.now() + SECONDS * 1000;
  let done = 0;
  async function caller() {
    while (Date.now() < until) {
      await service.call(session, 'listHotPosts', { page: 1 + (done % 4), range: 'year' });
      done++;
    }
  }
  const start = Date.now();
  await Promise.all(Array.from({ length: CALLERS }, caller));
  return done / ((Date.now() - start) / 1000);
}

/** Runs in the page before its own scripts: notes when the first 20 posts are in the DOM. */
function pageProbe(first) {
  localStorage.setItem('currentPath', '/hot');
  localStorage.setItem('feedLayout', 'linear');
  const probe = (window.__probe = { longest: 0, long: 0 });
  const seen = new MutationObserver(() => {
    if (document.querySelectorAll('article.post').length < first) return;
    probe.first = performance.now();
    seen.disconnect();
  });
  seen.observe(document, { childList: true, subtree: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (!probe.scrolling) continue;
      probe.longest = Math.max(probe.longest, entry.duration);
      probe.long++;
    }
  }).observe({ type: 'longtask', buffered: false });
}

async function firstPosts(browser, service, session) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addCookies([{ name: 'sessionId', value: session, url: service.origin }]);
  await context.addInitScript(pageProbe, FIRST_POSTS);
  const page = await context.newPage();
  await page.goto(service.origin + '/');
  await page.waitForFunction(() => window.__probe.first !== undefined, null, { timeout: 60000 });
  return { page, context, first: await page.evaluate(() => window.__probe.first) };
}

/** Scrolls one step a frame until all posts of the four pages show and the bottom is reached. */
async function scrollThrough(page) {
  await page.evaluate(() => (window.__probe.scrolling = true));
  for (let step = 0; step < 4000; step++) {
    const state = await page.evaluate((by) => {
      const viewport = document.querySelector('.viewport');
      viewport.scrollTop += by;
      return {
        posts: document.querySelectorAll('article.post').length,
        bottom: viewport.scrollTop + viewport.clientHeight >= viewport.scrollHeight - 2,
      };
    }, SCROLL_STEP);
    if (state.posts >= ALL_POSTS && state.bottom) break;
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(200);
  return page.evaluate(() => ({ longest: window.__probe.longest, long: window.__probe.long, posts: document.querySelectorAll('article.post').length }));
}

async function heap(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'JSHeapUsedSize').value / 1024 / 1024;
}

const builds = BUILDS.length > 0 ? BUILDS : [buildUi()];
const union = unionOfBuilds(builds);
union.use(0);
const service = await startService({ ui: union.folder });
const browser = await launchChromium();
try {
  const sessions = {};
  for (const name of ['nova', 'pixel', 'rune', 'juno']) sessions[name] = await service.signIn(`${name}@demo.test`);
  const seedStart = Date.now();
  await seed(service, sessions);
  console.log(`seeded ${POSTS} posts in ${((Date.now() - seedStart) / 1000).toFixed(1)} s`);

  const rate = await hotThroughput(service, sessions.pixel);
  console.log(`listHotPosts over ${POSTS} posts, ${CALLERS} callers: ${rate.toFixed(0)} requests/s`);

  const firstsOf = builds.map(() => []);
  for (let i = 0; i < LOADS; i++) {
    for (const [index, firsts] of firstsOf.entries()) {
      union.use(index);
      const { context, first } = await firstPosts(browser, service, sessions.pixel);
      firsts.push(first);
      await context.close();
    }
  }
  const firsts = firstsOf[0];
  for (const [index, times] of firstsOf.entries()) {
    const ratio = index === 0 ? '' : `, ${(median(times) / median(firsts)).toFixed(2)}x the first`;
    console.log(`${builds[index]}: navigation to the first ${FIRST_POSTS} posts: median ${ms(median(times))}${ratio} (${times.map(ms).join(', ')})`);
  }
  console.log(`load average ${loadavg().map((value) => value.toFixed(2)).join(', ')}`);

  const scrollsOf = builds.map(() => []);
  let used = 0;
  for (let round = 0; round < 2; round++) {
    for (const [index, scrolls] of scrollsOf.entries()) {
      union.use(index);
      const { page, context } = await firstPosts(browser, service, sessions.pixel);
      scrolls.push(await scrollThrough(page));
      if (index === 0) used = await heap(page);
      await context.close();
    }
  }
  const longestOf = (scrolls) => Math.max(...scrolls.map((scroll) => scroll.longest));
  for (const [index, scrolls] of scrollsOf.entries()) {
    const runs = scrolls.map((scroll) => `longest ${ms(scroll.longest)}, ${scroll.long} over 50 ms`).join('; ');
    console.log(`${builds[index]}: scrolling through ${scrolls[0].posts} posts, two runs: ${runs}`);
  }
  console.log(`JavaScript heap after scrolling all: ${used.toFixed(1)} MB`);
  console.log(`load average ${loadavg().map((value) => value.toFixed(2)).join(', ')}`);

  console.log(
    `summary: ${rate.toFixed(0)} listHotPosts/s; first ${FIRST_POSTS} posts ${firstsOf.map((times) => ms(median(times))).join(' / ')} (goal 300 ms); ` +
      `longest task scrolling ${scrollsOf.map((scrolls) => ms(longestOf(scrolls))).join(' / ')} (goal 50 ms); heap ${used.toFixed(1)} MB`,
  );
} finally {
  await browser.close();
  await service.stop();
  rmSync(union.folder, { recursive: true, force: true });
}
