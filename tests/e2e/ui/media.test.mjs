// Pictures and videos in Chromium against the local service and its media services: a post with a
// large photo (shrunk under 10 MiB before it is sent), a small picture and a short video, shown
// from the image delivery service, the video playing from the video service's HLS playlist; a
// picture sent in a chat and seen on the other side.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { waitFor } from '../lib/wait.mjs';
import { openApp, sharedServiceAndBrowser, skipReason } from './harness.mjs';

const LIMIT = 10 * 1024 * 1024;

describe('media in Chromium', { skip: skipReason }, () => {
  const shared = sharedServiceAndBrowser(['nova', 'pixel']);
  const { sessions } = shared;
  let folder;

  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'kova-media-e2e-'));
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  async function pageOf(name, path) {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 } });
    await context.addCookies([{ name: 'sessionId', value: sessions[name], url: shared.service.origin }]);
    await context.addInitScript((start) => localStorage.setItem('currentPath', start), path);
    return openApp(context, shared.service.origin);
  }

  /** A PNG of noise drawn by the page (noise hardly compresses: 2400×1800 is about 13 MB). */
  async function noisePng(page, name, width, height) {
    const base64 = await page.evaluate(
      async ([w, h]) => {
        const canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
        const context = canvas.getContext('2d');
        const pixels = context.createImageData(w, h);
        for (let i = 0; i < pixels.data.length; i++) pixels.data[i] = i % 4 === 3 ? 255 : (Math.random() * 256) | 0;
        context.putImageData(pixels, 0, 0);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
      },
      [width, height],
    );
    const path = join(folder, name);
    writeFileSync(path, Buffer.from(base64, 'base64'));
    return path;
  }

  function shortVideo() {
    const path = join(folder, 'clip.mp4');
    execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'testsrc=duration=2:size=320x240:rate=15', '-pix_fmt', 'yuv420p', '-y', path]);
    return path;
  }

  const loadedFromMedia = (images) =>
    images.evaluateAll((all, origin) => all.map((img) => img.complete && img.naturalWidth > 0 && img.src.startsWith(origin)), shared.service.mediaOrigin);

  it('publishes a post with a large photo shrunk before upload, a picture and a video', async () => {
    const page = await pageOf('nova', '/hot');
    const photo = await noisePng(page, 'photo.png', 2400, 1800);
    assert.ok(statSync(photo).size > LIMIT, `the photo is over 10 MiB (${statSync(photo).size})`);
    const picture = await noisePng(page, 'small.png', 300, 200);
    const video = shortVideo();

    await page.getByRole('button', { name: 'Create Post' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Create Post' });
    await dialog.locator('input[type=file]').setInputFiles([photo, picture, video]);
    await dialog.locator('.ProseMirror').click();
    await page.keyboard.type('Screens and a clip from the ice caves');
    const publish = dialog.getByRole('button', { name: 'Post', exact: true });
    await waitFor(async () => !(await publish.isDisabled()), 'the tiles to check (and shrink) their files', 20000);
    await publish.click();
    await dialog.waitFor({ state: 'detached', timeout: 60000 });

    const post = page.locator('article.post').filter({ hasText: 'Screens and a clip from the ice caves' }).first();
    const images = post.locator('img.full-post');
    await waitFor(async () => (await images.count()) === 2 && (await loadedFromMedia(images)).every(Boolean), 'both pictures from the delivery service', 20000);

    const code = (await page.evaluate(() => localStorage.getItem('currentPath'))).split('/').pop();
    const { posts } = await shared.service.call(sessions.nova, 'listFeedPosts', { count: 5 });
    const published = posts.find((p) => p.body?.includes('Screens and a clip'));
    assert.ok(published && code, 'the post is published and shown');
    const files = await Promise.all(published.attachments.map((id) => shared.service.call(sessions.nova, 'getFile', id)));
    assert.deepEqual(files.map((f) => [f.supertype, f.status]), [['image', 'ready'], ['image', 'ready'], ['video', 'ready']]);
    assert.ok(files[0].size <= LIMIT, `the photo was sent shrunk (${files[0].size} bytes)`);
    assert.ok(files[2].duration > 1, 'the video was processed');

    // the post holds the video's thumbnail until played; a click starts the player on the local
    // service's playlist
    const poster = post.getByRole('button', { name: /^Play video/ });
    assert.match(await poster.locator('img').getAttribute('src'), /^https:/, 'the thumbnail stands in');
    assert.equal(await post.locator('mux-player').count(), 0, 'no player before a click');
    await poster.click();
    const player = post.locator('mux-player');
    await player.waitFor({ timeout: 20000 });
    assert.ok((await player.getAttribute('src')).startsWith(`${shared.service.mediaOrigin}/video/`), 'the playlist of the video service');
    await waitFor(() => player.evaluate((element) => element.currentTime > 0), 'the video to play', 30000);
    await page.context().close();
  });

  it('refuses a renamed program with a clear message and uploads nothing', async () => {
    const page = await pageOf('nova', '/hot');
    const fake = join(folder, 'game.png');
    writeFileSync(fake, Buffer.concat([Buffer.from('MZ'), Buffer.alloc(200)]));
    await page.getByRole('button', { name: 'Create Post' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Create Post' });
    await dialog.locator('input[type=file]').setInputFiles([fake]);
    await dialog.getByText('game.png: This file is not a PNG, JPEG, GIF or WebP picture.').waitFor();
    assert.equal(await dialog.locator('.tiles').count(), 0, 'the file left the list');
    await page.context().close();
  });

  it('sends a picture in a chat, seen on the other side and shown large on a click', async () => {
    const pixelId = (await shared.service.call(sessions.nova, 'getUserByName', 'pixel')).id;
    const chat = await shared.service.call(sessions.nova, 'createChat', { user: pixelId });
    const nova = await pageOf('nova', `/messages/${chat.id}`);
    const pixel = await pageOf('pixel', `/messages/${chat.id}`);
    const picture = await noisePng(nova, 'chat.png', 200, 150);

    await nova.locator('.message-composer input[type=file]').setInputFiles([picture]);
    await nova.locator('.ProseMirror').click();
    await nova.keyboard.type('look at this');
    const send = nova.getByRole('button', { name: 'Send message' });
    await waitFor(async () => !(await send.isDisabled()), 'the upload to finish', 20000);
    await send.click();

    const row = pixel.locator('.message-row').filter({ hasText: 'look at this' });
    const image = row.locator('.images img');
    await waitFor(async () => (await image.count()) === 1 && (await loadedFromMedia(image))[0], 'the picture on the other side', 20000);
    await row.getByRole('button', { name: 'View larger' }).click();
    const large = pixel.getByRole('dialog').locator('img.large');
    await waitFor(async () => (await loadedFromMedia(large))[0] === true, 'the large picture');
    await pixel.keyboard.press('Escape');
    await large.waitFor({ state: 'detached' });
    await Promise.all([nova.context().close(), pixel.context().close()]);
  });
});
