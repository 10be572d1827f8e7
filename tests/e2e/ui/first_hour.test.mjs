// What a newcomer meets in the first hour, in Chromium against the local service (which has no
// conferencing server here): a channel opens as soon as it is created, the mention list stays
// inside a short window, the call button says why calls cannot start, the sidebar leads to the
// group directory, a friend is called "friend" on Hot, posts open their threads and "Back" returns
// to where Hot was left, each view opens at its top, nothing is preloaded, and text stays readable
// in a light theme.
// Every page fails its test on an uncaught error or an unexpected console error.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { waitFor } from '../lib/wait.mjs';
import { openApp, sharedServiceAndBrowser, skipReason } from './harness.mjs';

describe('the first hour in Chromium', { skip: skipReason }, () => {
  // at most five sign-ins: the service allows five code requests from one address in five minutes
  const shared = sharedServiceAndBrowser(['juno', 'rune', 'ember', 'sable']);
  const { sessions } = shared;

  const idOf = async (name) => (await shared.service.call(sessions.juno, 'getUserByName', name)).id;

  /**
   * A page signed in as `name`, open on `path`; `expected` lists console errors the test causes on
   * purpose. `problems()` gives every other console error and uncaught error the page had.
   */
  async function pageOf(name, path, { viewport = { width: 1280, height: 800 }, storage = {}, expected = [] } = {}) {
    const context = await shared.browser.newContext({ viewport });
    await context.addCookies([{ name: 'sessionId', value: sessions[name], url: shared.service.origin }]);
    await context.addInitScript(
      ({ origin, start, stored }) => {
        if (location.origin !== origin || sessionStorage.getItem('started')) return;
        sessionStorage.setItem('started', 'yes');
        localStorage.setItem('currentPath', start);
        for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
      },
      { origin: shared.service.origin, start: path, stored: storage },
    );
    shared.expectPageErrors(...expected);
    const seen = [];
    context.on('weberror', (error) => seen.push(String(error.error())));
    context.on('console', (message) => {
      const text = `${message.text()} (${message.location().url})`;
      if (message.type() === 'error' && !expected.some((pattern) => pattern.test(text))) seen.push(text);
    });
    const page = await openApp(context, shared.service.origin);
    page.problems = () => seen;
    return page;
  }

  async function close(page) {
    assert.deepEqual(page.problems(), [], 'no uncaught or unexpected console errors');
    await page.context().close();
  }

  const sidebar = (page) => page.locator('nav[aria-label="Main"]');
  const scrollTop = (page) => page.locator('.viewport').evaluate((viewport) => viewport.scrollTop);

  it('opens a channel as soon as it is created, from a channel of the same group, with the name typed straight away', async () => {
    const group = await shared.service.call(sessions.juno, 'createGroup', { name: 'Lantern Club', slug: 'lantern_club', private: false });
    const { chats } = await shared.service.call(sessions.juno, 'listGroupChats', { groupId: group.id });
    const page = await pageOf('juno', `/g/lantern_club/chat/${chats[0].id}`);
    await page.locator('.ProseMirror').waitFor();

    await sidebar(page).getByRole('button', { name: 'Create chat' }).click();
    const dialog = page.getByRole('dialog', { name: 'Create Chat' });
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Chat name');
    await page.keyboard.type('raids');
    await dialog.getByRole('button', { name: 'Create' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('.chat-view').waitFor();
    assert.match(await page.evaluate(() => localStorage.getItem('currentPath')), /^\/g\/lantern_club\/chat\/\d+$/);
    assert.equal(await page.getByText('Chat not found').count(), 0);

    // and again, from the list, after another channel
    await sidebar(page).getByRole('button', { name: 'general' }).click();
    await sidebar(page).getByRole('button', { name: 'raids' }).click();
    await page.locator('.ProseMirror').waitFor();
    assert.equal(await page.getByText('Chat not found').count(), 0);
    await close(page);
  });

  it('opens the mention list above a composer at the bottom of a short window, wholly inside it', async () => {
    const chat = await shared.service.call(sessions.juno, 'createChat', { user: await idOf('nova') });
    const height = 420;
    const page = await pageOf('juno', `/messages/${chat.id}`, { viewport: { width: 900, height } });
    const editor = page.locator('.ProseMirror');
    await editor.click();
    await page.keyboard.type('@run');
    const list = page.getByRole('listbox', { name: 'Suggestions' });
    await list.getByRole('option', { name: /rune/ }).waitFor();
    await page.waitForTimeout(100); // the list places itself again once its items are drawn
    const box = await list.boundingBox();
    const editorBox = await editor.boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= height, `the list (${box.y} to ${box.y + box.height}) is inside the window`);
    assert.ok(box.y + box.height <= editorBox.y, 'the list is above the composer');
    assert.ok(box.height >= 40, `the whole list shows (${box.height} px)`);
    await close(page);
  });

  it('says on the call button why a call cannot start when the service has no conferencing server', async () => {
    const chat = await shared.service.call(sessions.juno, 'createChat', { user: await idOf('pixel') });
    const page = await pageOf('juno', `/messages/${chat.id}`, {
      expected: [/^Failed to start call:/, /the server responded with a status of 500/],
    });
    const button = page.getByRole('button', { name: 'Start call' });
    await button.click();
    const notice = page.getByRole('alert');
    await notice.getByText('Calls are not available').waitFor();
    await notice.getByText('This service has no conferencing server set up, so calls cannot start.').waitFor();
    await notice.getByRole('button', { name: 'Close' }).click();
    await notice.waitFor({ state: 'detached' });
    assert.equal(await button.getAttribute('title'), 'Calls are not available: no conferencing server is set up');
    // in German too
    await page.evaluate(() => localStorage.setItem('kova-lang', 'de-DE'));
    await page.reload();
    await page.getByRole('button', { name: 'Anruf starten' }).click();
    await page.getByRole('alert').getByText('Anrufe sind nicht verfügbar').waitFor();
    await close(page);
  });

  it('leads from the sidebar to the group directory: "Browse groups" and the "+" dialog', async () => {
    const page = await pageOf('sable', '/hot');
    const directory = page.getByRole('heading', { name: '🔍 Browse Groups' });
    await sidebar(page).getByRole('button', { name: 'Browse groups' }).click();
    await directory.waitFor();
    await sidebar(page).getByRole('button', { name: 'Hot' }).click();
    await directory.waitFor({ state: 'detached' });

    await sidebar(page).getByRole('button', { name: 'Create Group' }).click();
    const dialog = page.getByRole('dialog', { name: 'Create a group' });
    await dialog.getByText('Looking for a group to join?').waitFor();
    await dialog.getByRole('button', { name: 'Browse groups' }).click();
    await dialog.waitFor({ state: 'detached' });
    await directory.waitFor();
    assert.equal(await page.evaluate(() => localStorage.getItem('currentPath')), '/groups');
    await close(page);
  });

  it('calls a friend "friend" on Hot without a visit to their profile, asked once for the authors shown, and after a restart', async () => {
    const hot = (await shared.service.call(undefined, 'listHotPosts', { page: 1, range: 'year' })).posts;
    const juno = await idOf('juno');
    const post = hot.find((candidate) => candidate.author !== juno);
    if ((await shared.service.call(sessions.juno, 'getFriendshipStatus', post.author)) !== 'befriended') {
      const author = (await shared.service.call(sessions.juno, 'getUser', post.author)).username;
      const session = sessions[author] ?? (await shared.service.signIn(`${author}@demo.test`));
      await shared.service.call(session, 'createFriendRequest', juno);
      await shared.service.call(sessions.juno, 'acceptFriendRequest', post.author);
    }

    const page = await pageOf('juno', '/hot');
    const lookups = [];
    page.on('request', (request) => request.url().endsWith('/get-follow-vectors') && lookups.push(request));
    const relation = page.locator(`article.post[data-post-id="${post.id}"] .relationship button.relation`);
    for (const attempt of ['first', 'after a restart']) {
      await relation.waitFor();
      await waitFor(async () => (await relation.textContent()) === 'friend', `"friend" ${attempt}`);
      assert.equal(lookups.length, 1, `one look-up for the authors on screen (${attempt})`);
      lookups.length = 0;
      await page.reload();
    }
    await close(page);
  });

  it('opens a post\'s thread from its body, and "Back" shows Hot where it was left; each new view opens at its top', async () => {
    const page = await pageOf('rune', '/hot');
    const threads = page.locator('.post-list > .thread');
    await waitFor(async () => (await threads.count()) >= 20, '20 threads');
    await page.locator('.viewport').evaluate((viewport) => (viewport.scrollTop = 1200));
    await waitFor(async () => (await scrollTop(page)) === 1200, 'Hot scrolled');
    // a point on the text of a post's body on screen, not on a link inside it
    const point = await page.locator('article.post .body').evaluateAll((bodies) => {
      for (const body of bodies) {
        const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
        for (let text = walker.nextNode(); text; text = walker.nextNode()) {
          if (!text.textContent.trim() || text.parentElement.closest('a')) continue;
          const range = document.createRange();
          range.selectNodeContents(text);
          const box = range.getClientRects()[0];
          if (box && box.top > 80 && box.bottom < innerHeight - 40) return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
        }
      }
      return undefined;
    });
    assert.ok(point, 'the text of a post body on screen');
    await page.mouse.click(point.x, point.y);
    await page.getByRole('heading', { name: 'Post' }).waitFor();
    assert.match(await page.evaluate(() => localStorage.getItem('currentPath')), /^\/t\//);
    assert.equal(await scrollTop(page), 0, 'the thread opens at its top');

    await page.getByRole('button', { name: 'Back' }).click();
    await page.getByRole('heading', { name: 'Hot' }).waitFor();
    await waitFor(async () => (await scrollTop(page)) === 1200, 'Hot back at 1200 px');

    await sidebar(page).getByRole('button', { name: 'Shop' }).click();
    await page.waitForTimeout(300);
    await page.locator('.viewport').evaluate((viewport) => (viewport.scrollTop = 258));
    await sidebar(page).getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('heading', { name: 'Settings' }).waitFor();
    assert.equal(await scrollTop(page), 0, 'Settings opens at its top');
    await close(page);
  });

  it('preloads no file, not even after every view was fetched at idle', async () => {
    // the program's web view keeps no memory cache: a preloaded file would be read twice, and the
    // engine would report each preload as not used within a few seconds of the load
    const page = await pageOf('juno', '/hot');
    await page.locator('article.post').first().waitFor();
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((entry) => entry.name.includes('/ProfileView-')));
    assert.equal(await page.locator('link[rel="modulepreload"], link[rel="preload"]').count(), 0);
    await close(page);
  });

  it('keeps text readable in a light theme: the Pellom start text, the expanded sidebar, the Private box', async () => {
    const page = await pageOf('ember', '/play#pellom', {
      storage: { theme: 'nord', mode: 'light' },
    });
    assert.equal(await page.evaluate(() => document.documentElement.dataset.mode), 'light');
    const tagline = page.locator('.pellom-game .screen strong');
    await tagline.waitFor();
    const lightness = (colour) => {
      const [r, g, b] = colour.match(/\d+(\.\d+)?/g).map(Number);
      return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
    };
    assert.ok(lightness(await tagline.evaluate((element) => getComputedStyle(element).color)) > 0.8, 'light text on the dark arena');

    // the expanded sidebar lies over the page: nothing of the page may show through it
    await sidebar(page).getByRole('button', { name: 'Hot' }).hover();
    await waitFor(async () => (await sidebar(page).getAttribute('class')).includes('expanded'), 'the sidebar expands');
    const ground = await sidebar(page).evaluate((nav) => getComputedStyle(nav).backgroundColor);
    assert.match(ground, /^rgb\(/, `an opaque sidebar (${ground})`);

    await sidebar(page).getByRole('button', { name: 'Create Group' }).click();
    const box = page.getByRole('dialog', { name: 'Create a group' }).getByRole('checkbox', { name: 'Private' });
    // the dialog grows into place: measured once it stands still
    const size = await waitFor(async () => {
      const [before, after] = [await box.boundingBox(), (await page.waitForTimeout(100), await box.boundingBox())];
      return before.width === after.width && after;
    }, 'the dialog at rest');
    assert.ok(size.width >= 18 && size.height >= 18, `a Private box of ${size.width}×${size.height} px`);
    assert.notEqual(await box.evaluate((element) => getComputedStyle(element).backgroundColor), 'rgb(255, 255, 255)');
    await close(page);
  });
});
