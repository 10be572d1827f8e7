// The animated background and the shop in Chromium against the local service: the sky draws for
// the cosmic theme and nothing for a theme without particles; a purchase with enough Quellum lowers
// the balance, one with too little says so and charges nothing; a pack bought on the local
// checkout page is credited once, however often the page is paid again.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openApp, sharedServiceAndBrowser, skipReason } from './harness.mjs';

/** Whether any pixel of the background canvas has been drawn. */
function canvasDrawn() {
  const canvas = document.querySelector('[data-testid="sky-canvas"]');
  if (!canvas || canvas.width === 0 || canvas.height === 0) return false;
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) return true;
  return false;
}

describe('the sky and the shop in Chromium', { skip: skipReason }, () => {
  const shared = sharedServiceAndBrowser(['nova', 'pixel']);
  const { sessions } = shared;

  /** A page with `theme`, signed in as `name` when one is given, open on `path`. */
  async function pageOf({ name, path = '/hot', theme = 'default' }) {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 800 }, ignoreHTTPSErrors: true });
    if (name) await context.addCookies([{ name: 'sessionId', value: sessions[name], url: shared.service.origin }]);
    await context.addInitScript(
      ([start, chosen]) => {
        localStorage.setItem('currentPath', start);
        localStorage.setItem('theme', chosen);
      },
      [path, theme],
    );
    return openApp(context, shared.service.origin);
  }

  const balanceOf = async (name) => (await shared.service.call(sessions[name], 'getQuellumBalance')).balance;

  it('draws the sky for the cosmic theme', async () => {
    const page = await pageOf({ theme: 'cosmic' });
    await page.waitForFunction(canvasDrawn, null, { timeout: 5000 });
    await page.context().close();
  });

  it('draws nothing for a theme without particles, and the sky once the theme turns cosmic', async () => {
    const page = await pageOf({ theme: 'default' });
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(canvasDrawn), false);
    await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'cosmic'));
    await page.waitForFunction(canvasDrawn, null, { timeout: 5000 });
    await page.context().close();
  });

  it('sells an item to a user with enough Quellum', async () => {
    const page = await pageOf({ name: 'nova', path: '/shop' });
    const balance = page.getByTestId('shop-balance');
    await balance.getByText('2,400 Quellum').waitFor();
    await page.locator('[data-item="Aurora Frame"]').getByRole('button', { name: 'Buy' }).click();
    await page.getByRole('dialog', { name: 'Buy Aurora Frame?' }).getByRole('button', { name: 'Buy for 400 Quellum' }).click();
    await page.getByRole('status').getByText('You bought Aurora Frame.').waitFor();
    await balance.getByText('2,000 Quellum').waitFor();
    await page.locator('[data-item="Aurora Frame"]').getByText('Owned').waitFor();
    await page.locator('[data-owned="Aurora Frame"]').getByRole('button', { name: 'Equip' }).click();
    await page.locator('[data-owned="Aurora Frame"]').getByText('Equipped').waitFor();
    assert.equal(await balanceOf('nova'), 2000n);
    await page.context().close();
  });

  it('refuses an item to a user with too little Quellum and charges nothing', async () => {
    const page = await pageOf({ name: 'pixel', path: '/shop' });
    await page.getByTestId('shop-balance').getByText('40 Quellum').waitFor();
    await page.locator('[data-item="Double Points (1 hour)"]').getByRole('button', { name: 'Buy' }).click();
    const confirmation = page.getByRole('dialog', { name: 'Buy Double Points (1 hour)?' });
    await confirmation.getByText('Your balance does not cover the price.').waitFor();
    assert.equal(await confirmation.getByRole('button', { name: 'Buy for 80 Quellum' }).isDisabled(), true);
    await confirmation.getByRole('button', { name: 'Cancel' }).click();
    await page.getByTestId('shop-balance').getByText('40 Quellum').waitFor();
    assert.equal(await balanceOf('pixel'), 40n);
    assert.deepEqual(await shared.service.call(sessions.pixel, 'getMyPurchases'), []);
    await page.context().close();
  });

  it('credits a pack paid on the checkout page once, and shows it on return', async () => {
    const page = await pageOf({ name: 'nova', path: '/shop' });
    const before = await balanceOf('nova');
    await page.getByTestId('shop-balance').waitFor();
    const opened = page.context().waitForEvent('page');
    await page.getByRole('button', { name: /1,100 Quellum/ }).click();
    const checkout = await opened;
    await checkout.getByRole('button', { name: 'Pay US$9.99' }).click();
    await checkout.getByRole('heading', { name: 'Payment complete' }).waitFor();
    assert.equal(await balanceOf('nova'), before + 1100n);

    // paying again, by going back and pressing Pay once more, credits nothing (the page shows the
    // service's refusal, "Already paid")
    shared.expectPageErrors(/status of 409 \(Conflict\) \(https:\/\/[^)]*\/local-checkout\//);
    await checkout.goBack();
    await checkout.getByRole('heading', { name: 'Already paid' }).waitFor();
    const replay = await checkout.context().request.post(checkout.url(), { headers: { Origin: shared.service.origin } });
    assert.equal(replay.status(), 409);
    assert.equal(await balanceOf('nova'), before + 1100n);

    await page.bringToFront();
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    const shown = new Intl.NumberFormat('en-US').format(before + 1100n);
    await page.getByTestId('shop-balance').getByText(`${shown} Quellum`).waitFor();
    await page.context().close();
  });
});
