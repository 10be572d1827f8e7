// The chat view in Chromium against the local service, with a direct chat of 2,000 messages:
//   1. navigation to the first page's 50 rows in the DOM (median of several cold loads),
//   2. long tasks while every older page is loaded and while the message area is scrolled from
//      top to bottom,
//   3. a message's road from the other person's send to its row in the DOM of a page open on the
//      chat, with the first page shown and with the whole history loaded.
// Each figure on its own line, the summary last. Given built interfaces (ui-dist folders) after the
// numbers, the first-page loads take turns between them on one service (A, B, A, B …) and their
// medians come with the ratio to the first; the rest runs on the first.
//
// usage: node bench/chats/view.mjs [loads] [messages sent live] [ui-dist folder …]
import { rmSync } from 'node:fs';
import { loadavg } from 'node:os';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { unionOfBuilds } from '../lib/uiBuilds.mjs';
import { buildUi, launchChromium, serverProgram } from '../../tests/e2e/ui/harness.mjs';

const loads = Number(process.argv[2] ?? 5);
const liveMessages = Number(process.argv[3] ?? 100);
const builds = process.argv.length > 4 ? process.argv.slice(4) : [buildUi()];
const HISTORY = 2000;
const PAGE_ROWS = 50;
const SCROLL_STEP = 400; // px per animation frame
const VIEWPORT = { width: 1280, height: 800 };

const ms = (value) => `${value.toFixed(1)} ms`;
const sorted = (values) => [...values].sort((a, b) => a - b);
const percentile = (values, p) => sorted(values)[Math.min(values.length - 1, Math.floor(values.length * p))];
const median = (values) => percentile(values, 0.5);
const spread = (values) => `p50 ${ms(percentile(values, 0.5))}, p99 ${ms(percentile(values, 0.99))}`;

if (!serverProgram) {
  console.log('kova-server is not built (build it with: cmake --build build --target kova-server): nothing measured');
  process.exit(0);
}

/**
 * Runs in every page before its own scripts: the page's clock starts at navigation, so
 * performance.now() is "time since navigation start". Records when the app reports it is mounted,
 * when the first `rows` rows are in the DOM and the frame after, and when each frame of the chat
 * stream carrying a "live <n>" message arrives.
 */
function pageProbe({ path, rows }) {
  localStorage.setItem('currentPath', path);
  const probe = (window.__probe = { frames: new Map() });

  const log = console.log;
  console.log = function (...args) {
    if (args[0] === 'App mounted successfully' && probe.mounted === undefined) probe.mounted = performance.now();
    return log.apply(this, args);
  };

  const firstPage = new MutationObserver(() => {
    if (document.querySelectorAll('.message-row').length < rows) return;
    probe.rows = performance.now();
    firstPage.disconnect();
    requestAnimationFrame(() => setTimeout(() => (probe.painted = performance.now())));
  });
  firstPage.observe(document, { childList: true, subtree: true });

  const Native = window.WebSocket;
  const decoder = new TextDecoder('latin1');
  window.WebSocket = class extends Native {
    constructor(url, protocols) {
      super(url, protocols);
      if (!String(url).includes('listen-for-chat-messages')) return;
      // registered before the app's own handlers, so this is the frame's arrival
      this.addEventListener('message', async (event) => {
        const at = performance.now();
        const bytes = event.data instanceof Blob ? await event.data.arrayBuffer() : event.data;
        if (typeof bytes === 'string') return;
        for (const match of decoder.decode(bytes).matchAll(/live (\w+) (\d+)/g)) {
          const key = `${match[1]} ${match[2]}`;
          if (!probe.frames.has(key)) probe.frames.set(key, at);
        }
      });
    }
  };
}

