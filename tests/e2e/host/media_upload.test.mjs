// The real desktop program publishes a post with a picture: the picture goes from the page through
// the host's HTTP bridge (posted as bytes to the request's one-time body address) to the local
// image delivery service, and the published post shows it from there. Beside it, what the bridge
// takes as a body, and that its calls keep to one connection.
import assert from 'node:assert/strict';
import { connect, createServer } from 'node:net';
import { after, before, describe, test } from 'node:test';
import { skipReason, startService } from '../lib/service.mjs';
import { HostSession, serviceEnvironment, signInThroughTheForm, waitFor } from './harness.mjs';

// A TCP relay in front of the service that counts the connections made through it, and can play a
// service that closes its kept connections just as the next request on them comes in.
async function countingRelay(port) {
  const sockets = new Set();
  const clients = new Set();
  const closing = new Set();
  const relay = { connections: 0 };
  const server = createServer((socket) => {
    relay.connections++;
    clients.add(socket);
    socket.on('close', () => clients.delete(socket));
    const upstream = connect(port, '127.0.0.1');
    for (const end of [socket, upstream]) {
      sockets.add(end);
      end.on('error', () => {});
      end.on('close', () => [socket, upstream].forEach((other) => other.destroy()));
    }
    socket.on('data', (chunk) => {
      if (!closing.delete(socket)) return upstream.write(chunk);
      socket.destroy();
    });
    upstream.pipe(socket);
  });
  relay.closeOpenConnectionsOnTheirNextRequest = () => {
    for (const socket of clients) closing.add(socket);
  };
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  relay.origin = `https://127.0.0.1:${server.address().port}`;
  relay.close = () => {
    for (const socket of sockets) socket.destroy();
    return new Promise((done) => server.close(done));
  };
  return relay;
}

