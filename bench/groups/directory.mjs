// The group directory with 5,000 groups, in Chromium against the local service:
//   1. navigation to the directory's first 100 rows in the DOM (median of several cold loads),
//   2. "Show more" clicked until all 5,000 are listed: click to the longer list in the DOM (each
//      page merges into the list and sorts it by members again), median and slowest, and the
//      longest task meanwhile,
//   3. listGroups requests/s on the service (wrk, 64 connections, 10 s), the directory's route.
// Each figure on its own line, the summary last.
//
// usage: node bench/groups/directory.mjs [loads] [groups]
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { buildUi, launchChromium, serverProgram } from '../../tests/e2e/ui/harness.mjs';

const loads = Number(process.argv[2] ?? 5);
const GROUPS = Number(process.argv[3] ?? 5000);
const PAGE = 100;
const MEMBERS = 300; // bench users; group n has (n * 7919 mod 300) + 1 of them
const ms = (value) => `${value.toFixed(1)} ms`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

if (!serverProgram) {
  console.log('kova-server is not built (build it with: cmake --build build --target kova-server): nothing measured');
  process.exit(0);
}

/** 5,000 public groups with 1 to 300 members each, written straight into the service's database. */
function addGroups(database) {
  const sql = `
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${MEMBERS})
    INSERT INTO users (id, email, username, slug, joined, last_login, last_super, created)
      SELECT 9000000 + i, 'bench' || i || '@bench.test', 'bench' || i, 'bench' || i, 0, 0, 0, 0 FROM n;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${GROUPS})
    INSERT INTO groups (id, slug, lower_slug, name, creator, owner, private, created)
      SELECT 8000000 + i, 'bench_' || i, 'bench_' || i, 'Bench group ' || i, 9000001, 9000001, 0, 0 FROM n;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${MEMBERS})
    INSERT INTO group_memberships ("group", user, permissions, created, updated)
      SELECT g.id, 9000000 + n.i, 'read,write', 0, 0 FROM groups g JOIN n
      ON n.i <= ((g.id - 8000000) * 7919) % ${MEMBERS} + 1 WHERE g.id > 8000000;`;
  execFileSync('sqlite3', ['-cmd', '.timeout 10000', database, sql]);
}

function probe() {
  const found = (window.__probe = { longest: 0 });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) found.longest = Math.max(found.longest, entry.duration);
  }).observe({ type: 'longtask', buffered: true });
  localStorage.setItem('currentPath', '/groups');
}

const rowCount = (page) => page.locator('.group-list li').count();

const service = await startService({ ui: buildUi() });
const browser = await launchChromium();
try {
  addGroups(join(service.data, 'kova.db'));
  const session = await service.signIn('juno@demo.test');

  const firstRows = [];
  for (let load = 0; load <= loads; load++) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addCookies([{ name: 'sessionId', value: session, url: service.origin }]);
    await context.addInitScript(probe);
    const page = await context.newPage();
    await page.goto(service.origin + '/');
    await page.waitForFunction((rows) => document.querySelectorAll('.group-list li').length >= rows, PAGE);
    const shown = await page.evaluate(() => performance.now());
    if (load > 0) firstRows.push(shown); // the first load warms the service and the disk cache
    if (load < loads) await context.close();
    else {
      const appends = [];
      await page.evaluate(() => (window.__probe.longest = 0));
      while ((await rowCount(page)) < GROUPS + 6) {
        const rows = await rowCount(page);
        const more = page.getByRole('button', { name: 'Show more' });
        if ((await more.count()) === 0) break;
        const start = await page.evaluate(() => performance.now());
        await more.click();
        await page.waitForFunction((count) => document.querySelectorAll('.group-list li').length > count, rows);
        appends.push((await page.evaluate(() => performance.now())) - start);
      }
      const longest = await page.evaluate(() => window.__probe.longest);
      const listed = await rowCount(page);
      console.log(`show more: ${appends.length} pages to ${listed} rows, click to rows p50 ${ms(median(appends))}, slowest ${ms(Math.max(...appends))}, longest task ${ms(longest)}`);
      await context.close();
    }
  }
  console.log(`first 100 rows: median ${ms(median(firstRows))} from navigation (${loads} cold loads)`);

  const port = new URL(service.origin).port;
  const wrk = execFileSync(
    'wrk',
    ['--threads', '2', '--connections', '64', '--duration', '10s', '--timeout', '2s', '--script',
      join(import.meta.dirname, 'list_groups.lua'), `https://127.0.0.1:${port}/list-groups`],
    { env: { ...process.env, KOVA_SESSION: session }, encoding: 'utf8' },
  );
  const lines = wrk.trim().split('\n').slice(-3);
  console.log(`listGroups with ${GROUPS} groups: ${lines.join(', ')}`);
  console.log(`summary: first rows ${ms(median(firstRows))}; listGroups ${lines[0]}`);
} finally {
  await browser.close();
  await service.stop();
}
