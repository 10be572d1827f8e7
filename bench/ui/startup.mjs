// Start-up of the main page in Chromium against the local service: the time from navigation to
// "App mounted successfully" (median of several cold page loads), and the Brotli-compressed size of
// the scripts and style sheets the main page loads (what the host's asset table stores).
// Usage: node bench/ui/startup.mjs [runs]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { buildUi, launchChromium, serverProgram, startService } from '../../tests/e2e/ui/harness.mjs';

const runs = Number(process.argv[2] ?? 15);

/** The scripts and style sheets index.html loads, with their compressed sizes. */
function mainPageAssets(uiDir) {
  const html = readFileSync(join(uiDir, 'index.html'), 'utf8');
  const references = [...html.matchAll(/(?:src|href)="\/?(assets\/[^"]+\.(?:js|css))"/g)].map((match) => match[1]);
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

const uiDir = buildUi();
const assets = mainPageAssets(uiDir);
for (const asset of assets) console.log(`${asset.file}: ${asset.bytes} bytes, ${asset.compressed} bytes compressed`);
const totalCompressed = assets.reduce((sum, asset) => sum + asset.compressed, 0);

if (!serverProgram) {
  console.log('kova-server is not built: start-up time not measured');
  console.log(`main page scripts and styles, compressed: ${totalCompressed} bytes`);
  process.exit(0);
}

const service = await startService(uiDir);
const browser = await launchChromium();
try {
  await timeToMounted(browser, service.origin); // warm the service's file cache
  const times = [];
  for (let run = 0; run < runs; run++) times.push(await timeToMounted(browser, service.origin));
  console.log(`runs: ${runs}, min ${Math.min(...times).toFixed(1)} ms, max ${Math.max(...times).toFixed(1)} ms`);
  console.log(`navigation to "App mounted successfully": median ${median(times).toFixed(1)} ms; main page scripts and styles: ${totalCompressed} bytes compressed`);
} finally {
  await browser.close();
  await service.stop();
}
