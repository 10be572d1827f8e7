// The Debian package as a user gets it: installed with apt, the installed program starts under
// Xvfb and shows its window, and `xdg-open kova://…` hands the link to it through the
// package's .desktop file. Runs where the package was built (KOVA_PACKAGE names it) and the test
// may install packages (root).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { promisify } from 'node:util';
import { tempEnvironment, waitFor } from '../host/harness.mjs';
import { crashFolder, failOnCrash, withCoreDumps } from '../lib/crashes.mjs';

const run = promisify(execFile);
const packageFile = process.env.KOVA_PACKAGE;
const skip = !packageFile
  ? 'KOVA_PACKAGE names no package (scripts/package.sh builds it)'
  : !existsSync(packageFile)
    ? `${packageFile} does not exist`
    : process.getuid?.() !== 0
      ? 'installing a package needs root'
      : false;

/** The visible KOVA windows of the process `pid`. */
async function windowsOf(pid) {
  const found = await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid), '--name', '^KOVA$']).catch(() => ({ stdout: '' }));
  return found.stdout.split('\n').filter(Boolean);
}

test('the package installs, its program starts and kova:// links reach it', { skip }, async () => {
  await run('apt-get', ['install', '-y', '-q', '--no-install-recommends', packageFile], {
    env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' },
  });
  const { stdout: status } = await run('dpkg-query', ['-W', '-f=${Status} ${Version}', 'kova-desktop']);
  assert.match(status, /^install ok installed /);
  for (const file of [
    '/usr/share/applications/kova-desktop.desktop',
    '/usr/share/icons/hicolor/256x256/apps/kova-desktop.png',
    '/usr/share/metainfo/kova-desktop.metainfo.xml',
  ]) {
    assert.ok(existsSync(file), file);
  }
  assert.match(readFileSync('/usr/share/applications/kova-desktop.desktop', 'utf8'), /^Exec=\/usr\/bin\/kova-desktop %u$/m);

  const environment = tempEnvironment({ KOVA_LOG: 'info' });
  const crashes = crashFolder(environment.home);
  const program = spawn(...withCoreDumps('/usr/bin/kova-desktop'), {
    env: environment.env,
    cwd: crashes,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  program.stdout.on('data', (d) => (output += d));
  program.stderr.on('data', (d) => (output += d));
  let ended;
  const exited = new Promise((resolve) => program.once('exit', (code, signal) => resolve((ended = { code, signal }))));
  const running = () => {
    if (ended) assert.fail(`the installed program ended (${JSON.stringify(ended)}):\n${output}`);
  };
  try {
    await waitFor(async () => {
      running();
      return (await windowsOf(program.pid)).length === 1;
    }, 'the installed program\'s window', 60000);
    // a fresh user's XDG folders: the link handler comes from the package's .desktop file
    const { stdout: handler } = await run('xdg-mime', ['query', 'default', 'x-scheme-handler/kova'], { env: environment.env });
    assert.equal(handler.trim(), 'kova-desktop.desktop');
    await run('xdg-open', ['kova://app/settings'], { env: environment.env, timeout: 20000 });
    await waitFor(() => output.includes('Handling deep link: kova://app/settings'), 'the link to reach the program', 20000);
    running();
  } finally {
    program.kill('SIGTERM');
    const { signal } = await exited;
    try {
      await failOnCrash(crashes, `the installed program (${output.slice(-2000)})`, signal);
    } finally {
      environment.cleanup();
    }
  }
});
