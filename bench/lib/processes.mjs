// What the benchmarks read of a running program from /proc: its process tree, each process's
// name, CPU time and memory. Linux only.
import { readdirSync, readFileSync } from 'node:fs';

const TICKS_PER_SECOND = 100;  // USER_HZ on Linux

// Fields of /proc/<pid>/stat after the command name in parentheses (which may hold spaces).
function statFields(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  return { name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')), rest: stat.slice(stat.lastIndexOf(')') + 2).split(' ') };
}

/** `root` and every process below it, parents first. */
export function processTree(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      parents.set(Number(entry), Number(statFields(entry).rest[1]));
    } catch { /* gone */ }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parents) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

/** The command name of `pid` ("kova-desktop", "WebKitWebProces" …), or undefined once it has gone. */
export function processName(pid) {
  try {
    return statFields(pid).name;
  } catch {
    return undefined;
  }
}

/** User plus system CPU seconds `pid` has used so far (0 once it has gone). */
export function cpuSeconds(pid) {
  try {
    const { rest } = statFields(pid);
    return (Number(rest[11]) + Number(rest[12])) / TICKS_PER_SECOND;  // utime, stime
  } catch {
    return 0;
  }
}

/** Proportional set size, anonymous PSS and RSS of `pids` together, in KiB. */
// A program's processes by kind: itself (the UI process) and the engine's web and network processes.
export function processKinds(program) {
  const kinds = { host: [program], web: [], network: [] };
  for (const pid of processTree(program).slice(1)) {
    const name = processName(pid) ?? '';
    if (name.startsWith('WebKitWebProces')) kinds.web.push(pid);
    else if (name.startsWith('WebKitNetworkPr')) kinds.network.push(pid);
  }
  return kinds;
}

// CPU seconds so far of each kind of processKinds().
export const cpuByKind = (kinds) =>
  Object.fromEntries(Object.entries(kinds).map(([kind, pids]) => [kind, pids.reduce((sum, pid) => sum + cpuSeconds(pid), 0)]));

export function memoryKiB(pids) {
  const total = { pss: 0, pssAnon: 0, rss: 0 };
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0);
      total.pss += field('Pss');
      total.pssAnon += field('Pss_Anon');
      total.rss += field('Rss');
    } catch { /* gone */ }
  }
  return total;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** The one-minute load average, to print beside figures taken on a shared machine. */
export function loadAverage() {
  return readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
}
