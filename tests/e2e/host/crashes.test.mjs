// A crash of the program fails the suite that ran it, with its backtrace, and its core is kept:
// for a program the suite started itself and for one a WebDriver session started. The crash is
// an abort sent to the program, which ends it as a failed assertion of its own would (a
// segmentation fault sent from outside is caught by the script engine's signal handler once it
// runs; one of the program's own is not).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, rmSync } from 'node:fs';
import { HostSession, startProgram, tempEnvironment, visibleWindowOf, waitFor } from './harness.mjs';

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// The report's kept core, removed once read: these crashes were made on purpose.
function keptCore(report) {
  const core = /its core is kept at (\S+)/.exec(report)?.[1];
  assert.ok(core && existsSync(core), report);
  rmSync(core);
}

test('a program the suite started fails its exit with the backtrace of its crash', async () => {
  const environment = tempEnvironment();
  try {
    const program = startProgram(environment.env);
    await waitFor(() => visibleWindowOf(program.pid), 'the KOVA window');
    process.kill(program.pid, 'SIGABRT');
    const error = await program.exited.then(() => assert.fail('the crash went unnoticed'), (e) => e);
    assert.match(error.message, /a process of the program .*crashed; its core is kept at/s);
    assert.match(error.message, /Program terminated with signal SIGABRT/);
    assert.match(error.message, /#0 /);  // a backtrace, frame by frame
    keptCore(error.message);
  } finally {
    environment.cleanup();
  }
});

test('a WebDriver session whose program crashed fails as it closes, with the backtrace', async () => {
  const environment = tempEnvironment();
  const session = await HostSession.start(environment);
  try {
    await waitFor(() => session.execute('return document.readyState === "complete"'), 'the page');
    const program = Number(execFileSync('pgrep', ['-P', String(session.driver.pid), '-x', 'kova-desktop'], { encoding: 'utf8' }));
    process.kill(program, 'SIGABRT');
    // as a crash of its own would, it ends before the session does (the driver, told to end the
    // session, would otherwise kill it before it dumped its core)
    await waitFor(() => !alive(program), 'the program to end');
    const error = await session.close().then(() => assert.fail('the crash went unnoticed'), (e) => e);
    assert.match(error.message, /Program terminated with signal SIGABRT/);
    assert.match(error.message, /#0 /);
    keptCore(error.message);
  } finally {
    environment.cleanup();
  }
});
