// Start-up of the main page in Chromium against the local service: the time from navigation to
// "App mounted successfully" (median of several cold page loads, signed out, so the sign-in form),
// and the Brotli-compressed size of the scripts and style sheets the main page loads (what the
// host's asset table stores). Given more than one built interface, each gets its own service and
// the loads take turns (A, B, A, B …), so a busy machine slows every build alike; the ratios to
// the first build come last.
// Usage: node bench/ui/startup.mjs [runs] [ui-dist folder …]
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { startService } from '../../tests/e2e/lib/service.mjs';
import { startScripts } from '../../tools/startScripts.mjs';
import { buildUi, launchChromium, serverProgram } from '../../tests/e2e/ui/harness.mjs';

const runs = Number(process.argv[2] ?? 15);
const builds = process.argv.length > 3 ? process.argv.slice(3) : [buildUi()];

/** The scripts and style sheets index.html loads (the scripts through their static imports), with their compressed sizes. */
function mainPageAssets(uiDir) {
  const html = readFileSync(join(uiDir, 'index.html'), 'utf8');
  const linked = [...html.matchAll(/(?:src|href)="\/?(assets\/[^"]+\.(?:js|css))"/g)].map((match) => match[1]);
  const references = [...new Set(linked.flatMap((file) => (file.endsWith('.js') ? startScripts(uiDir, file) : [file])))];
  return references.map((file) => {
    const bytes = readFileSync(join(uiDir, file));
    const compressed = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    return { file, bytes: bytes.length, compressed };
  });
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function timeToMounted(browser, origin) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const mounted = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
  const start = performance.now();
  await page.goto(origin + '/', { waitUntil: 'commit' });
  await mounted;
  const elapsed = performance.now() - start;
  await context.close();
  return elapsed;
}

const sizes = builds.map((uiDir) => {
  const assets = mainPageAssets(uiDir);
  for (const asset of assets) console.log(`${asset.file}: ${asset.bytes} bytes, ${asset.compressed} bytes compressed`);
  return assets.reduce((sum, asset) => sum + asset.compressed, 0);
});

if (!serverProgram) {
  console.log('kova-server is not built: start-up time not measured');
  console.log(`main page scripts and styles, compressed: ${sizes.join(', ')} bytes`);
  process.exit(0);
}

const services = [];
const browser = await launchChromium();
try {
  for (const uiDir of builds) services.push(await startService({ ui: uiDir }));
  for (const service of services) await timeToMounted(browser, service.origin); // warm each service's file cache
  const times = builds.map(() => []);
  for (let run = 0; run < runs; run++) {
    for (const [index, service] of services.entries()) times[index].push(await timeToMounted(browser, service.origin));
  }
  const load = loadavg().map((value) => value.toFixed(2)).join(', ');
  for (const [index, uiDir] of builds.entries()) {
    const ratio = index === 0 ? '' : `, ${(median(times[index]) / median(times[0])).toFixed(2)}x the first`;
    console.log(
      `${uiDir}: runs ${runs}, min ${Math.min(...times[index]).toFixed(1)} ms, max ${Math.max(...times[index]).toFixed(1)} ms, ` +
        `median ${median(times[index]).toFixed(1)} ms${ratio}`,
    );
  }
  console.log(`load average ${load}`);
  console.log(
    `navigation to "App mounted successfully": median ${times.map((t) => median(t).toFixed(1) + ' ms').join(' / ')}; ` +
      `main page scripts and styles: ${sizes.join(' / ')} bytes compressed`,
  );
} finally {
  await browser.close();
  for (const service of services) await service.stop();
}
