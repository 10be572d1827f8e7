// Memory and start-up levers of the engine, measured one by one against the program as it
// stands, interleaved (A, B, C, A, B, C …) so that a machine whose load changes treats every
// variant alike. Medians, and each variant's ratio to the program as it is.
//   rest (default): time to window, start to "App mounted successfully", PSS and anonymous PSS of
//     the process tree on the sign-in page.
//   activity: signed in against a local service with Hot's 500 posts and a chat of 600 messages
//     (./activity.mjs): the web process's CPU seconds and the longest frame gap while Hot is
//     scrolled through and while the chat is opened, paged back and scrolled; the tree's memory
//     right after and after a rest longer than the engine's memory-pressure check; whether a
//     web process was replaced (killed) on the way.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/levers.mjs [rounds] [rest|activity]
import { kova } from './launch.mjs';
import { REST_MS, activityRun, startSeededService } from './activity.mjs';
import { loadAverage, median } from '../lib/processes.mjs';

const rounds = Number(process.argv[2] ?? 5);
const mode = process.argv[3] ?? 'rest';
// The web process's memory-pressure limit tried (megabytes; the engine relieves memory from a
// third of it and harder from half of it). The host takes it from this variable for the bench only.
const MEMORY_LIMIT = '256';
const VARIANTS = {
  rest: {
    'as built': {},
    'no DMA-BUF renderer': { WEBKIT_DISABLE_DMABUF_RENDERER: '1' },
    'JIT off': { JSC_useJIT: 'false' },
    [`memory limit ${MEMORY_LIMIT} MB`]: { KOVA_BENCH_WEB_MEMORY_LIMIT: MEMORY_LIMIT },
  },
  activity: {
    'as built': {},
    'JIT off': { JSC_useJIT: 'false' },
    [`memory limit ${MEMORY_LIMIT} MB`]: { KOVA_BENCH_WEB_MEMORY_LIMIT: MEMORY_LIMIT },
  },
};
const variants = VARIANTS[mode];
if (!variants) throw new Error(`unknown mode ${mode}; known: ${Object.keys(VARIANTS).join(', ')}`);

const MB = (kib) => kib / 1024;
const FIGURES = {
  rest: {
    window: ['ms', (r) => r.window],
    mounted: ['ms', (r) => r.mounted],
    PSS: ['MB', (r) => MB(r.pss)],
    'anonymous PSS': ['MB', (r) => MB(r.pssAnon)],
  },
  activity: {
    'Hot web CPU': ['s', (r) => r.hotCpu],
    'Hot longest frame': ['ms', (r) => r.hotLongest],
    'chat web CPU': ['s', (r) => r.chatCpu],
    'chat longest frame': ['ms', (r) => r.chatLongest],
    [`web CPU resting ${REST_MS / 1000} s`]: ['s', (r) => r.restCpu],
    'PSS after': ['MB', (r) => MB(r.active.pss)],
    'PSS rested': ['MB', (r) => MB(r.rested.pss)],
    'anonymous PSS rested': ['MB', (r) => MB(r.rested.pssAnon)],
    'web PSS rested': ['MB', (r) => MB(r.webRested.pss)],
  },
};

const seeded = mode === 'activity' ? await startSeededService() : undefined;
const runOnce = (env) => (seeded ? activityRun(seeded.service, seeded.nova, env) : kova(env));
try {
  const results = Object.fromEntries(Object.keys(variants).map((name) => [name, []]));
  await runOnce({});  // warm the disk cache (and the service)
  for (let round = 1; round <= rounds; round++) {
    for (const [name, env] of Object.entries(variants)) results[name].push(await runOnce(env));
    console.log(`round ${round}/${rounds} done, load average ${loadAverage()}`);
  }

  const base = results['as built'];
  for (const [name, list] of Object.entries(results)) {
    const figures = Object.entries(FIGURES[mode]).map(([figure, [unit, of]]) => {
      const value = median(list.map(of));
      return `${figure} ${value.toFixed(unit === 's' ? 2 : 0)} ${unit} (${(value / median(base.map(of))).toFixed(2)})`;
    });
    const replaced = list.filter((r) => r.replaced).length;
    console.log(`${name.padEnd(22)} ${figures.join(', ')}${mode === 'activity' ? `, web process replaced in ${replaced} of ${list.length} runs` : ''}`);
  }
} finally {
  await seeded?.service.stop();
}
