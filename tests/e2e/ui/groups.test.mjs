// Groups, friends and profiles in Chromium against the local service, with two people: one makes a
// group that the other finds in the directory and joins; they become friends through a request
// answered from the notifications page; following one changes the counts the other's profile shows.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { openApp, sharedServiceAndBrowser, skipReason } from './harness.mjs';

describe('groups, friends and profiles in Chromium', { skip: skipReason }, () => {
  const shared = sharedServiceAndBrowser(['juno', 'ember', 'sable']);
  const { sessions } = shared;

  const idOf = async (name) => (await shared.service.call(sessions.juno, 'getUserByName', name)).id;

  /** A page signed in as `name`, open on `path`. */
  async function pageOf(name, path) {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addCookies([{ name: 'sessionId', value: sessions[name], url: shared.service.origin }]);
    await context.addInitScript((start) => {
      if (!sessionStorage.getItem('started')) localStorage.setItem('currentPath', start);
      sessionStorage.setItem('started', 'yes');
    }, path);
    return openApp(context, shared.service.origin);
  }

  const sidebar = (page) => page.locator('nav[aria-label="Main"]');

  /** Opens `path` in a page as a start of the program there would. */
  async function visit(page, path) {
    await page.evaluate((start) => localStorage.setItem('currentPath', start), path);
    const mounted = page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
    await page.reload();
    await mounted;
  }

  it('one creates a group, the other finds it in the directory, joins and sees its channels', async () => {
    const juno = await pageOf('juno', '/groups');
    await juno.getByRole('heading', { name: '🔍 Browse Groups' }).waitFor();
    await juno.getByRole('button', { name: '+ Create Group' }).click();
    const dialog = juno.getByRole('dialog', { name: 'Create a group' });
    await dialog.getByRole('textbox', { name: 'Group name' }).fill('Lava Caves');
    await dialog.getByRole('textbox', { name: 'Group slug' }).fill('lava-caves');
    await dialog.getByText('Invalid slug').waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'Create!' }).isDisabled(), true);
    await dialog.getByRole('textbox', { name: 'Group slug' }).fill('lava_caves');
    await dialog.getByText('Nice slug!').waitFor();
    // the new group opens in the running page, and the sidebar lists it at once
    await juno.evaluate(() => (window.__sameDocument = true));
    await dialog.getByRole('button', { name: 'Create!' }).click();
    await juno.getByRole('heading', { name: 'Lava Caves' }).waitFor();
    await sidebar(juno).getByRole('button', { name: 'Lava Caves' }).waitFor();
    assert.equal(await juno.evaluate(() => window.__sameDocument), true);
    assert.equal(await juno.evaluate(() => localStorage.getItem('currentPath')), '/g/lava_caves');

    const ember = await pageOf('ember', '/groups');
    const row = ember.locator('.group-list li').filter({ has: ember.getByRole('link', { name: 'Lava Caves', exact: true }) });
    await row.getByText('1 member', { exact: false }).waitFor();
    await row.getByRole('button', { name: 'Join' }).click();
    await row.getByRole('button', { name: 'Leave' }).waitFor();
    await row.getByText('2 members').waitFor();
    // the sidebar lists the group at once; opening it shows its channel
    await sidebar(ember).getByRole('button', { name: 'Lava Caves' }).click();
    await sidebar(ember).getByRole('button', { name: 'general' }).waitFor();
    await ember.getByRole('heading', { name: 'Lava Caves' }).waitFor();

    // the owner has no Join or Leave in the directory, only Manage
    await visit(juno, '/groups');
    const own = juno.locator('.group-list li').filter({ has: juno.getByRole('link', { name: 'Lava Caves', exact: true }) });
    await own.getByRole('link', { name: 'Manage' }).waitFor();
    assert.equal(await own.getByRole('button').count(), 0);
    await Promise.all([juno.context().close(), ember.context().close()]);
  });

  it('opens a public group the visitor has not joined, read-only with Join', async () => {
    const sable = await pageOf('sable', '/g/coop_crew');
    await sable.getByRole('heading', { name: 'Co-op Crew' }).waitFor();
    await sable.getByRole('button', { name: 'Join' }).waitFor();
    await sable.getByText('Finding partners for co-op games', { exact: false }).waitFor();
    await sable.context().close();
  });

  it('a friend request answered from the notifications page shows as friends on both profiles', async () => {
    const emberId = await idOf('ember');
    const junoId = await idOf('juno');
    const juno = await pageOf('juno', `/profile#${emberId}`);
    await juno.getByRole('heading', { name: 'Ember Okafor' }).waitFor();
    await juno.getByRole('button', { name: 'Befriend +' }).click();
    await juno.getByRole('button', { name: 'Rescind -' }).waitFor();

    const ember = await pageOf('ember', '/notifications');
    const request = ember.locator('li').filter({ hasText: 'juno wants to be your friend.' });
    await request.getByRole('button', { name: 'Accept', exact: true }).click();
    await request.getByText('You are friends now.').waitFor();

    // juno's page hears of it without a reload
    await juno.getByRole('button', { name: 'Defriend –' }).waitFor();
    await juno.getByText('🤝 Friends').waitFor();
    await visit(ember, `/profile#${junoId}`);
    await ember.getByRole('heading', { name: 'Juno Alvarez' }).waitFor();
    await ember.getByRole('button', { name: 'Defriend –' }).waitFor();
    await Promise.all([juno.context().close(), ember.context().close()]);
  });

  it("following and unfollowing changes the counts on the other's profile", async () => {
    const sableId = await idOf('sable');
    const followers = async (page) => {
      const text = await page.locator('dl.counts div', { hasText: 'Followers' }).locator('dd').textContent();
      return Number(text.replace(/\D/g, ''));
    };
    const ember = await pageOf('ember', `/profile#${sableId}`);
    await ember.getByRole('heading', { name: 'Sable Ito' }).waitFor();
    const before = await followers(ember);
    await ember.getByRole('button', { name: 'Follow +' }).click();
    await ember.getByRole('button', { name: 'Abandon –' }).waitFor();
    await ember.waitForFunction(
      (count) => document.querySelector('dl.counts div dd')?.textContent?.replace(/\D/g, '') === String(count),
      before + 1,
    );
    const sable = await pageOf('sable', '/profile');
    await sable.getByRole('heading', { name: 'Sable Ito' }).waitFor();
    assert.equal(await followers(sable), before + 1);
    await ember.getByRole('button', { name: 'Abandon –' }).click();
    await ember.getByRole('button', { name: 'Follow +' }).waitFor();
    await ember.waitForFunction(
      (count) => document.querySelector('dl.counts div dd')?.textContent?.replace(/\D/g, '') === String(count),
      before,
    );
    await Promise.all([sable.context().close(), ember.context().close()]);
  });
});
