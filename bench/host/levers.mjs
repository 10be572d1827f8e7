// Memory and start-up levers of the engine, measured one by one against the program as it
// stands, interleaved (A, B, C, A, B, C …) so that a machine whose load changes treats every
// variant alike: time to window, start to "App mounted successfully", PSS and anonymous PSS of
// the process tree on the sign-in page. Medians, and each variant's ratio to the program as it is.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/levers.mjs [rounds]
import { kova } from './launch.mjs';
import { loadAverage, median } from '../lib/processes.mjs';

const rounds = Number(process.argv[2] ?? 5);
const variants = {
  'as built': {},
  'no DMA-BUF renderer': { WEBKIT_DISABLE_DMABUF_RENDERER: '1' },
  'JIT off': { JSC_useJIT: 'false' },
};

const results = Object.fromEntries(Object.keys(variants).map((name) => [name, []]));
await kova();  // warm the disk cache
for (let round = 1; round <= rounds; round++) {
  for (const [name, env] of Object.entries(variants)) results[name].push(await kova(env));
  console.log(`round ${round}/${rounds} done, load average ${loadAverage()}`);
}

const summary = (list) => ({
  window: median(list.map((r) => r.window)),
  mounted: median(list.map((r) => r.mounted)),
  pss: median(list.map((r) => r.pss)) / 1024,
  pssAnon: median(list.map((r) => r.pssAnon)) / 1024,
});
const base = summary(results['as built']);
for (const [name, list] of Object.entries(results)) {
  const s = summary(list);
  console.log(`${name.padEnd(20)} window ${s.window.toFixed(0)} ms (${(s.window / base.window).toFixed(2)}), ` +
    `mounted ${s.mounted.toFixed(0)} ms (${(s.mounted / base.mounted).toFixed(2)}), ` +
    `PSS ${s.pss.toFixed(0)} MB (${(s.pss / base.pss).toFixed(2)}), anonymous ${s.pssAnon.toFixed(0)} MB (${(s.pssAnon / base.pssAnon).toFixed(2)})`);
}