const union = unionOfBuilds(builds);
union.use(0);
const service = await startService({ ui: union.folder });
const browser = await launchChromium();
try {
  const ember = await service.signIn('ember@demo.test');
  const sable = await service.signIn('sable@demo.test');
  const sableUser = await service.call(ember, 'getUserByName', 'sable');
  const chat = (await service.call(ember, 'createChat', { user: sableUser.id })).id;
  const already = await service.call(ember, 'listChatMessages', { chat, limit: 1 });
  if (already.messages.length > 0) throw new Error('ember and sable already have messages: the history would not be 2,000');

  // the history: both people in turn, a longer message now and then
  for (let n = 1; n <= HISTORY; n++) {
    const text = n % 7 === 0 ? `history ${n}: ` + 'the raid starts at nine, bring potions and a spare shield. '.repeat(4) : `history ${n}`;
    await service.call(n % 2 ? sable : ember, 'sendChatMessage', { chat, content: `<p>${text.trim()}</p>` });
  }
  console.log(`history: ${HISTORY} messages in one direct chat, ${PAGE_ROWS} rows a page`);

  /** A page signed in as ember, opened on the chat; resolves once the first page's rows are in. */
  async function openChat() {
    const context = await browser.newContext({ viewport: VIEWPORT, ignoreHTTPSErrors: true });
    await context.addCookies([{ name: 'sessionId', value: ember, url: service.origin }]);
    await context.addInitScript(pageProbe, { path: `/messages/${chat}`, rows: PAGE_ROWS });
    const page = await context.newPage();
    await page.goto(service.origin + '/', { waitUntil: 'commit' });
    await page.waitForFunction(() => window.__probe?.painted !== undefined, null, { timeout: 30000 });
    return page;
  }

  // ---- 1. navigation to the first page's rows ----
  await (await openChat()).context().close(); // warms the service's file cache
  const firstOf = builds.map(() => []);
  for (let run = 0; run < loads * builds.length; run++) {
    const build = run % builds.length;
    union.use(build);
    const page = await openChat();
    firstOf[build].push(
      await page.evaluate(() => {
        const listed = performance.getEntriesByType('resource').find((entry) => entry.name.includes('/list-chat-messages'));
        const { mounted, rows, painted } = window.__probe;
        return { mounted, requested: listed?.startTime ?? NaN, answered: listed?.responseEnd ?? NaN, rows, painted };
      }),
    );
    await page.context().close();
  }
  union.use(0);
  const first = firstOf[0];
  for (const [index, loadsOf] of firstOf.entries()) {
    const rows = median(loadsOf.map((load) => load.rows));
    const ratio = index === 0 ? '' : `, ${(rows / median(first.map((load) => load.rows))).toFixed(2)}x the first`;
    console.log(`${builds[index]}: navigation to ${PAGE_ROWS} rows in the DOM: median ${ms(rows)}${ratio} (${loadsOf.map((load) => ms(load.rows)).join(', ')})`);
  }
  console.log(`load average ${loadavg().map((value) => value.toFixed(2)).join(', ')}`);
  for (const [index, loadsOf] of firstOf.entries()) {
    const stage = (name) => ms(median(loadsOf.map((load) => load[name])));
    console.log(
      `${builds[index]}: first page, medians from navigation start: mounted ${stage('mounted')}, page requested ${stage('requested')}, ` +
        `answered ${stage('answered')}, ${PAGE_ROWS} rows in the DOM ${stage('rows')}, next frame ${stage('painted')}`,
    );
  }

  // ---- 2. long tasks while paging back through everything and scrolling it ----
  const page = await openChat();
  await page.evaluate(() => {
    const probe = window.__probe;
    probe.phase = 'paging';
    probe.long = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) probe.long.push({ phase: probe.phase, duration: entry.duration });
    }).observe({ type: 'longtask' });
  });
  const pages = [];
  for (;;) {
    // one older page: the click to its rows in the DOM and to the frame after
    const timing = await page.evaluate(async () => {
      const area = document.querySelector('[role="list"][aria-label="Messages"]');
      const button = [...area.querySelectorAll('button')].find((candidate) => candidate.textContent.trim() === 'Load older messages');
      if (!button) return null;
      const before = area.querySelectorAll('.message-row').length;
      const start = performance.now();
      await new Promise((done) => {
        const grown = new MutationObserver(() => {
          if (area.querySelectorAll('.message-row').length === before) return;
          grown.disconnect();
          done();
        });
        grown.observe(area, { childList: true, subtree: true });
        button.click();
      });
      const rows = performance.now() - start;
      await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
      return { rows, painted: performance.now() - start };
    });
    if (!timing) break;
    pages.push(timing);
    // the button comes back enabled once the page is in
    await page.waitForFunction(() => !document.querySelector('[aria-label="Messages"] button[disabled]'));
  }
  const loaded = await page.locator('.message-row').count();
  const scroll = await page.evaluate(async (step) => {
    const probe = window.__probe;
    probe.phase = 'scrolling';
    const area = document.querySelector('[role="list"][aria-label="Messages"]');
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    area.scrollTop = 0;
    await frame();
    await frame();
    let steps = 0;
    let longestFrame = 0;
    let last = performance.now();
    while (area.scrollTop + area.clientHeight < area.scrollHeight - 1) {
      area.scrollTop += step;
      await frame();
      const now = performance.now();
      longestFrame = Math.max(longestFrame, now - last);
      last = now;
      steps++;
    }
    // long tasks are reported after they end: give the last ones a moment
    await new Promise((done) => setTimeout(done, 200));
    return { steps, longestFrame, height: area.scrollHeight };
  }, SCROLL_STEP);
  const long = await page.evaluate(() => window.__probe.long);
  const tasks = (phase) => long.filter((task) => task.phase === phase).map((task) => task.duration);
  const taskLine = (durations) =>
    durations.length ? `${durations.length} over 50 ms, longest ${ms(Math.max(...durations))}` : 'none over 50 ms';
  console.log(
    `paging back: ${pages.length} older pages to ${loaded} rows; click to rows in the DOM: median ${ms(median(pages.map((p) => p.rows)))}, ` +
      `slowest ${ms(Math.max(...pages.map((p) => p.rows)))} (last page ${ms(pages.at(-1).rows)}); long tasks: ${taskLine(tasks('paging'))}`,
  );
  console.log(
    `scrolling ${loaded} rows (${scroll.height} px) top to bottom, ${SCROLL_STEP} px a frame, ${scroll.steps} steps: ` +
      `long tasks: ${taskLine(tasks('scrolling'))}; longest frame ${ms(scroll.longestFrame)}`,
  );

  // ---- 3. sable sends, ember's page shows the row ----
  /**
   * Sends `liveMessages` messages one after another: each is timed to its row in the viewer's DOM
   * and to the end of the frame after it, and the next leaves once that frame is done.
   */
  async function road(viewer, tag) {
    const seen = { dom: new Map(), frame: new Map() };
    const waiting = new Map();
    await viewer.exposeFunction(`rowArrived_${tag}`, (n, stage) => {
      seen[stage].set(n, performance.now());
      if (stage === 'frame') waiting.get(n)?.();
    });
    await viewer.evaluate((tag) => {
      const probe = window.__probe;
      probe.rowAt ??= new Map();
      const area = document.querySelector('[role="list"][aria-label="Messages"]');
      const pattern = new RegExp(`^live ${tag} (\\d+)$`);
      const report = window[`rowArrived_${tag}`];
      const check = (row) => {
        const match = pattern.exec(row.querySelector('.content')?.textContent.trim() ?? '');
        if (!match || probe.rowAt.has(`${tag} ${match[1]}`)) return;
        probe.rowAt.set(`${tag} ${match[1]}`, performance.now());
        report(Number(match[1]), 'dom');
        requestAnimationFrame(() => setTimeout(() => report(Number(match[1]), 'frame')));
      };
      new MutationObserver((changes) => {
        for (const change of changes) {
          const nodes = change.type === 'characterData' ? [change.target] : change.addedNodes;
          for (const node of nodes) {
            const element = node instanceof Element ? node : node.parentElement;
            if (!element) continue;
            const row = element.closest('.message-row');
            if (row) check(row);
            else for (const inner of element.querySelectorAll('.message-row')) check(inner);
          }
        }
      }).observe(area, { childList: true, subtree: true, characterData: true });
    }, tag);
    const started = new Map();
    for (let n = 1; n <= liveMessages; n++) {
      const done = new Promise((resolve) => waiting.set(n, resolve));
      started.set(n, performance.now());
      await service.call(sable, 'sendChatMessage', { chat, content: `<p>live ${tag} ${n}</p>` });
      await done;
    }
    const since = (stage) => [...started].map(([n, at]) => seen[stage].get(n) - at);
    // the page's own share: the stream frame's arrival to the row in the DOM
    const inPage = await viewer.evaluate((tag) => {
      const { frames, rowAt } = window.__probe;
      return [...rowAt].filter(([key]) => key.startsWith(tag + ' ') && frames.has(key)).map(([key, at]) => at - frames.get(key));
    }, tag);
    return { dom: since('dom'), frame: since('frame'), inPage };
  }

  const withAll = await road(page, 'all');
  const allRows = await page.locator('.message-row').count();
  await page.context().close();
  const fresh = await openChat();
  const withFirst = await road(fresh, 'first');
  await fresh.context().close();
  const roadLine = (shown, road) =>
    `send to the other's row, ${shown}: in the DOM ${spread(road.dom)}; frame after it ${spread(road.frame)}; ` +
    `the page's share (stream frame to row in the DOM) ${spread(road.inPage)} (${liveMessages} messages)`;
  console.log(roadLine('first page shown', withFirst));
  console.log(roadLine(`all ${allRows} rows loaded`, withAll));

  const allTasks = long.map((task) => task.duration);
  console.log(
    `summary: navigation to the first ${PAGE_ROWS} rows median ${firstOf.map((loadsOf) => ms(median(loadsOf.map((load) => load.rows)))).join(' / ')}; ` +
      `paging to ${loaded} rows and scrolling them: longest task ${allTasks.length ? ms(Math.max(...allTasks)) : 'under 50 ms'}, ` +
      `${allTasks.length} over 50 ms; send to row in the DOM p50 ${ms(percentile(withFirst.dom, 0.5))}, p99 ${ms(percentile(withFirst.dom, 0.99))} ` +
      `(all rows loaded: p99 ${ms(percentile(withAll.dom, 0.99))} in the DOM, ${ms(percentile(withAll.frame, 0.99))} to the frame after)`,
  );
} finally {
  await browser.close();
  await service.stop();
  rmSync(union.folder, { recursive: true, force: true });
}
