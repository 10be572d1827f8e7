// Calls in Chromium with fake camera and microphone against the local service: the call button in
// the chat header, the call view's local preview while it connects, the running call others see and
// join live, and a clean end when there is no conferencing server to join.
import assert from 'node:assert/strict';
import { silentServer } from '../lib/silentServer.mjs';
import { after, before, describe, it } from 'node:test';
import { chromium } from 'playwright-core';
import { startService } from '../lib/service.mjs';
import { buildUi, openApp, skipReason } from './harness.mjs';

// the interface tests' usual flags, plus camera and microphone answered by Chromium's fakes
const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--ignore-certificate-errors',
  '--use-fake-device-for-media-stream',
  '--use-fake-ui-for-media-stream',
  '--autoplay-policy=no-user-gesture-required',
];

describe('calls in Chromium', { skip: skipReason }, () => {
  let service;
  let browser;
  let conferencing;
  let chatId;
  let nova;
  let pixel;
  let novaSession;

  before(async () => {
    conferencing = await silentServer();
    process.env.KOVA_LIVEKIT_URL = `ws://127.0.0.1:${conferencing.port}`;
    process.env.KOVA_LIVEKIT_API_KEY = 'e2e-key';
    process.env.KOVA_LIVEKIT_API_SECRET = 'e2e-secret-that-is-long-enough-for-hs256';
    service = await startService({ ui: buildUi() });
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_ARGS });
    novaSession = await service.signIn('nova@demo.test');
    const other = await service.call(novaSession, 'getUserByName', 'pixel');
    chatId = (await service.call(novaSession, 'createChat', { user: other.id })).id;
    nova = await openChat(novaSession);
    pixel = await openChat(await service.signIn('pixel@demo.test'));
  });

  /** The interface of the session's user, showing the chat of nova and pixel. */
  async function openChat(session) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.addCookies([{ name: 'sessionId', value: session, url: service.origin }]);
    await context.addInitScript((start) => localStorage.setItem('currentPath', start), `/messages/${chatId}`);
    const page = await openApp(context, service.origin);
    await page.locator('.ProseMirror').waitFor();
    return page;
  }

  after(async () => {
    await browser?.close();
    await service?.stop();
    await conferencing?.close();
  });

  const callButton = () => nova.getByRole('button', { name: 'Start call' });
  const callView = () => nova.getByRole('region', { name: 'Call' });
  const joinButton = (page) => page.getByRole('button', { name: 'Join call' });

  /** Waits until the service runs no call in the chat (the pages tell it about leaving without waiting). */
  async function noCallRuns() {
    for (let tries = 0; tries < 100; tries++) {
      if ((await service.call(novaSession, 'listActiveCalls', {})).length === 0) return;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.fail('a call still runs');
  }

  it('shows the local camera and microphone level while connecting, and ending releases them', async () => {
    await callButton().click();
    await callView().getByText('Connecting...').waitFor();
    assert.equal(await callButton().isDisabled(), true);
    await callView().getByRole('heading', { name: 'pixel' }).waitFor();

    const preview = callView().getByLabel('Your preview');
    // Chromium's fake camera paints frames: the preview plays a real picture
    await nova.waitForFunction(() => {
      const video = document.querySelector('[aria-label="Your preview"] video');
      return video instanceof HTMLVideoElement && video.videoWidth > 0 && !video.paused;
    });
    // the fake microphone's beep moves the level
    await nova.waitForFunction(() => Number(document.querySelector('[aria-label="Microphone level"]')?.getAttribute('aria-valuenow')) > 0);
    assert.equal(await preview.locator('video').evaluate((video) => getComputedStyle(video).transform !== 'none'), true);

    await callView().getByRole('button', { name: 'End call' }).click();
    await callView().waitFor({ state: 'detached' });
    assert.equal(await callButton().isEnabled(), true);
  });

  it("shows the others a running call live: they join it, and it ends when its starter leaves", async () => {
    await callButton().click();
    await callView().getByText('Connecting...').waitFor();
    await joinButton(pixel).waitFor();
    assert.equal(await joinButton(nova).count(), 0, 'the one in the call is not offered to join it');

    await joinButton(pixel).click();
    const pixelView = pixel.getByRole('region', { name: 'Call' });
    await pixelView.getByText('Connecting...').waitFor();
    assert.equal(await joinButton(pixel).count(), 0);
    // pixel leaves; nova is still in the call, so it is still offered
    await pixelView.getByRole('button', { name: 'End call' }).click();
    await pixelView.waitFor({ state: 'detached' });
    await joinButton(pixel).waitFor();

    // back in, pixel's panel closes when nova, who started the call, ends it
    await joinButton(pixel).click();
    await pixelView.getByText('Connecting...').waitFor();
    await callView().getByRole('button', { name: 'End call' }).click();
    await pixelView.waitFor({ state: 'detached' });
    await noCallRuns();
    assert.equal(await joinButton(pixel).count(), 0);
  });

  it('ends cleanly when no conferencing server answers: logged, panel closed, button usable again', async () => {
    await conferencing.close();
    const failed = nova.waitForEvent('console', {
      predicate: (message) => message.text().startsWith('Failed to join call:'),
      timeout: 60_000,
    });
    // a refused connection fails at once: the panel may come and go before anyone looks
    await callButton().click();
    await failed;
    await callView().waitFor({ state: 'detached' });
    assert.equal(await callButton().isEnabled(), true);
    assert.equal(await nova.locator('video').count(), 0);
    // the failed join left the call: nobody is offered a call that nobody is in
    await noCallRuns();
    await joinButton(pixel).waitFor({ state: 'detached' });
  });
});
