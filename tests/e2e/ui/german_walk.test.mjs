// A German reader's walk in Chromium against the local service, over the views whose texts come
// from the service: notifications, both games' achievements, the ORBIX opponents and their rules,
// the shop with its confirmation and toast, and the points in short. It fails on any text the
// service answers in English, or the English book says, where German is expected.
//
// With KOVA_SHOTS=<folder> it also keeps a screenshot of each view in a dark and a light theme.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, it } from 'node:test';
import { openApp, repoRoot, sharedServiceAndBrowser, skipReason } from './harness.mjs';

/** A book's table, read from its source (the books are plain object literals). */
function readBook(code) {
  const source = readFileSync(join(repoRoot, 'ui/core/i18n/books', `${code}.ts`), 'utf8');
  const literal = source.slice(source.indexOf('{', source.indexOf('export const')), source.lastIndexOf('}') + 1);
  return new Function(`return (${literal});`)();
}

const phraseText = (phrase) => (typeof phrase === 'string' ? phrase : phrase.md);
// brand and game names, the same in every language
const SAME_IN_EVERY_LANGUAGE = new Set(['KOVA', 'Kova+', 'Quellum', 'ORBIX', 'Orbix Arena', 'Pellom']);

/** The English book's texts the German book says otherwise, as patterns ("{name}" matches anything). */
function bookLeftovers(english, german) {
  return Object.entries(english)
    .filter(([key, phrase]) => key in german && phraseText(german[key]) !== phraseText(phrase))
    .map(([key, phrase]) => {
      const pattern = phraseText(phrase)
        .split(/\{\w+\}/)
        .map((part) => part.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'))
        .join('.+?');
      return { what: key, english: phraseText(phrase), whole: new RegExp(`^${pattern}$`) };
    });
}

/** Every text node and every label, title and alternative text on the page. */
function shownTexts() {
  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.parentElement?.closest('script, style') && node.textContent.trim()) texts.push(node.textContent.trim());
  }
  for (const element of document.querySelectorAll('[aria-label], [title], img[alt]')) {
    for (const name of ['aria-label', 'title', 'alt']) {
      const value = element.getAttribute(name)?.trim();
      if (value) texts.push(value);
    }
  }
  return texts;
}

const shots = process.env.KOVA_SHOTS;

