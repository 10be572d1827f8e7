// A private group's post in Chromium against the local service: someone outside the group finds no
// trace of it on Hot, on its author's profile, at its own address, in search or among the trending
// hashtags, while a member reads it.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { waitFor } from '../lib/wait.mjs';
import { openSignedIn, postCode, sharedServiceAndBrowser, skipReason } from './harness.mjs';

const SECRET = 'Zebra Gambit';

describe('a private group post in Chromium', { skip: skipReason }, () => {
  // nova and rune are in the private Strategy Den; juno is not
  const shared = sharedServiceAndBrowser(['nova', 'rune', 'juno']);
  const { sessions } = shared;

  const pageOf = (name, path) => openSignedIn(shared, name, path);

  async function publish(name, body, extra = {}) {
    const draft = await shared.service.call(sessions[name], 'draftPost', { body, ...extra });
    return shared.service.call(sessions[name], 'finalizePost', { id: draft.id });
  }

  let secret;
  const visible = 'An open note on endgames';
  async function setUp() {
    if (secret) return;
    const den = await shared.service.call(sessions.nova, 'getGroupBySlug', 'strategy_den');
    secret = await publish('nova', `<p>The ${SECRET} wins in nine #zebragambit</p>`, { group: den.id });
    await publish('nova', `<p>${visible}</p>`);
  }

  /** Waits until the page shows `shown`, then asserts the secret is nowhere in it. */
  async function assertNoTrace(page, shown, where) {
    if (shown) await page.getByText(shown).first().waitFor();
    else await page.waitForTimeout(1500);
    const html = await page.content();
    assert.ok(!html.includes(SECRET), `the secret post shows ${where}`);
  }

  it('is on Hot and at its address for a member', async () => {
    await setUp();
    const page = await pageOf('rune', `/t/${postCode(secret.id)}`);
    await page.getByText(SECRET).first().waitFor();
    await page.context().close();
  });

  it('leaves no trace on Hot, the profile or its own address for an outsider', async () => {
    shared.expectPageErrors(/^Failed to load post: .*Not Found/, /status of 404 .*\/get-thread-for-post\)$/);
    await setUp();
    const hot = await pageOf('juno', '/hot');
    await assertNoTrace(hot, visible, 'on Hot');
    await hot.context().close();
    const profile = await pageOf('juno', '/u/nova');
    await assertNoTrace(profile, visible, "on the author's profile");
    await profile.context().close();
    const thread = await pageOf('juno', `/t/${postCode(secret.id)}`);
    await assertNoTrace(thread, undefined, 'at its own address');
    await thread.context().close();
  });

  it('is not found by search or among trending hashtags, signed in or not', async () => {
    await setUp();
    for (const session of [sessions.juno, undefined]) {
      const found = await shared.service.call(session, 'searchPosts', { query: 'zebra' });
      assert.deepEqual(found.posts, []);
      const tags = await shared.service.call(session, 'getTrendingHashtags', {});
      assert.ok(!tags.some(({ tag }) => tag === 'zebragambit'));
    }
    const member = await shared.service.call(sessions.rune, 'searchPosts', { query: 'zebra' });
    await waitFor(() => member.posts.length === 1, 'the member finds it');
  });
});
