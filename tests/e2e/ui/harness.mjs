// Shared pieces of the interface end-to-end tests in Chromium: the built interface and the browser.
// The local service comes from ../lib/service.mjs.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';
import { repoRoot, startService } from '../lib/service.mjs';

export { repoRoot, serverProgram, skipReason } from '../lib/service.mjs';

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--ignore-certificate-errors',
];

/**
 * The built interface: the build's own output when the test run names the build
 * (KOVA_BUILD), else built once per process into a temporary folder.
 */
let builtUi;
export function buildUi() {
  if (builtUi) return builtUi;
  const fromBuild = process.env.KOVA_BUILD && join(process.env.KOVA_BUILD, 'ui-dist');
  if (fromBuild && existsSync(join(fromBuild, 'index.html'))) return (builtUi = fromBuild);
  builtUi = mkdtempSync(join(tmpdir(), 'kova-ui-e2e-'));
  execFileSync('npx', ['vite', 'build', '--logLevel', 'warn'], {
    cwd: repoRoot,
    env: { ...process.env, KOVA_UI_OUT: builtUi },
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  return builtUi;
}

export function launchChromium() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
}

/** Opens the interface and waits until it is mounted. */
export async function openApp(context, origin) {
  const page = await context.newPage();
  const mounted = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
  await page.goto(origin + '/');
  await mounted;
  return page;
}

/**
 * The suite's one local service (serving the built interface) and one browser, with a session for
 * each named demo user; call it inside `describe`. Its fields are set before the first test.
 * The suite fails when its pages threw an uncaught error or logged a console error that no test
 * announced with `shared.expectPageErrors(pattern, …)` (an error a test causes on purpose; a
 * pattern is tried on "<text> (<script or resource address>)").
 */
export function sharedServiceAndBrowser(names) {
  const shared = {
    service: undefined,
    browser: undefined,
    sessions: {},
    pageErrors: [],
    expectedErrors: [],
    expectPageErrors: (...patterns) => shared.expectedErrors.push(...patterns),
  };
  before(async () => {
    shared.service = await startService({ ui: buildUi() });
    shared.browser = await launchChromium();
    watchPageErrors(shared.browser, shared.pageErrors, shared.expectedErrors);
    for (const name of names) shared.sessions[name] = await shared.service.signIn(`${name}@demo.test`);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.service?.stop();
    assert.deepEqual(shared.pageErrors, [], 'the pages of the suite had no uncaught or unexpected console error');
  });
  return shared;
}

/**
 * Gathers every uncaught error and every console error not matching `expected` of the pages of
 * every context the browser makes. An init script that stores a start path also runs in the
 * blank page a tab starts with, where the storage is refused; that refusal is no error of the
 * interface.
 */
function watchPageErrors(browser, errors, expected) {
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...args) => {
    const context = await newContext(...args);
    context.on('weberror', (webError) => {
      const error = webError.error();
      if (error.name === 'SecurityError' && /localStorage|sessionStorage/.test(error.message)) return;
      errors.push(`${webError.page()?.url() ?? 'a page'}: ${error.stack ?? error}`);
    });
    context.on('console', (message) => {
      const text = `${message.text()} (${message.location().url})`;
      if (message.type() !== 'error' || expected.some((pattern) => pattern.test(text))) return;
      errors.push(`${message.page()?.url() ?? 'a page'}: console error: ${text}`);
    });
    return context;
  };
}

/** A page of a new browser context signed in as `name` of the shared suite, opened on `path`. */
export async function openSignedIn(shared, name, path, viewport = { width: 1280, height: 800 }) {
  const context = await shared.browser.newContext({ viewport });
  await context.addCookies([{ name: 'sessionId', value: shared.sessions[name], url: shared.service.origin }]);
  await context.addInitScript((start) => localStorage.setItem('currentPath', start), path);
  return openApp(context, shared.service.origin);
}

const BASE58 = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';

/** A post's code in its thread path (`/t/<code>`): its id in base 58. */
export function postCode(id) {
  let value = BigInt(id);
  let code = '';
  do {
    code = BASE58[Number(value % 58n)] + code;
    value /= 58n;
  } while (value > 0n);
  return code;
}
