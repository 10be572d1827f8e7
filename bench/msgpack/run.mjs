// MessagePack profile benchmark: encode + decode round trips of a chat Message and a
// ListHotPosts-sized page, profile vs plain msgpackr vs JSON, in Node and in Chromium, in one run.
// Usage: node bench/msgpack/run.mjs [--node-only] [--rounds N]
// Prints a table per runtime, the ratios, and the figure last.
import { build } from 'rolldown';
import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = join(here, '.build');
const args = process.argv.slice(2);
const nodeOnly = args.includes('--node-only');
const roundsArg = args.indexOf('--rounds');
const rounds = roundsArg >= 0 ? Number(args[roundsArg + 1]) : 7;
const chromiumPath = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

async function bundle(platform) {
  for (const name of ['profile', 'plain', 'suite']) {
    await build({
      input: join(here, `${name}.ts`),
      platform,
      logLevel: 'silent',
      output: { file: join(out, platform, `${name}.mjs`), format: 'esm' },
    });
  }
}

function report(runtime, results) {
  console.log(`\n${runtime}`);
  console.log('payload              codec     bytes   round trips/s   time vs plain msgpackr');
  const ratios = {};
  for (const payload of [...new Set(results.map((r) => r.payload))]) {
    const rows = results.filter((r) => r.payload === payload);
    const plain = rows.find((r) => r.codec === 'plain msgpackr');
    for (const r of rows) {
      const ratio = plain.roundTripsPerSecond / r.roundTripsPerSecond;
      console.log(
        `${payload.padEnd(20)} ${r.codec.padEnd(15)} ${String(r.bytes).padStart(6)} ${r.roundTripsPerSecond.toFixed(0).padStart(15)}   ${ratio.toFixed(2)}x`,
      );
      if (r.codec === 'profile') ratios[payload] = ratio;
    }
  }
  return ratios;
}

async function runNode() {
  const load = (name) => import(pathToFileURL(join(out, 'node', `${name}.mjs`)).href);
  const [profile, plain, suite] = await Promise.all([load('profile'), load('plain'), load('suite')]);
  return suite.run({ profile, 'plain msgpackr': plain, JSON: suite.json }, rounds);
}

const page = `<!doctype html><meta charset="utf-8"><script type="module">
import * as profile from './profile.mjs';
import * as plain from './plain.mjs';
import * as suite from './suite.mjs';
window.__results = suite.run({ profile, 'plain msgpackr': plain, JSON: suite.json }, ${rounds});
</script>`;

async function runChromium() {
  const { chromium } = await import('playwright-core');
  const server = createServer((req, res) => {
    const name = req.url === '/' ? null : req.url.slice(1);
    if (name === null) {
      res.writeHead(200, { 'Content-Type': 'text/html' });
      return res.end(page);
    }
    const file = join(out, 'browser', name);
    if (!/^[a-z]+\.mjs$/.test(name) || !existsSync(file)) {
      res.writeHead(404);
      return res.end();
    }
    res.writeHead(200, { 'Content-Type': 'text/javascript' });
    res.end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  try {
    const tab = await browser.newPage();
    await tab.goto(`http://127.0.0.1:${server.address().port}/`);
    await tab.waitForFunction(() => window.__results !== undefined, null, { timeout: 300000 });
    return await tab.evaluate(() => window.__results);
  } finally {
    await browser.close();
    server.close();
  }
}

await bundle('node');
const nodeRatios = report(`Node ${process.version}`, await runNode());
let figure = `profile vs plain msgpackr, Node, worst payload: ${Math.max(...Object.values(nodeRatios)).toFixed(2)}x the time`;
if (!nodeOnly && existsSync(chromiumPath)) {
  await bundle('browser');
  const chromiumRatios = report('Chromium', await runChromium());
  console.log('');
  console.log(figure);
  figure = `profile vs plain msgpackr, Chromium, worst payload: ${Math.max(...Object.values(chromiumRatios)).toFixed(2)}x the time (goal: at most 1.20x)`;
} else if (!nodeOnly) {
  console.log(`\nChromium not found at ${chromiumPath}; Node only.`);
}
console.log('');
console.log(figure);
