// KOVA beside its references, interleaved round by round: the desktop program (A), the engine
// alone — one WebKitGTK window on a trivial page with the program's web-view settings (B,
// bench/host/reference/minimal_window.c) — the same window on the interface served by the local
// service (C: what the interface costs in the engine without the host; its "mounted" is the page's
// load) and a Chromium app window on that interface (D). For each: time to window (the X server's MapNotify of the program's
// first top-level window, read from `xev` as it happens), start to "App mounted successfully",
// and PSS / anonymous PSS of the whole process tree once settled. Medians, then the ratios.
//
// usage: cmake --build build --target kova-minimal-window kova-desktop kova-server
//        xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/reference.mjs [rounds]
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { buildDir, tempEnvironment } from '../../tests/e2e/host/harness.mjs';
import { kova, measure } from './launch.mjs';
import { loadAverage, median } from '../lib/processes.mjs';

const rounds = Number(process.argv[2] ?? 5);
const minimalBinary = join(buildDir, 'bench/host/reference/kova-minimal-window');
if (!existsSync(minimalBinary)) throw new Error(`build ${minimalBinary} first: cmake --build build --target kova-minimal-window`);

function minimal() {
  const environment = tempEnvironment();
  return measure(minimalBinary, [], environment.env, 'App mounted successfully').finally(environment.cleanup);
}

function minimalOnInterface(service) {
  const environment = tempEnvironment({ KOVA_SERVICE_CA: service.caFile });
  return measure(minimalBinary, [`${service.origin}/`], environment.env, 'App mounted successfully').finally(environment.cleanup);
}

function chromiumApp(origin) {
  const environment = tempEnvironment();
  const args = [
    `--app=${origin}/`, `--user-data-dir=${join(environment.home, 'chromium')}`, '--no-first-run', '--no-sandbox',
    '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--ignore-certificate-errors', '--window-size=1280,800', '--enable-logging=stderr', '--v=0',
  ];
  return measure('chromium', args, environment.env, 'App mounted successfully').finally(environment.cleanup);
}

const service = await startService({ ui: join(buildDir, 'ui-dist') });
const results = { kova: [], minimal: [], interface: [], chromium: [] };
try {
  await kova();  // warm the disk cache for all three
  await minimal();
  await minimalOnInterface(service);
  await chromiumApp(service.origin);
  for (let round = 1; round <= rounds; round++) {
    results.kova.push(await kova());
    results.minimal.push(await minimal());
    results.interface.push(await minimalOnInterface(service));
    results.chromium.push(await chromiumApp(service.origin));
    console.log(`round ${round}/${rounds} done, load average ${loadAverage()}`);
  }
} finally {
  await service.stop();
}

const summary = Object.fromEntries(Object.entries(results).map(([name, list]) => [name, {
  window: median(list.map((r) => r.window)),
  mounted: median(list.map((r) => r.mounted)),
  pss: median(list.map((r) => r.pss)) / 1024,
  pssAnon: median(list.map((r) => r.pssAnon)) / 1024,
}]));
for (const [name, s] of Object.entries(summary)) {
  console.log(`${name.padEnd(9)} window ${s.window.toFixed(0)} ms, mounted ${s.mounted.toFixed(0)} ms, PSS ${s.pss.toFixed(0)} MB, anonymous PSS ${s.pssAnon.toFixed(0)} MB`);
}
const ratio = (a, b, key) => (summary[a][key] / summary[b][key]).toFixed(2);
for (const other of ['minimal', 'interface', 'chromium']) {
  console.log(`KOVA/${other}: window ${ratio('kova', other, 'window')}, mounted ${ratio('kova', other, 'mounted')}, PSS ${ratio('kova', other, 'pss')}, anonymous PSS ${ratio('kova', other, 'pssAnon')}`);
}
