// Two people chatting in Chromium against the local service: messages, replies, edits and deletes
// live on both sides, history paged back, and nothing lost or doubled across a restart of the
// service in the middle of a conversation.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { waitFor } from '../lib/wait.mjs';
import { openApp, sharedServiceAndBrowser, skipReason } from './harness.mjs';

describe('chats in Chromium', { skip: skipReason }, () => {
  const shared = sharedServiceAndBrowser(['nova', 'pixel', 'juno', 'sable']);
  const { sessions } = shared;

  const idOf = async (name) => (await shared.service.call(sessions.nova, 'getUserByName', name)).id;

  /** A page signed in as `name`, open on `path`; `page.errors` gathers what its page threw. */
  async function pageOf(name, path) {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addCookies([{ name: 'sessionId', value: sessions[name], url: shared.service.origin }]);
    await context.addInitScript(
      ({ origin, start }) => location.origin === origin && localStorage.setItem('currentPath', start),
      { origin: shared.service.origin, start: path },
    );
    const errors = [];
    context.on('weberror', (error) => errors.push(String(error.error())));
    const page = await openApp(context, shared.service.origin);
    page.errors = errors;
    if (/^\/messages\/\d+/.test(path)) await page.locator('.ProseMirror').waitFor();
    return page;
  }

  const rows = (page) => page.locator('.message-row');
  const row = (page, text) => rows(page).filter({ has: page.locator('.content').getByText(text, { exact: true }) });

  async function write(page, text) {
    await page.locator('.ProseMirror').click();
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  }

  async function choose(page, text, item) {
    await row(page, text).click({ button: 'right' });
    await page.getByRole('menuitem', { name: item }).click();
  }

  it('carries messages, replies, edits and deletes live both ways', async () => {
    const chat = await shared.service.call(sessions.nova, 'createChat', { user: await idOf('pixel') });
    const nova = await pageOf('nova', `/messages/${chat.id}`);
    const pixel = await pageOf('pixel', `/messages/${chat.id}`);

    await write(nova, 'ready for the raid?');
    await row(pixel, 'ready for the raid?').waitFor();
    await write(pixel, 'always');
    await row(nova, 'always').waitFor();

    await choose(pixel, 'ready for the raid?', 'Reply');
    await pixel.getByText('Replying to').waitFor();
    await write(pixel, 'bring potions');
    for (const page of [nova, pixel]) {
      await row(page, 'bring potions').locator('.reply-preview', { hasText: 'ready for the raid?' }).waitFor();
    }

    await choose(nova, 'always', 'Reply');
    await nova.getByRole('button', { name: 'Cancel reply' }).click();
    await choose(nova, 'ready for the raid?', 'Edit');
    await nova.getByText('Editing message').waitFor();
    // the editor is built anew with the message's text and takes the focus on the next turn
    await nova.locator('.ProseMirror', { hasText: 'ready for the raid?' }).waitFor();
    await nova.waitForFunction(() => document.activeElement?.closest('.ProseMirror') !== null);
    await nova.keyboard.press('ControlOrMeta+a');
    await nova.keyboard.type('ready for the raid at nine?');
    await nova.keyboard.press('Enter');
    await row(pixel, 'ready for the raid at nine?').getByText('(edited)').waitFor();

    await choose(nova, 'ready for the raid at nine?', 'Delete');
    for (const page of [nova, pixel]) await row(page, 'ready for the raid at nine?').waitFor({ state: 'detached' });

    // each message once on each side, and the deleted one stays gone after a reload
    await pixel.reload();
    await row(pixel, 'bring potions').waitFor();
    for (const page of [nova, pixel]) {
      const texts = await rows(page).locator('.content').allTextContents();
      assert.deepEqual(texts.slice(-2), ['always', 'bring potions']);
      assert.equal(texts.filter((text) => text.startsWith('ready for the raid')).length, 0);
    }
    // writing, replying and editing threw nothing in either page
    assert.deepEqual([...nova.errors, ...pixel.errors], []);
    await Promise.all([nova.context().close(), pixel.context().close()]);
  });

  it('starts a conversation with someone found by name', async () => {
    const nova = await pageOf('nova', '/messages');
    await nova.getByRole('button', { name: 'New message' }).click();
    const dialog = nova.getByRole('dialog', { name: 'New message' });
    await dialog.getByRole('searchbox', { name: 'Search people' }).fill('sab');
    await dialog.getByRole('button', { name: /@sable/ }).click();
    await dialog.waitFor({ state: 'detached' });
    await nova.locator('.ProseMirror').waitFor();
    assert.match(await nova.evaluate(() => localStorage.getItem('currentPath')), /^\/messages\/\d+$/);
    await write(nova, 'hello sable');
    await row(nova, 'hello sable').waitFor();
    await nova.locator('nav[aria-label="Main"]').getByRole('button', { name: /sable/ }).waitFor();
    await nova.context().close();
  });

  it('picks a mention from the list the service suggests', async () => {
    const chat = await shared.service.call(sessions.nova, 'createChat', { user: await idOf('juno') });
    const nova = await pageOf('nova', `/messages/${chat.id}`);
    await nova.locator('.ProseMirror').click();
    await nova.keyboard.type('gg @pix');
    const option = nova.getByRole('listbox', { name: 'Suggestions' }).getByRole('option').filter({ hasText: 'pixel' });
    await option.waitFor();
    await nova.keyboard.press('Enter');
    await nova.keyboard.type('see you there');
    await nova.keyboard.press('Enter');
    await row(nova, 'gg @pixel see you there').waitFor();
    await nova.context().close();
  });

  it('names every author of a group channel', async () => {
    const { groups } = await shared.service.call(sessions.nova, 'listGroupsImIn');
    let found;
    for (const group of groups) {
      const { chats } = await shared.service.call(sessions.nova, 'listGroupChats', { groupId: group.id });
      const general = chats.find((chat) => chat.name === 'general');
      if (general) found = { group, general };
      if (found) break;
    }
    assert.ok(found, 'a demo group of nova has a "general" channel');
    const nova = await pageOf('nova', `/g/${found.group.slug || found.group.id}/chat/${found.general.id}`);
    await nova.locator('.ProseMirror').waitFor();
    await rows(nova).first().waitFor();
    await waitFor(async () => !(await rows(nova).locator('.author').allTextContents()).includes('Unknown'), 'every author named');
    const authors = new Set(await rows(nova).locator('.author').allTextContents());
    assert.ok(authors.size > 1, `several authors: ${[...authors]}`);
    await nova.context().close();
  });

  it('pages back through 120 messages in three pages', async () => {
    const chat = await shared.service.call(sessions.sable, 'createChat', { user: await idOf('juno') });
    const before = await shared.service.call(sessions.sable, 'listChatMessages', { chat: chat.id, limit: 1 });
    assert.equal(before.messages.length, 0, 'sable and juno have not written to each other in the demo data');
    for (let index = 1; index <= 120; index++) {
      await shared.service.call(sessions.sable, 'sendChatMessage', { chat: chat.id, content: `<p>count ${index}</p>` });
    }
    const juno = await pageOf('juno', `/messages/${chat.id}`);
    await row(juno, 'count 120').waitFor();
    assert.equal(await rows(juno).count(), 50);
    const older = juno.getByRole('button', { name: 'Load older messages' });
    await older.click();
    await waitFor(async () => (await rows(juno).count()) === 100, '100 messages');
    await older.click();
    await waitFor(async () => (await rows(juno).count()) === 120, '120 messages');
    await older.waitFor({ state: 'detached' });
    assert.equal(await rows(juno).first().locator('.content').textContent(), 'count 1');
    await juno.context().close();
  });

  it('shows what was sent while its stream was down once the service is back, once', async () => {
    const chat = await shared.service.call(sessions.pixel, 'createChat', { user: await idOf('juno') });
    const juno = await pageOf('juno', `/messages/${chat.id}`);
    await shared.service.call(sessions.pixel, 'sendChatMessage', { chat: chat.id, content: '<p>before the outage</p>' });
    await row(juno, 'before the outage').waitFor();

    // while the service is away, what the page loads then (the idle prefetch of other areas'
    // code among it) is refused
    shared.expectPageErrors(/net::ERR_CONNECTION_REFUSED \(https:\/\/127\.0\.0\.1:\d+\//);
    await shared.service.restart();
    // sent before the page's stream comes back (it waits a second before reconnecting)
    await shared.service.call(sessions.pixel, 'sendChatMessage', { chat: chat.id, content: '<p>during the outage</p>' });
    await row(juno, 'during the outage').waitFor();
    await shared.service.call(sessions.pixel, 'sendChatMessage', { chat: chat.id, content: '<p>after the outage</p>' });
    await row(juno, 'after the outage').waitFor();
    const texts = await rows(juno).locator('.content').allTextContents();
    assert.deepEqual(texts.slice(-3), ['before the outage', 'during the outage', 'after the outage']);
    assert.equal(texts.filter((text) => text.endsWith('the outage')).length, 3);
    await juno.context().close();
  });
});
