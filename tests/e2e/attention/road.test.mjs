// The road of a chat message and of a notification in Chromium, against the local service with
// its demo data: pixel writes to nova, nova sees the in-app toast and follows it to the chat; a
// notification arrives live in nova's popover; nova marks everything read and clears the list.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { buildUi, launchChromium, openApp, skipReason as serviceMissing } from '../ui/harness.mjs';
import { startService } from '../lib/service.mjs';
import { waitFor } from '../lib/wait.mjs';

const skip = serviceMissing;

const mountedMessage = (page) =>
  page.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });

/** Signs in through the sign-in form with the code from the outbox. */
async function signIn(browser, service, email) {
  const context = await browser.newContext({ ignoreHTTPSErrors: true });
  // a fresh profile starts on the sign-in form; once signed in the shell moves on and remembers it
  await context.addInitScript(() => {
    if (!localStorage.getItem('currentPath')) localStorage.setItem('currentPath', '/login');
  });
  const page = await openApp(context, service.origin);
  const seen = service.outboxCount(email);
  await page.fill('input[name=email]', email);
  await page.click('button[type=submit]');
  const code = await service.codeFor(email, seen);
  const mounted = mountedMessage(page);
  await page.fill('input[name=code]', code);
  await page.click('button[type=submit]');
  await mounted;
  const session = (await context.cookies()).find((cookie) => cookie.name === 'sessionId')?.value;
  assert.ok(session, 'signed in with a session cookie');
  const { user } = await service.call(session, 'getCurrentUser');
  return { context, page, session, user };
}

async function openPath(page, path) {
  const mounted = mountedMessage(page);
  await page.evaluate((target) => localStorage.setItem('currentPath', target), path);
  await page.reload();
  await mounted;
}

describe('the attention road in Chromium', { skip }, () => {
  let service;
  let browser;
  let nova;
  let pixel;

  before(async () => {
    service = await startService({ ui: buildUi() });
    browser = await launchChromium();
    nova = await signIn(browser, service, 'nova@demo.test');
    pixel = await signIn(browser, service, 'pixel@demo.test');
  });

  after(async () => {
    await browser?.close();
    await service?.stop();
  });

  it('pixel writes to nova: nova sees the toast as plain text, clicks it and lands on the chat', async () => {
    const chat = await service.call(pixel.session, 'createChat', { user: nova.user.id });
    await nova.page.bringToFront();
    const content = '<b>Hi</b> nova, ' + 'x'.repeat(150);
    await service.call(pixel.session, 'sendChatMessage', { chat: chat.id, content });

    const toast = nova.page.locator('.chat-toast');
    await toast.waitFor();
    assert.equal(await toast.locator('.sender').textContent(), 'pixel');
    assert.equal(await toast.locator('.text').textContent(), ('Hi nova, ' + 'x'.repeat(150)).slice(0, 80) + '...');
    assert.equal(await toast.locator('b').count(), 0);
    assert.equal(await pixel.page.locator('.chat-toast').count(), 0, 'no toast for the author');

    await toast.click();
    await toast.waitFor({ state: 'detached' });
    assert.equal(await nova.page.evaluate(() => localStorage.getItem('currentPath')), `/messages/${chat.id}`);
  });

  it('a notification arrives live in the popover, and mark all read reaches the service', async () => {
    await openPath(nova.page, '/hot');
    await nova.page.getByRole('button', { name: 'Notifications', exact: true }).click();
    const popover = nova.page.getByRole('dialog', { name: 'Notifications' });
    await popover.getByText('Friend request', { exact: true }).waitFor();

    await service.call(nova.session, 'testNotification');
    await popover.getByText('Test notification', { exact: true }).waitFor();

    const markRead = popover.getByRole('button', { name: 'Mark all read' });
    await markRead.click();
    await markRead.waitFor({ state: 'detached' });
    assert.equal(Number((await service.call(nova.session, 'listNotifications')).unreadCount), 0);
  });

  it('the notifications page clears the whole list', async () => {
    await openPath(nova.page, '/notifications');
    await nova.page.getByText('Test notification', { exact: true }).waitFor();
    await nova.page.getByRole('button', { name: 'Clear', exact: true }).click();
    await nova.page.getByText("When you get notifications, they'll show up here.").waitFor();
    assert.equal((await service.call(nova.session, 'listNotifications')).notifications.length, 0);
  });
});
