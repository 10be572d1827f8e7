// The suites end only what they started: a decoy with the very command line of the program, its
// WebDriver and the local service (as a person's own copy would have) outlives a session's and a
// service's clean-up.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { serverProgram, skipReason, startService } from '../lib/service.mjs';
import { HostSession, hostBinary, serviceEnvironment, sleep } from './harness.mjs';

// A sleeping process whose command line begins with `program`, as `pkill -f` or `pgrep -f` would see it.
function decoy(program) {
  return spawn('bash', ['-c', 'exec -a "$0" sleep 600', program], { stdio: 'ignore' });
}

const commandLineOf = (pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').filter(Boolean);
const alive = (child) => child.exitCode === null && child.signalCode === null;

test('a session and a service end their own processes and leave look-alikes running', { skip: skipReason }, async () => {
  const lookAlikes = [hostBinary, 'WebKitWebDriver', serverProgram];
  const decoys = lookAlikes.map(decoy);
  try {
    await sleep(200);
    assert.equal(commandLineOf(decoys[0].pid)[0], hostBinary, 'the decoy looks like the program');

    const service = await startService();
    const environment = serviceEnvironment(service);
    const session = await HostSession.start(environment);
    assert.match(await session.title(), /KOVA/);
    try {
      await session.close();  // fails when the program crashed: the rest is still ended
    } finally {
      await service.stop();
      environment.cleanup();
    }

    decoys.forEach((child, i) => assert.ok(alive(child), `the look-alike of ${lookAlikes[i]} still runs`));
  } finally {
    for (const child of decoys) child.kill('SIGKILL');
  }
});