describe('media uploads through the desktop program', { skip: skipReason }, () => {
  let service;
  let environment;
  let session;
  let relay;
  before(async () => {
    service = await startService();
    relay = await countingRelay(Number(new URL(service.origin).port));
    // the service calls go through the relay; the pages, GIFs and media go straight to the service
    environment = serviceEnvironment(service, { KOVA_API_BASE: relay.origin, KOVA_LOG: 'warn' });
    session = await HostSession.start(environment);
    await signInThroughTheForm(session, service, 'nova@demo.test');
  });
  after(async () => {
    try {
      await session?.close();  // fails when the program crashed: the rest is still ended
    } finally {
      await relay?.close();
      await service?.stop();
      environment?.cleanup();
    }
  });

  test('a picture chosen in the post creator is uploaded through the bridge and shown in the post', async () => {
    await session.execute(`[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Create Post').click()`);
    // the post creator is a chunk of its own: on a busy machine it takes a while to arrive
    await waitFor(
      () => session.execute(`return Boolean(document.querySelector('[role=dialog] input[type=file]'))`).catch(() => false),
      'the post creator',
      20000,
    );
    await session.evaluate(`async () => {
      const canvas = document.createElement('canvas');
      canvas.width = 640;
      canvas.height = 480;
      const context = canvas.getContext('2d');
      for (let i = 0; i < 200; i++) {
        context.fillStyle = 'hsl(' + i * 7 + ' 70% 50%)';
        context.fillRect((i * 37) % 600, (i * 53) % 440, 40, 40);
      }
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
      const files = new DataTransfer();
      files.items.add(new File([blob], 'desktop.png', { type: 'image/png' }));
      const input = document.querySelector('[role=dialog] input[type=file]');
      input.files = files.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    }`);
    const postButton = `[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Post')`;
    await waitFor(() => session.execute(`const b = ${postButton}; return Boolean(b && !b.disabled)`).catch(() => false), 'the tile to check its picture', 20000);
    await session.execute(`${postButton}.click()`);
    await waitFor(
      () =>
        session
          .execute(`return [...document.querySelectorAll('article.post img.full-post')]
            .some((img) => img.complete && img.naturalWidth === 640 && img.src.startsWith('${service.mediaOrigin}/'))`)
          .catch(() => false),
      'the published picture from the delivery service',
      30000,
    );
  });

  test('a body address takes one body of at most its declared size, posted, once', async () => {
    const answers = await session.evaluate(`async () => {
      const id = Array.from(crypto.getRandomValues(new Uint8Array(32)), (b) => b.toString(16).padStart(2, '0')).join('');
      const config = { method: 'POST', url: '${service.origin}/bridge-check', headers: [] };
      const rid = await window.__KOVA__.invoke('plugin:http|fetch', { clientConfig: config, body: { id, size: 3 } });
      const post = async (bytes, method = 'POST', to = id) => {
        const response = await fetch('/.request-body/' + to, { method, body: method === 'POST' ? new Uint8Array(bytes) : undefined });
        return response.status + ' ' + (await response.text());
      };
      const answers = [
        await post([1, 2, 3, 4]),
        await post([], 'GET'),
        await post([1], 'POST', 'f'.repeat(64)),
        await post([1, 2, 3]),
        await post([1, 2, 3]),
      ];
      await window.__KOVA__.invoke('plugin:http|fetch_cancel', { rid });
      return answers;
    }`);
    assert.deepEqual(answers, [
      '413 the request body is larger than declared',
      '405 a request body is posted',
      '404 no request awaits this body (unknown or already used)',
      '200 ',
      '404 no request awaits this body (unknown or already used)',
    ]);
  });

  test('a body carried in the message is strict base64 of at most 16 KiB, and reaches the service as sent', async () => {
    const answers = await session.evaluate(`async () => {
      const config = { method: 'POST', url: '${service.origin}/no-such-route', headers: [] };
      const fetch = (base64) => window.__KOVA__.invoke('plugin:http|fetch', { clientConfig: config, body: { base64 } })
        .then((rid) => window.__KOVA__.invoke('plugin:http|fetch_send', { rid }).then((head) => 'sent ' + head.status), (error) => String(error));
      return [
        await fetch('gA=='),
        await fetch('gA'),
        await fetch('g*=='),
        await fetch(btoa('x'.repeat(16 * 1024 + 1))),
      ];
    }`);
    assert.deepEqual(answers, [
      'sent 404',
      'Error: body.base64 is not base64',
      'Error: body.base64 is not base64',
      'Error: a body over 16 KiB is posted to its body address',
    ]);
  });

  // `count` service calls one after another through the bridge, each answer read to its end, as the
  // interface's service client makes them; answers their statuses.
  const calls = (count) => session.evaluate(`async () => {
    const host = window.__KOVA__;
    const config = { method: 'POST', url: '${relay.origin}/no-such-route', headers: [] };
    const statuses = [];
    for (let i = 0; i < ${count}; i++) {
      const rid = await host.invoke('plugin:http|fetch', { clientConfig: config, body: { base64: 'gA==' } });
      const head = await host.invoke('plugin:http|fetch_send', { rid });
      await new Promise((done, fail) => {
        const channel = new host.Channel((message) => message.at(-1) === 1 && done());
        host.invoke('plugin:http|fetch_read_body', { rid, streamChannel: channel }).catch(fail);
      });
      statuses.push(head.status);
    }
    return statuses;
  }`);

  test('service calls one after another share one kept-alive connection', async () => {
    const before = relay.connections;
    assert.deepEqual(await calls(20), Array(20).fill(404));
    assert.ok(relay.connections - before <= 1, `20 calls opened ${relay.connections - before} connections`);
  });

  test('a call whose kept connection the service closes as it goes out is sent again on a new one', async () => {
    assert.deepEqual(await calls(1), [404]);
    // (the page's live streams come through the relay too, and are closed on their next frame)
    relay.closeOpenConnectionsOnTheirNextRequest();
    assert.deepEqual(await calls(1), [404]);
    assert.match(session.output, /a kept connection to the service failed \(.*\); sending on a new one/);
  });
});
