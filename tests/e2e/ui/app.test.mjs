// The interface in Chromium against the local service: sign-in with a code from the outbox, staying
// signed in across reloads, every sidebar destination, settings that persist, sign-out and
// registration.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { startService } from '../lib/service.mjs';
import { buildUi, launchChromium, openApp, skipReason } from './harness.mjs';

describe('interface in Chromium', { skip: skipReason }, () => {
  let service;
  let browser;
  let context;
  let page;

  before(async () => {
    service = await startService({ ui: buildUi() });
    browser = await launchChromium();
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await openApp(context, service.origin);
  });

  after(async () => {
    await browser?.close();
    await service?.stop();
  });

  const heading = (name, level = 1) => page.getByRole('heading', { name, exact: true, level });
  const sidebarButton = (name) => page.locator('nav[aria-label="Main"]').getByRole('button', { name, exact: true });

  async function reload() {
    const mounted = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
    await page.reload();
    await mounted;
  }

  async function signIn(email) {
    await sidebarButton('Sign In').click();
    const before = service.outboxCount(email);
    await page.locator('input[name=email]').fill(email);
    await page.getByRole('button', { name: 'Send Login Code' }).click();
    await page.getByText('Enter the 7-digit code sent to:').waitFor();
    await page.locator('input[name=code]').fill(await service.codeFor(email, before));
    const reloaded = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
    await page.getByRole('button', { name: /^(Login|Nice\.)$/ }).click();
    await page.getByText('Welcome back!').waitFor();
    await reloaded;
  }

  it('signs in with the code from the outbox and stays signed in after a reload', async () => {
    await signIn('nova@demo.test');
    await sidebarButton('Profile').waitFor();
    await heading('Hot').waitFor();
    await reload();
    await sidebarButton('Profile').waitFor();
    assert.equal(await sidebarButton('Sign In').count(), 0);
  });

  it('reaches every destination of the sidebar', async () => {
    for (const [item, title] of [
      ['Play', 'Play'],
      ['Messages', 'Messages'],
      ['Shop', 'Shop'],
      ['Settings', 'Settings'],
      ['Hot', 'Hot'],
    ]) {
      await sidebarButton(item).click();
      await heading(title).waitFor();
      assert.equal(await sidebarButton(item).getAttribute('class').then((names) => names.includes('active')), true, item);
    }
    const groups = page.locator('nav[aria-label="Main"] .items button:has(.group-icon)');
    const count = await groups.count();
    assert.ok(count > 0, 'the demo user belongs to groups');
    for (let index = 0; index < count; index++) {
      const name = await groups.nth(index).getAttribute('aria-label');
      await groups.nth(index).click();
      await heading(name).waitFor();
      assert.match(await page.evaluate(() => localStorage.getItem('currentPath')), /^\/g\//);
    }
    for (const [item, dialog] of [['Create Group', 'Create a group'], ['Create Post', 'Create Post']]) {
      await sidebarButton(item).click();
      await page.getByRole('dialog', { name: dialog }).waitFor();
      await page.getByRole('dialog', { name: dialog }).getByRole('button', { name: 'Close' }).click();
      await page.getByRole('dialog', { name: dialog }).waitFor({ state: 'detached' });
    }
    await sidebarButton('Notifications').click();
    await page.getByRole('dialog', { name: 'Notifications' }).waitFor();
    await sidebarButton('Notifications').click();
    await page.getByRole('dialog', { name: 'Notifications' }).waitFor({ state: 'detached' });
  });

  it('keeps the chosen theme and language across a reload', async () => {
    await sidebarButton('Settings').click();
    await page.getByRole('button', { name: 'Nord', exact: true }).click();
    await page.getByRole('button', { name: 'Light', exact: true }).click();
    await page.getByRole('button', { name: 'Deutsch', exact: true }).click();
    await heading('Sprache', 2).waitFor();
    await reload();
    await heading('Sprache', 2).waitFor();
    const root = await page.evaluate(() => ({ ...document.documentElement.dataset }));
    assert.equal(root.theme, 'nord');
    assert.equal(root.mode, 'light');
    assert.equal(await page.getByRole('button', { name: 'Nord', exact: true }).getAttribute('aria-pressed'), 'true');
    await page.getByRole('button', { name: 'English', exact: true }).click();
    await heading('Language', 2).waitFor();
  });

  it('signs out from the profile card and stays signed out', async () => {
    await sidebarButton('Profile').click();
    await page.getByRole('dialog', { name: 'Profile' }).getByRole('button', { name: 'Log Out' }).click();
    await sidebarButton('Sign In').waitFor();
    await reload();
    await sidebarButton('Sign In').waitFor();
    assert.equal(await sidebarButton('Profile').count(), 0);
  });

  it('registers a new account and starts signed in as it', async () => {
    await sidebarButton('Sign In').click();
    await page.getByRole('tab', { name: 'Create Account' }).click();
    await page.locator('input[name=email]').fill('newcomer@demo.test');
    await page.locator('input[name=username]').fill('newcomer');
    await page.locator('input[name=agreed]').check();
    await page.getByRole('button', { name: 'Send Registration Code' }).click();
    await page.getByText('Username: newcomer').waitFor();
    await page.locator('input[name=code]').fill(await service.codeFor('newcomer@demo.test'));
    const reloaded = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
    await page.getByRole('button', { name: 'Complete Registration' }).click();
    await reloaded;
    await sidebarButton('Profile').waitFor();
    await sidebarButton('Profile').click();
    assert.equal(await page.getByRole('dialog', { name: 'Profile' }).locator('.handle').textContent(), '@newcomer');
  });
});