describe('a German walk over what the service words', { skip: skipReason }, () => {
  const shared = sharedServiceAndBrowser(['nova', 'pixel', 'ember']);
  const english = readBook('en-US');
  const german = readBook('de-DE');
  const germanTexts = new Set(Object.values(german).map(phraseText));
  const leftovers = bookLeftovers(english, german).filter(({ english: text }) => !SAME_IN_EVERY_LANGUAGE.has(text));
  const problems = [];

  before(async () => {
    const { service, sessions } = shared;
    // news for nova: ember's request accepted ("ember is now your friend") and pixel's challenge
    const ember = await service.call(sessions.nova, 'getUserByName', 'ember');
    const nova = await service.call(sessions.pixel, 'getUserByName', 'nova');
    await service.call(sessions.nova, 'acceptFriendRequest', ember.id);
    await service.call(sessions.pixel, 'proposeMatch', { user: nova.id, game: 1 });
    // what the service answers a caller who names no language: English
    const notes = (await service.call(sessions.nova, 'listNotifications', {})).notifications;
    const achievements = [...(await service.call(undefined, 'listAchievements', 1)), ...(await service.call(undefined, 'listAchievements', 2))];
    const items = await service.call(undefined, 'listShopItems', {});
    for (const text of [
      ...notes.flatMap((note) => [note.title, note.body]),
      ...achievements.flatMap((achievement) => [achievement.name, achievement.description]),
      ...items.flatMap((item) => [item.name, item.description]),
    ]) {
      if (text && !SAME_IN_EVERY_LANGUAGE.has(text)) leftovers.push({ what: 'service', english: text, whole: new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`) });
    }
  });

  /** A German page signed in as `name`, open on `path`. */
  async function germanPage(path, name = 'nova', viewport = { width: 1280, height: 800 }) {
    const context = await shared.browser.newContext({ viewport, ignoreHTTPSErrors: true });
    await context.addCookies([{ name: 'sessionId', value: shared.sessions[name], url: shared.service.origin }]);
    await context.addInitScript((start) => {
      if (sessionStorage.getItem('walked')) return;
      sessionStorage.setItem('walked', '1');
      localStorage.setItem('currentPath', start);
      localStorage.setItem('kova-lang', 'de-DE');
    }, path);
    const page = await openApp(context, shared.service.origin);
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    // pictures come from the platform's web address, which is not this test's service
    const picture = (text) => text.startsWith('Failed to load resource');
    page.on('console', (message) => message.type() === 'error' && !picture(message.text()) && problems.push(`console error: ${message.text()}`));
    return page;
  }

  /** Closes the page; the walk fails on any error the page met. */
  async function leave(page) {
    await page.context().close();
    assert.deepEqual(problems.splice(0), []);
  }

  /** The English texts the page shows, each with where it comes from. */
  async function englishOn(page) {
    const texts = [...new Set(await page.evaluate(shownTexts))].filter((text) => !germanTexts.has(text));
    return texts.flatMap((text) =>
      leftovers
        .filter(({ english: phrase, whole }) => whole.test(text) || (phrase.includes(' ') && text.includes(phrase)))
        .map(({ what }) => `${what}: "${text}"`),
    );
  }

  /** Keeps the view in a dark and a light theme (winter's light mode) when screenshots are asked for. */
  async function shoot(page, name) {
    if (!shots) return;
    mkdirSync(shots, { recursive: true });
    const look = (theme, mode) => page.evaluate(([t, m]) => {
      document.documentElement.setAttribute('data-theme', t);
      document.documentElement.setAttribute('data-mode', m);
    }, [theme, mode]);
    for (const [theme, mode] of [['default', 'dark'], ['winter', 'light']]) {
      await look(theme, mode);
      await page.waitForTimeout(150);
      await page.screenshot({ path: join(shots, `de-${name}-${mode}.png`) });
    }
    await look('default', 'dark');
  }

  it('words notifications in German from their type and data', async () => {
    const page = await germanPage('/notifications');
    const list = page.locator('.notifications-view');
    await list.getByText('Du bist jetzt mit ember befreundet.').waitFor();
    await list.getByText('pixel fordert dich zu einer Partie Orbix Arena heraus.').waitFor();
    await list.getByText('ember möchte mit dir befreundet sein.').waitFor();
    await shoot(page, 'notifications');
    const found = await englishOn(page);
    await leave(page);
    assert.deepEqual(found, []);
  });

  it("lists each game's own achievements in German", async () => {
    const orbix = await germanPage('/play#orbix');
    await orbix.getByTestId('achievement-tile').filter({ hasText: 'Erster Sieg' }).waitFor();
    await orbix.getByText('Besiege Neuling Nelly.').waitFor();
    assert.equal(await orbix.getByTestId('achievement-tile').filter({ hasText: 'Erste Runde' }).count(), 0);
    await shoot(orbix, 'orbix-achievements');
    assert.deepEqual(await englishOn(orbix), []);
    await leave(orbix);

    const pellom = await germanPage('/play#pellom');
    const tiles = pellom.getByTestId('achievement-tile');
    await tiles.filter({ hasText: 'Erste Runde' }).waitFor();
    const names = await tiles.locator('strong').allTextContents();
    assert.deepEqual(names, ['Erste Runde', 'Bitsammler', 'Byte-Hamster'], "Pellom's own, not ORBIX's");
    await shoot(pellom, 'pellom-achievements');
    assert.deepEqual(await englishOn(pellom), []);
    await leave(pellom);
  });

  it('names each computer opponent one way everywhere, and explains ORBIX before the first match', async () => {
    const page = await germanPage('/play#orbix');
    await page.getByRole('button', { name: 'Bot herausfordern' }).click();
    const choices = await page.locator('.choices button').allTextContents();
    assert.deepEqual(
      choices.map((choice) => choice.trim()),
      ['Gegen Neuling Nelly', 'Gegen Leichtgewicht Al', 'Gegen Mittelgewicht Maddy', 'Gegen Schwergewicht Albert'],
    );
    await shoot(page, 'orbix-opponents');
    assert.deepEqual(await englishOn(page), []);

    await page.getByRole('button', { name: 'Gegen Neuling Nelly' }).click();
    const rules = page.getByRole('dialog', { name: 'So spielst du ORBIX' });
    await rules.getByText('Nach jedem dritten Zug sinkt das Brett', { exact: false }).waitFor();
    await shoot(page, 'orbix-rules');
    assert.deepEqual(await englishOn(page), []);
    await rules.getByRole('button', { name: 'Verstanden' }).click();
    await page.getByTestId('match-info').getByText('Neuling Nelly', { exact: true }).waitFor();
    await shoot(page, 'orbix-match');
    assert.deepEqual(await englishOn(page), []);

    // shown once: after a reload the next match opens without it, and "So wird gespielt" brings it back
    await page.reload();
    await page.evaluate(() => (location.hash = 'orbix'));
    await page.getByRole('button', { name: 'Bot herausfordern' }).click();
    await page.getByRole('button', { name: 'Gegen Leichtgewicht Al' }).click();
    await page.getByTestId('match-info').getByText('Leichtgewicht Al', { exact: true }).waitFor();
    assert.equal(await rules.count(), 0);
    await page.getByRole('button', { name: 'So wird gespielt' }).click();
    await rules.waitFor();
    await leave(page);
  });

  it('confirms a purchase with its price and the balance afterwards, and tells in a toast where one looks', async () => {
    const page = await germanPage('/shop', 'nova', { width: 1280, height: 640 });
    await page.getByTestId('shop-balance').getByText('2.400 Quellum').waitFor();
    await page.getByText('Polarlicht-Rahmen').waitFor();
    assert.deepEqual(await englishOn(page), []);
    const last = page.locator('[data-item]').last();
    const name = await last.getAttribute('data-item');
    await last.getByRole('button', { name: 'Kaufen' }).click();
    const question = page.getByRole('dialog', { name: `${name} kaufen?` });
    await question.getByText('Guthaben danach').waitFor();
    const price = await last.locator('.price').innerText();
    await shoot(page, 'shop-confirm');
    assert.deepEqual(await englishOn(page), []);
    await question.getByRole('button', { name: `Für ${price} kaufen` }).click();

    const toast = page.getByRole('status').filter({ hasText: `Du hast ${name} gekauft.` });
    await toast.waitFor();
    // the page is scrolled down to the item; the toast is inside the window all the same
    const box = await toast.boundingBox();
    assert.ok(box && box.y >= 0 && box.y + box.height <= 640, `toast at ${JSON.stringify(box)}`);
    assert.ok(await page.evaluate(() => [...document.querySelectorAll('*')].some((element) => element.scrollTop > 0)), 'the page was scrolled');
    await shoot(page, 'shop-toast');
    assert.deepEqual(await englishOn(page), []);
    await leave(page);
  });

  it("shows points in short in the locale's compact format", async () => {
    const { user } = await shared.service.call(shared.sessions.nova, 'getCurrentUser', {});
    const compact = new Intl.NumberFormat('de-DE', { notation: 'compact', maximumFractionDigits: 1, roundingMode: 'trunc' });
    const page = await germanPage('/hot');
    // the sidebar's own button opens the profile card with the level
    await page.getByRole('button', { name: german.profileTabLabel, exact: true }).first().click();
    const level = page.getByRole('dialog', { name: german.profileTabLabel }).locator('.level');
    await level.getByText(`${compact.format(user.points)} Punkte`, { exact: true }).waitFor();
    assert.doesNotMatch(await level.innerText(), /\dk\b/);
    await shoot(page, 'profile-points');
    await leave(page);
  });
});
