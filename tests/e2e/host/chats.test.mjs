// A chat in the real desktop program against the local service: nova reads her
// chat with pixel, writes in the composer, sees pixel's answer arrive live, and
// pops the chat out into a compact window of its own that closes for good.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { skipReason, startService } from '../lib/service.mjs';
import {
  HostSession, click, probe, sendUntil, signInThroughTheForm, serviceEnvironment, visibleWindows, waitFor,
  windowGeometry, windowsTitled,
} from './harness.mjs';

// A loaded two-core machine can take this long to start a page and load a chat.
const PATIENCE = 60000;

const decodeEntities = (text) =>
  text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');
// A message's text as its row shows it.
const plain = (content) => decodeEntities(content.replace(/<[^>]*>/g, '')).trim();

// The texts of the chat's rows in the page being driven, oldest first.
const rowTexts = (session) =>
  probe(session, `return [...document.querySelectorAll('.message-row .content')].map((c) => c.textContent.trim())`);

async function rowsInclude(session, text) {
  const texts = await rowTexts(session);
  return Array.isArray(texts) && texts.includes(text);
}

describe('a chat in the desktop program', { skip: skipReason }, () => {
  let service;
  let environment;
  let session;
  let pixel;
  let chatId;

  const messagesOfPixel = async () => (await service.call(pixel, 'listChatMessages', { chat: BigInt(chatId), limit: 100 })).messages;

  before(async () => {
    service = await startService();
    environment = serviceEnvironment(service, { KOVA_LOG: 'kova_desktop_lib=debug' });
    pixel = await service.signIn('pixel@demo.test');
    const { chats } = await service.call(pixel, 'listChats', { limit: 50 });
    const direct = chats.find(({ chat, users }) => chat.type === 'dm' && users.some((user) => user.username === 'nova'));
    assert.ok(direct, 'the demo data has a direct chat between pixel and nova');
    chatId = String(direct.chat.id);
    session = await HostSession.start(environment);
    await signInThroughTheForm(session, service, 'nova@demo.test');
  });
  after(async () => {
    try {
      await session?.close();  // fails when the program crashed: the rest is still ended
    } finally {
      await service?.stop();
      environment?.cleanup();
    }
  });

  test('nova reads the history, writes to pixel and sees the answer live', async () => {
    await session.execute(`localStorage.setItem('currentPath', '/messages/${chatId}'); location.reload()`);
    await waitFor(() => probe(session, `return Boolean(document.querySelector('.ProseMirror'))`), 'the composer', PATIENCE);

    // the newest message of the history is the last row
    const history = await messagesOfPixel();
    assert.ok(history.length > 0, 'the demo chat has messages');
    const newest = history.reduce((a, b) => (b.created > a.created || (+b.created === +a.created && b.id > a.id) ? b : a));
    await waitFor(async () => (await rowTexts(session)).at?.(-1) === plain(newest.content), 'the newest message', PATIENCE);

    await session.type('.ProseMirror', 'gg, rematch at nine?\uE007');
    await waitFor(
      async () => (await messagesOfPixel()).some((message) => plain(message.content) === 'gg, rematch at nine?'),
      'pixel to receive the message', PATIENCE);
    await waitFor(() => rowsInclude(session, 'gg, rematch at nine?'), 'the sent message in the list');

    const answers = [];
    await sendUntil(
      async (attempt) => {
        answers.push(attempt === 0 ? 'nine works' : `nine works (${attempt + 1})`);
        await service.call(pixel, 'sendChatMessage', { chat: BigInt(chatId), content: `<p>${answers.at(-1)}</p>` });
      },
      async () => {
        const texts = await rowTexts(session);
        return Array.isArray(texts) && answers.some((answer) => texts.includes(answer));
      },
      5000);
    const texts = await rowTexts(session);
    assert.equal(texts.filter((text) => text === 'gg, rematch at nine?').length, 1, 'the sent message shows once');
  });

  test('"Pop out chat" opens the chat alone in a compact window that closes for good', async () => {
    const [main] = await visibleWindows('KOVA');
    assert.ok(main, 'the main window is shown');
    // GTK keeps windows of its own under the program's name besides the ones shown
    const before = (await windowsTitled('KOVA')).length;
    await click(session, 'Pop out chat');
    await session.waitForOutput('host command open_chat_window from main');
    const popOut = await waitFor(async () => {
      const shown = await visibleWindows('KOVA');
      return shown.length === 2 && shown.find((id) => id !== main);
    }, 'the pop-out window', PATIENCE);

    // 400 by 600, 20 px in from the main window's right edge and 100 px below its top
    const [outer, inner] = [await windowGeometry(main), await windowGeometry(popOut)];
    assert.deepEqual([inner.WIDTH, inner.HEIGHT], [400, 600]);
    assert.deepEqual([inner.X, inner.Y], [outer.X + outer.WIDTH - 400 - 20, outer.Y + 100]);

    // the pop-out's page is the chat alone, with the conversation so far
    const mainHandle = await session.windowHandle();
    const popOutHandle = await waitFor(
      async () => (await session.windowHandles()).find((handle) => handle !== mainHandle), 'the pop-out page', PATIENCE);
    await session.switchToWindow(popOutHandle);
    assert.equal(await session.execute('return location.pathname'), `/chat/${chatId}`);
    assert.equal(await session.execute('return window.__KOVA__.label'), `chat-${chatId}`);
    await waitFor(() => rowsInclude(session, 'gg, rematch at nine?'), 'the chat in the pop-out', PATIENCE);
    assert.equal(await probe(session, `return Boolean(document.querySelector('.desktop-wrapper'))`), false, 'no sidebar');

    // a second click brings the same window forward instead of making another
    await session.switchToWindow(mainHandle);
    await click(session, 'Pop out chat');
    await waitFor(() => session.output.match(/host command open_chat_window from main/g).length === 2, 'the second call');
    assert.equal((await windowsTitled('KOVA')).length, before + 1);

    // closing the pop-out destroys it; the main window stays
    await session.switchToWindow(popOutHandle);
    await session.closeWindow();
    await waitFor(async () => (await windowsTitled('KOVA')).length === before, 'the pop-out to be gone', PATIENCE);
    await session.switchToWindow(mainHandle);
    assert.deepEqual(await visibleWindows('KOVA'), [main]);
    assert.ok(await probe(session, `return Boolean(document.querySelector('.desktop-wrapper'))`), 'the main page as it was');
  });
});
