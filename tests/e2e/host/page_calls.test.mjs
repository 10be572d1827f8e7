// A page's calls to the real program under Xvfb: whatever a page posts to the host's message
// handler, what __KOVA__.invoke would never post is refused with an error that rejects the page's
// promise, and the program goes on answering; calls keep being answered after the engine has
// let its script context go for being idle.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { HostSession, sleep, tempEnvironment, waitFor } from './harness.mjs';

describe('calls from a page', () => {
  let environment;
  let session;
  before(async () => {
    environment = tempEnvironment();
    session = await HostSession.start(environment);
    await waitFor(() => session.execute('return document.getElementById("app").childElementCount > 0'), 'the page');
  });
  after(async () => {
    await session?.close();
    environment.cleanup();
  });

  // Each row is posted straight to the handler, as a page's own script could; the answer is the
  // rejection's text, or "answered" when the post resolved.
  test('hostile messages are refused with an error and the program answers on', async () => {
    const refusals = await session.evaluate(`async () => {
      const post = (value) => window.webkit.messageHandlers.kova.postMessage(value);
      const deep = (n) => '['.repeat(n) + ']'.repeat(n);
      const rows = {
        undefined: undefined,
        null: null,
        number: 42,
        boolean: true,
        'an object as the old calls were': { cmd: 'get_session', args: {} },
        'an array': [1, 2],
        'a date': new Date(0),
        'empty text': '',
        'not JSON': '{cmd: get_session}',
        'a lone surrogate': '{"id":1,"cmd":"get_session","x":"\\ud800"}',
        'no number': JSON.stringify({ cmd: 'get_session' }),
        'number 0': JSON.stringify({ id: 0, cmd: 'get_session' }),
        'number past 2^53 - 1': '{"id":9007199254740992,"cmd":"get_session"}',
        'a fraction': JSON.stringify({ id: 1.5, cmd: 'get_session' }),
        'a number past a double': '{"id":1,"cmd":"get_session","args":{"n":1e400}}',
        'nested 100000 deep': '{"id":1,"cmd":"plugin:event|emit","args":{"event":"x","payload":' + deep(100000) + '}}',
        'over 4 MiB': JSON.stringify({ id: 1, cmd: 'get_session', args: { pad: 'x'.repeat(5 * 1024 * 1024) } }),
      };
      const answers = {};
      for (const [name, value] of Object.entries(rows)) {
        answers[name] = await post(value).then(() => 'answered', (error) => String(error?.message ?? error));
      }
      return answers;
    }`);
    for (const [name, answer] of Object.entries(refusals)) {
      assert.match(answer, /^a call to the host must /, `${name}: ${answer}`);
    }

    // well-formed calls whose arguments are wrong are refused by the command, through invoke
    const invoked = await session.evaluate(`async () => {
      const call = (cmd, args) => window.__KOVA__.invoke(cmd, args).then(() => 'answered', (error) => error.message);
      return [
        await call('open_chat_window', { chatId: 'a\\u0000b' }),
        await call('show_notification', { title: 7, body: 'x' }),
        await call('no_such_command'),
        await call('plugin:window|is_maximized', { extra: 10n }).catch((error) => error.message),
      ];
    }`);
    assert.match(invoked[0], /`chatId`.*without NUL characters/);
    assert.match(invoked[1], /`title`.*expected a string/);
    assert.match(invoked[2], /command no_such_command not found/);
    assert.match(invoked[3], /BigInt/);

    assert.equal(await session.evaluate(`() => window.__KOVA__.invoke('plugin:window|is_maximized')`), false);
  });

  // The engine hands the host each message in a script context of its own, which it lets go
  // after 10 s without messages and makes anew for the next. Answers built in a context kept
  // from an earlier message then reached freed memory and ended the program.
  test('calls are answered after the engine let its script context go', async () => {
    // answers with objects and text: values of the engine, unlike null or a boolean
    const burst = `async () => {
      const store = (op, args) => window.__KOVA__.invoke('plugin:store|' + op, { path: 'calls.json', ...args });
      for (let i = 0; i < 300; i++) {
        const value = { ['key' + i]: 'text ' + i, list: [i, 'item ' + i, { nested: 'deeper ' + i }] };
        await store('set', { key: 'k' + (i % 7), value });
        const answer = await store('get', { key: 'k' + (i % 7) });
        if (answer['key' + i] !== 'text ' + i || answer.list[2].nested !== 'deeper ' + i) {
          throw new Error('unexpected answer ' + JSON.stringify(answer));
        }
      }
      return window.__KOVA__.invoke('plugin:window|is_visible');
    }`;
    assert.equal(await session.evaluate(burst), true);
    await sleep(11000);  // no calls for longer than the engine keeps an idle context
    assert.equal(await session.evaluate(burst), true);
    await sleep(11000);
    assert.equal(await session.evaluate(burst), true);
  });
});
