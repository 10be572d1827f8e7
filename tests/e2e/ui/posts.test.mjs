// The feed in Chromium against the local service: Hot with the demo community's posts paging as
// the reader scrolls, likes seen by another user, a thread with its replies (and one arriving live),
// the GIF picker, publishing to a group and deleting one's own post.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { waitFor } from '../lib/wait.mjs';
import { openSignedIn, postCode, sharedServiceAndBrowser, skipReason } from './harness.mjs';

// The GIF key the interface was built with; the service started below answers to the same one.
function builtGifKey() {
  const cache = process.env.KOVA_BUILD && join(process.env.KOVA_BUILD, 'CMakeCache.txt');
  if (!cache || !existsSync(cache)) return '';
  return /^KOVA_GIF_API_KEY:STRING=(.*)$/m.exec(readFileSync(cache, 'utf8'))?.[1] ?? '';
}
const gifKey = builtGifKey();
if (gifKey) process.env.KOVA_GIF_API_KEY = gifKey;

describe('posts in Chromium', { skip: skipReason }, () => {
  const shared = sharedServiceAndBrowser(['nova', 'pixel', 'juno']);
  const { sessions } = shared;

  const pageOf = (name, path) => openSignedIn(shared, name, path);

  const post = (page, text) => page.locator('article.post').filter({ has: page.locator('.body', { hasText: text }) });

  async function publishThroughService(name, body, extra = {}) {
    const draft = await shared.service.call(sessions[name], 'draftPost', { body, ...extra });
    return shared.service.call(sessions[name], 'finalizePost', { id: draft.id });
  }

  const hotCount = async () => (await shared.service.call(undefined, 'listHotPosts', { page: 1, range: 'year' })).posts.length;

  it('shows 45 hot posts 20, then 40, then 45 as the reader scrolls', async () => {
    const missing = 45 - (await hotCount());
    for (let i = 0; i < missing; i++) await publishThroughService('juno', `<p>filler post ${i}</p>`);
    assert.equal(await hotCount(), 45);

    const page = await pageOf('pixel', '/hot');
    const threads = page.locator('.post-list > .thread');
    await waitFor(async () => (await threads.count()) === 20, '20 threads');
    for (const expected of [40, 45]) {
      await page.waitForTimeout(150);
      await page.locator('.viewport').evaluate((viewport) => (viewport.scrollTop = viewport.scrollHeight));
      await waitFor(async () => (await threads.count()) === expected, `${expected} threads`);
    }
    await page.context().close();
  });

  it("a like shows on another user's screen after a reload", async () => {
    const text = 'Streaming this weekend';
    const pixel = await pageOf('pixel', '/hot');
    const target = post(pixel, text);
    await target.scrollIntoViewIfNeeded();
    const before = Number(await target.getByTestId('score').textContent());
    await target.getByRole('button', { name: 'Like' }).click();
    await waitFor(async () => Number(await target.getByTestId('score').textContent()) === before + 1, 'the optimistic count');

    const nova = await pageOf('nova', '/hot');
    const seen = post(nova, text);
    await seen.scrollIntoViewIfNeeded();
    await waitFor(async () => Number(await seen.getByTestId('score').textContent()) === before + 1, 'the count for nova');
    assert.equal(await post(nova, 'New PB on the ice caves').getByRole('button', { name: 'Like' }).isDisabled(), true, "nova's own post");

    await target.getByRole('button', { name: 'Like' }).click();
    await waitFor(async () => Number(await target.getByTestId('score').textContent()) === before, 'the like taken back');
    await nova.reload();
    const again = post(nova, text);
    await again.scrollIntoViewIfNeeded();
    await waitFor(async () => Number(await again.getByTestId('score').textContent()) === before, 'after reload');
    await pixel.context().close();
    await nova.context().close();
  });

  it('opens a thread with its replies and answers it', async () => {
    const hot = (await shared.service.call(undefined, 'listHotPosts', { page: 1, range: 'year' })).posts;
    const root = hot.find((p) => p.title === 'Opening theory, part 1');
    await publishThroughService('juno', '<p>centre first, always</p>', { replyTo: root.id });

    const page = await pageOf('pixel', '/hot');
    const card = post(page, 'Most ORBIX games');
    await card.scrollIntoViewIfNeeded();
    await card.getByRole('button', { name: 'Post menu' }).click();
    await page.getByRole('menuitem', { name: 'View' }).click();
    await waitFor(async () => (await page.evaluate(() => localStorage.getItem('currentPath'))) === `/t/${postCode(root.id)}`, 'the post path');
    await post(page, 'Taking notes').waitFor();
    await post(page, 'centre first, always').waitFor();
    assert.equal(await post(page, 'Most ORBIX games').getByTestId('replies').textContent(), '2');

    await post(page, 'Most ORBIX games').getByRole('button', { name: 'Reply' }).click();
    const dialog = page.getByRole('dialog', { name: 'Reply' });
    await dialog.getByText('replying to rune').waitFor();
    await dialog.locator('.ProseMirror').click();
    await page.keyboard.type('what about the edges?');
    await dialog.getByRole('button', { name: 'Post', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    await post(page, 'what about the edges?').waitFor();
    await post(page, 'Most ORBIX games').waitFor();
    const thread = await shared.service.call(undefined, 'getThreadForPost', { post: root.id });
    assert.equal(thread.thread.replies.length, 3);
    await page.context().close();
  });

  it('shows a reply by another user live in an open thread, with its count', async () => {
    const root = await publishThroughService('nova', '<p>who is up for a night run?</p>');
    const page = await pageOf('pixel', `/t/${postCode(root.id)}`);
    const card = post(page, 'who is up for a night run?');
    await card.waitFor();
    // the thread listens once the page has shown it; a reply published now must arrive without a reload
    await page.waitForTimeout(300);
    await publishThroughService('juno', '<p>count me in</p>', { replyTo: root.id });
    await post(page, 'count me in').waitFor();
    await waitFor(async () => (await card.getByTestId('replies').textContent()) === '1', 'the reply count');
    await page.context().close();
  });

  /** Opens Create Post as nova, picks the "heart" search's GIF and writes the text. */
  async function draftGifPost(text) {
    const page = await pageOf('nova', '/hot');
    await page.getByRole('button', { name: 'Create Post' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Create Post' });
    await dialog.getByTitle('GIF').click();
    const picker = dialog.getByRole('dialog', { name: 'GIF picker' });
    await picker.getByTitle('Bouncing Ball').waitFor();
    const bottomShows = await picker.evaluate((box) => {
      const edge = box.getBoundingClientRect();
      return box.contains(document.elementFromPoint(edge.left + edge.width / 2, edge.bottom - 8));
    });
    assert.ok(bottomShows, "the picker's lower edge shows: the dialog's scrolling body does not clip it");
    assert.equal(await picker.getByTitle('Sponsored: Spin Deals').count(), 0, 'sponsored entries are dropped');
    await picker.getByPlaceholder('Search KLIPY').fill('heart');
    await waitFor(async () => (await picker.locator('button.gif').count()) === 1, 'one search result');
    const preview = picker.getByTitle('Pulsing Heart').locator('img');
    await waitFor(async () => (await preview.evaluate((img) => img.complete && img.naturalWidth)) === 96, 'the small preview');
    await picker.getByTitle('Pulsing Heart').click();
    await picker.waitFor({ state: 'detached' });
    await dialog.getByRole('img', { name: 'Attachment' }).waitFor();
    await dialog.locator('.ProseMirror').click();
    await page.keyboard.type(text);
    return { page, dialog };
  }

  const gifSkip = !gifKey && 'the interface was built without a GIF key';

  it('picks a GIF from the search into the post; Escape closes only the picker', { skip: gifSkip }, async () => {
    const { page, dialog } = await draftGifPost('just looking');
    await dialog.getByTitle('GIF').click();
    const picker = dialog.getByRole('dialog', { name: 'GIF picker' });
    await picker.waitFor();
    await page.keyboard.press('Escape');
    await picker.waitFor({ state: 'detached' });
    assert.equal(await dialog.isVisible(), true, 'the dialog stays open');
    await page.context().close();
  });

  it('publishes a GIF post to a group, found in Hot and in the group', { skip: gifSkip }, async () => {
    const { page, dialog } = await draftGifPost('feeling the owl love');
    await dialog.getByRole('button', { name: 'nova' }).click();
    await dialog.getByRole('option', { name: /Night Owls/ }).click();
    await dialog.getByRole('button', { name: 'Post', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    const published = post(page, 'feeling the owl love');
    await published.waitFor();
    await waitFor(async () => (await published.locator('img').evaluateAll((imgs) => imgs.filter((img) => img.complete && img.naturalWidth > 0).length)) > 0, 'the GIF shown');

    const hot = (await shared.service.call(undefined, 'listHotPosts', { page: 1, range: 'year' })).posts;
    const gifPost = hot.find((p) => p.body?.includes('feeling the owl love'));
    assert.equal(gifPost.attachments.length, 1);
    const inGroup = await shared.service.call(undefined, 'listFeedPosts', { groups: [gifPost.group], count: 50 });
    assert.ok(inGroup.posts.some((p) => p.id === gifPost.id));
    assert.equal(inGroup.files.find((f) => f.id === gifPost.attachments[0]).type, 'image/gif');
    await page.context().close();
  });

  it('answers a code that names no post with "Post not found"', async () => {
    shared.expectPageErrors(/^Failed to load post: .*Not Found/, /status of 404 .*\/get-thread-for-post\)$/);
    for (const path of ['/t/zzzzzzzzz', '/t/0OIl']) {
      const page = await pageOf('pixel', path);
      await page.getByText('Post not found').waitFor();
      await page.context().close();
    }
  });

  it('publishes a text post to a group, found in Hot and in the group, and deletes it', async () => {
    const page = await pageOf('nova', '/hot');
    await page.getByRole('button', { name: 'Create Post' }).first().click();
    const dialog = page.getByRole('dialog', { name: 'Create Post' });
    const publish = dialog.getByRole('button', { name: 'Post', exact: true });
    assert.equal(await publish.isDisabled(), true, 'nothing to publish yet');
    await dialog.locator('.ProseMirror').click();
    await page.keyboard.type('Owls assemble at midnight #nightowl');
    await dialog.getByRole('button', { name: 'nova' }).click();
    await dialog.getByRole('option', { name: /Night Owls/ }).click();
    await publish.click();
    await page.getByRole('dialog', { name: 'Create Post' }).waitFor({ state: 'detached' });
    await post(page, 'Owls assemble at midnight').waitFor();
    const path = await page.evaluate(() => localStorage.getItem('currentPath'));
    assert.match(path, /^\/t\/[1-9A-HJ-NP-Za-km-z]+$/);

    const { groups } = await shared.service.call(sessions.nova, 'listGroupsImIn', {});
    const owls = groups.find((group) => group.slug === 'night_owls');
    const inGroup = await shared.service.call(undefined, 'listFeedPosts', { groups: [owls.id], count: 50 });
    assert.ok(inGroup.posts.some((p) => p.body.includes('Owls assemble')));

    const hot = await pageOf('nova', '/hot');
    const mine = post(hot, 'Owls assemble at midnight');
    await mine.scrollIntoViewIfNeeded();
    await mine.getByRole('button', { name: 'Post menu' }).click();
    await hot.getByRole('menuitem', { name: 'Delete' }).click();
    await hot.getByRole('dialog', { name: 'Really delete?' }).getByRole('button', { name: 'Yes' }).click();
    const gone = hot.getByRole('dialog', { name: 'Post deleted' });
    await gone.waitFor();
    await gone.getByRole('button', { name: 'Begone!' }).click();
    await hot.waitForEvent('console', { predicate: (message) => message.text() === 'App mounted successfully' });
    await post(hot, 'New PB on the ice caves').waitFor();
    assert.equal(await post(hot, 'Owls assemble at midnight').count(), 0);
    await page.context().close();
    await hot.context().close();
  });
});
