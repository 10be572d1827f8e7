// Cold start of the real desktop program: process start to the page's
// "App mounted successfully", and the memory of its whole process tree (host,
// web and network processes) once the page is up. Median of several runs.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/cold_start.mjs [runs]
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { memoryKiB, processTree } from '../lib/processes.mjs';

const binary = resolve(process.env.KOVA_BUILD ?? resolve(import.meta.dirname, '../../build'), 'src/kova-desktop');
const runs = Number(process.argv[2] ?? 7);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function once() {
  const home = mkdtempSync(join(tmpdir(), 'kova-bench-'));
  // a private runtime folder: the single-instance socket of this run meets no other copy
  const runtime = join(home, 'run');
  mkdirSync(runtime, { mode: 0o700 });
  const env = {
    ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'), XDG_RUNTIME_DIR: runtime, TMPDIR: home, NO_AT_BRIDGE: '1',
    KOVA_LOG: 'kova_desktop_lib::console=debug',
  };
  const started = performance.now();
  // The web process writes the page's console to standard output; a terminal
  // (script's pseudo-terminal) makes it line-buffered, so the line arrives at once.
  const child = spawn('script', ['-qfec', binary, '/dev/null'], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  const mountedAt = await new Promise((resolveMount, reject) => {
    let output = '';
    child.stdout.on('data', (d) => {
      output += d;
      if (output.includes('App mounted successfully')) resolveMount(performance.now());
    });
    child.on('exit', () => reject(new Error('the program ended before the page mounted')));
  });
  await sleep(1500);  // let the processes settle
  const memory = memoryKiB(processTree(child.pid));
  child.kill('SIGTERM');
  await new Promise((r) => child.on('exit', r));
  rmSync(home, { recursive: true, force: true });
  return { ms: mountedAt - started, ...memory };
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = [];
await once();  // warm the disk cache; a first start after boot is not what we compare
for (let i = 0; i < runs; i++) results.push(await once());
const ms = median(results.map((r) => r.ms));
const pss = median(results.map((r) => r.pss)) / 1024;
const rss = median(results.map((r) => r.rss)) / 1024;
console.log(`runs: ${runs}; start to mounted: ${results.map((r) => r.ms.toFixed(0)).join(', ')} ms`);
console.log(`cold start ${ms.toFixed(0)} ms, memory PSS ${pss.toFixed(0)} MB, RSS ${rss.toFixed(0)} MB`);
