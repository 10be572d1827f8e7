// The games hub in Chromium against the local service: a guest signs in and plays a computer
// opponent to the end, and two friends challenge each other and play a match live on both screens.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openApp, sharedServiceAndBrowser, skipReason } from './harness.mjs';

describe('games hub in Chromium', { skip: skipReason }, () => {
  const shared = sharedServiceAndBrowser(['nova', 'pixel']);
  const { sessions } = shared;

  /** A page on the Play page at "#<fragment>", signed in as `name` or a guest. */
  async function playPage(name, fragment) {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 } });
    if (name) await context.addCookies([{ name: 'sessionId', value: sessions[name], url: shared.service.origin }]);
    await context.addInitScript(() => {
      localStorage.setItem('currentPath', '/play');
      // the rules that open with a first match are walked in german_walk.test.mjs
      localStorage.setItem('kova-orbix-rules-seen', '1');
    });
    const page = await openApp(context, shared.service.origin);
    await page.evaluate((hash) => (location.hash = hash), fragment);
    return page;
  }

  const sidebarButton = (page, name) => page.locator('nav[aria-label="Main"]').getByRole('button', { name, exact: true });
  const openCells = (page) => page.locator('button[aria-label^="Place "]:not([disabled])');
  const cell = (page, index) => page.locator(`button[aria-label$=" in position ${index}"]`);
  const result = (page) => page.getByTestId('orbix-result');

  async function signInThroughTheForm(page, email) {
    const before = shared.service.outboxCount(email);
    await page.locator('input[name=email]').fill(email);
    await page.getByRole('button', { name: 'Send Login Code' }).click();
    await page.locator('input[name=code]').fill(await shared.service.codeFor(email, before));
    const reloaded = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
    await page.getByRole('button', { name: /^(Login|Nice\.)$/ }).click();
    await reloaded;
  }

  it('takes a guest through signing in to the end of a match against the novice', async () => {
    const page = await playPage(undefined, 'orbix');
    await page.getByRole('heading', { name: 'Orbix Arena' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'Continue' }).count(), 0, 'guests have no matches');
    await page.getByRole('button', { name: 'Challenge bot' }).click();
    await page.locator('input[name=email]').waitFor();
    await signInThroughTheForm(page, 'juno@demo.test');

    await sidebarButton(page, 'Play').click();
    await page.evaluate(() => (location.hash = 'orbix'));
    await page.getByRole('button', { name: 'Challenge bot' }).click();
    await page.getByRole('button', { name: 'vs Novice Nelly' }).click();
    await page.getByTestId('match-info').getByText('vs').waitFor();
    assert.match(await page.evaluate(() => location.hash), /^#orbix-\d+$/);

    // play the first free square each turn until the match is decided
    for (let moves = 0; moves < 16 && !(await result(page).isVisible()); moves++) {
      await openCells(page).first().or(result(page)).waitFor({ timeout: 10000 });
      if (await result(page).isVisible()) break;
      await openCells(page).first().click();
    }
    await result(page).waitFor();
    assert.match(await result(page).locator('h2').innerText(), /^(You won!|You lost\.|It's a draw\.)$/);
    await result(page).getByRole('link', { name: 'Play again' }).click();
    await page.getByRole('heading', { name: 'Play', exact: true }).waitFor();
  });

  it('lets two friends challenge each other and play live to the end', async () => {
    const nova = await playPage('nova', 'orbix');
    const pixel = await playPage('pixel', 'orbix');
    await nova.getByRole('button', { name: 'Challenge friend' }).click();
    await nova.getByText('Invite pixel?').waitFor();
    await nova.locator('.row', { hasText: 'Invite pixel?' }).getByRole('button', { name: 'Invite' }).click();
    await nova.getByText('Sent to pixel').waitFor();

    await pixel.getByRole('button', { name: 'Challenge friend' }).click();
    await pixel.getByText('Incoming from nova').waitFor();
    await pixel.getByRole('button', { name: 'Accept' }).click();
    // the challenger hears the answer and is taken to the match too
    for (const page of [nova, pixel]) await page.getByTestId('match-info').waitFor();
    assert.equal(await nova.evaluate(() => location.hash), await pixel.evaluate(() => location.hash));

    // X (nova) wins on turn 5: the board drops after turn 3
    const moves = [
      [nova, 0],
      [pixel, 8],
      [nova, 1],
      [pixel, 0],
      [nova, 5],
    ];
    for (const [index, [page, square]] of moves.entries()) {
      await cell(page, square).click();
      const other = page === nova ? pixel : nova;
      if (index < moves.length - 1) await cell(other, moves[index + 1][1]).waitFor();
    }
    await nova.getByTestId('orbix-result').getByText('You won!').waitFor();
    await pixel.getByTestId('orbix-result').getByText('You lost.').waitFor();
    // the first win is granted live
    await nova.getByRole('link', { name: 'Play again' }).click();
    await nova.evaluate(() => (location.hash = 'orbix'));
    await nova.locator('[data-testid=achievement-tile].granted', { hasText: 'First Win' }).waitFor();
  });

  it('shows a reported Pellom score on the leaderboard', async () => {
    const finish = Date.now();
    const report = { bits: 200, bytes: 150, score: 1400, time: 40000, start: finish - 40000, finish };
    await shared.service.call(sessions.pixel, 'reportPellomScore', report);
    const page = await playPage('nova', 'pellom');
    const board = page.getByTestId('leaderboard');
    await board.getByRole('row', { name: /#1 pixel 1400/ }).waitFor();
    // the frame selection by keyboard: Down opens, Down again moves to the next frame
    await board.getByRole('button', { name: /Weekly/ }).focus();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await board.locator('button[aria-haspopup=listbox]', { hasText: 'Monthly' }).waitFor();
    await page.keyboard.press('Escape');
    assert.equal(await board.getByRole('listbox').count(), 0);
    await board.getByRole('row', { name: /#1 pixel 1400/ }).waitFor();
  });
});
