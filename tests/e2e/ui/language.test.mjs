// The whole interface in German in Chromium against the local service: every main view (signed in
// and signed out, with the notifications panel and the profile menu open) shows no text of the
// English book where the German book says something else.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { silentServer } from '../lib/silentServer.mjs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openApp, repoRoot, sharedServiceAndBrowser, skipReason } from './harness.mjs';

/** A book's table, read from its source (the books are plain object literals). */
function readBook(code) {
  const source = readFileSync(join(repoRoot, 'ui/core/i18n/books', `${code}.ts`), 'utf8');
  const literal = source.slice(source.indexOf('{', source.indexOf('export const')), source.lastIndexOf('}') + 1);
  return new Function(`return (${literal});`)();
}

// brand, product and game names, the same in every language
const ALLOWED = new Set(['KOVA', 'Discord', 'GIF', 'Kova+', 'Quellum', 'Orbix Duel', 'Orbix Arena', 'Pellom Byte', 'OK!']);
// what the service and people wrote (notifications, posts, messages) is shown as it came
const CONTENT = '.rich-text, .text > .title, .text > .body';

const text = (phrase) => (typeof phrase === 'string' ? phrase : phrase.md);

/** Matchers for every English text the German book translates differently. */
function englishLeftovers(english, german) {
  return Object.entries(english)
    .filter(([key, phrase]) => key in german && text(german[key]) !== text(phrase) && !ALLOWED.has(text(phrase)))
    .map(([key, phrase]) => {
      const pattern = text(phrase)
        .split(/\{\w+\}/)
        .map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'))
        .join('.+?');
      return { key, english: text(phrase), whole: new RegExp(`^${pattern}$`) };
    });
}

/** Every text node and every label, title, placeholder and alternative text on the page but content. */
function shownTexts(content) {
  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (parent && !parent.closest(`script, style, ${content}`) && node.textContent.trim()) texts.push(node.textContent.trim());
  }
  for (const element of document.querySelectorAll('[aria-label], [title], [placeholder], img[alt]')) {
    if (element.closest(content)) continue;
    for (const name of ['aria-label', 'title', 'placeholder', 'alt']) {
      const value = element.getAttribute(name)?.trim();
      if (value) texts.push(value);
    }
  }
  return texts;
}

describe('the interface in German', { skip: skipReason }, () => {
  let conferencing;
  before(async () => {
    conferencing = await silentServer();
    process.env.KOVA_LIVEKIT_URL = `ws://127.0.0.1:${conferencing.port}`;
    process.env.KOVA_LIVEKIT_API_KEY = 'e2e-key';
    process.env.KOVA_LIVEKIT_API_SECRET = 'e2e-secret-that-is-long-enough-for-hs256';
  });
  after(() => conferencing?.close());
  const shared = sharedServiceAndBrowser(['nova', 'pixel']);
  const english = readBook('en-US');
  const german = readBook('de-DE');
  const leftovers = englishLeftovers(english, german);
  // a German text that happens to spell an English one ("Start") is German
  const germanTexts = new Set(Object.values(german).map(text));

  /** A German page (signed in as `name` when one is given) open on `path`. */
  async function pageOf(path, name) {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 800 }, ignoreHTTPSErrors: true });
    if (name) await context.addCookies([{ name: 'sessionId', value: shared.sessions[name], url: shared.service.origin }]);
    await context.addInitScript((start) => {
      localStorage.setItem('currentPath', start);
      localStorage.setItem('kova-lang', 'de-DE');
    }, path);
    const page = await openApp(context, shared.service.origin);
    // the view has drawn its data once the spinners are gone
    await page.waitForFunction(() => !document.querySelector('.spinner-wrap'), null, { timeout: 10000 }).catch(() => {});
    await page.waitForTimeout(700);
    return page;
  }

  /** The English texts the page shows, each with its key. */
  async function englishOn(page) {
    const texts = await page.evaluate(shownTexts, CONTENT);
    return [...new Set(texts)].filter((shown) => !germanTexts.has(shown)).flatMap((text) =>
      leftovers.filter(({ english, whole }) => whole.test(text) || (english.includes(' ') && text.includes(english))).map(({ key }) => `${key}: "${text}"`),
    );
  }

  it('knows English texts to look for', () => {
    assert.ok(leftovers.some(({ key }) => key === 'settingsTitle'));
  });

  for (const [path, name] of [
    ['/hot', 'nova'],
    ['/play', 'nova'],
    ['/messages', 'nova'],
    ['/groups', 'nova'],
    ['/g/night_owls', 'nova'],
    ['/notifications', 'nova'],
    ['/settings', 'nova'],
    ['/shop', 'nova'],
    ['/u/nova', 'nova'],
    ['/login', undefined],
    ['/groups', undefined],
  ]) {
    it(`shows no English on ${path} ${name ? 'signed in' : 'signed out'}`, async () => {
      const page = await pageOf(path, name);
      // the sidebar's labels show when it is expanded
      await page.locator('nav').first().hover();
      await page.waitForTimeout(300);
      const found = await englishOn(page);
      await page.context().close();
      assert.deepEqual(found, []);
    });
  }

  it('shows no English in a chat with its composer and a message menu open', async () => {
    const pixel = await shared.service.call(shared.sessions.nova, 'getUserByName', 'pixel');
    const chat = await shared.service.call(shared.sessions.nova, 'createChat', { user: pixel.id });
    const page = await pageOf(`/messages/${chat.id}`, 'nova');
    await page.locator('.ProseMirror').click();
    await page.keyboard.type('bereit?');
    await page.keyboard.press('Enter');
    await page.locator('.message-row').first().click({ button: 'right' });
    await page.getByRole('menu').waitFor();
    const found = await englishOn(page);
    await page.context().close();
    assert.deepEqual(found, []);
  });

  it('shows no English in a call view, its device refusals and its settings', async () => {
    const pixel = await shared.service.call(shared.sessions.nova, 'getUserByName', 'pixel');
    const chat = await shared.service.call(shared.sessions.nova, 'createChat', { user: pixel.id });
    const page = await pageOf(`/messages/${chat.id}`, 'nova');
    await page.getByRole('button', { name: german.startCallAriaLabel }).click();
    const view = page.getByRole('region', { name: german.callAriaLabel });
    // this browser has no camera or microphone to give: both are refused, and the view says why
    await view.locator('.notice').nth(1).waitFor();
    await view.getByRole('button', { name: german.settingsTitle }).click();
    const found = await englishOn(page);
    const notices = await view.locator('.notice').allTextContents();
    await page.context().close();
    assert.deepEqual(found, []);
    assert.equal(notices.length, 2);
  });

  it('shows no English in the notifications panel and the profile menu', async () => {
    const page = await pageOf('/hot', 'nova');
    const sidebar = page.locator('nav').first();
    await sidebar.hover();
    await sidebar.getByRole('button', { name: 'Benachrichtigungen' }).click();
    await page.getByRole('dialog', { name: 'Benachrichtigungen' }).waitFor();
    const panel = await englishOn(page);
    await page.keyboard.press('Escape');
    await sidebar.getByRole('button', { name: 'Profil' }).first().click();
    await page.waitForTimeout(300);
    const menu = await englishOn(page);
    await page.context().close();
    assert.deepEqual([...panel, ...menu], []);
  });
});
