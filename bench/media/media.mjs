// The local media services:
//   1. a 20 MB video: time from the answer to its last chunk to awaitFile reporting it ready
//      (probing, the HLS rendition and the thumbnail by ffmpeg),
//   2. a 12-megapixel photo: the first request of each variant (made by libvips, then kept),
//   3. variant throughput once made: requests/s and MB/s with several callers.
// Each figure on its own line, the summary last.
//
// usage: node bench/media/media.mjs [seconds of video] [seconds of requests]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { Agent, request } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openStreamAt, packr } from '../lib/localService.mjs';
import { serverProgram, startService } from '../../tests/e2e/lib/service.mjs';

const VIDEO_SECONDS = Number(process.argv[2] ?? 20);
const REQUEST_SECONDS = Number(process.argv[3] ?? 5);
const CALLERS = 8;
const CHUNK = 30 * 1024 * 1024;
const VARIANTS = ['thumbnail', 'post', 'large', 'public'];

if (!serverProgram) {
  console.log('kova-server is not built (build it with: cmake --build build --target kova-server): nothing measured');
  process.exit(0);
}

const work = mkdtempSync(join(tmpdir(), 'kova-media-bench-'));
const ffmpeg = (...args) => execFileSync('ffmpeg', ['-nostdin', '-v', 'error', '-y', ...args]);
const ms = (value) => `${value.toFixed(0)} ms`;

// About 1 MB a second of 720p: 20 s make the 20 MB video.
ffmpeg('-f', 'lavfi', '-i', `testsrc2=size=1280x720:rate=30:duration=${VIDEO_SECONDS}`, '-f', 'lavfi', '-i',
  `sine=frequency=330:duration=${VIDEO_SECONDS}`, '-c:v', 'libx264', '-preset', 'veryfast', '-b:v', '8M',
  '-maxrate', '8M', '-bufsize', '16M', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest', join(work, 'video.mp4'));
ffmpeg('-f', 'lavfi', '-i', 'testsrc2=size=4000x3000', '-frames:v', '1', '-q:v', '3', join(work, 'photo.jpg'));
const video = readFileSync(join(work, 'video.mp4'));
const photo = readFileSync(join(work, 'photo.jpg'));

const service = await startService();
const ca = readFileSync(service.caFile);
const media = new URL(service.mediaOrigin);
const agent = new Agent({ ca, keepAlive: true, maxSockets: CALLERS });

function send(method, path, body, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: media.port, path, method, agent, headers }, (res) => {
      let bytes = 0;
      res.on('data', (chunk) => (bytes += chunk.length));
      res.on('end', () => resolve({ status: res.statusCode, bytes }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

async function draft(session, type, size) {
  const { id, packs } = await service.call(session, 'draftPost', { attachments: [{ type, size, filename: 'bench' }] });
  return { post: id, file: packs[0].id, path: new URL(packs[0].uploadURL).pathname, hostId: packs[0].hostId };
}

function awaitReady(session, file) {
  return new Promise((resolve, reject) => {
    const socket = openStreamAt({ port: new URL(service.origin).port, ca }, '/await-file', session, file);
    socket.on('message', (frame) => {
      const item = packr.unpack(frame);
      if (item.authenticated) return;
      socket.close();
      if (item.status === 'ready') resolve({ at: performance.now(), item });
      else reject(new Error(`video failed: ${item.error}`));
    });
    socket.on('error', reject);
  });
}

async function videoFigure(session) {
  const slot = await draft(session, 'video/mp4', video.length);
  const ready = awaitReady(session, slot.file);
  let lastAnswer = 0;
  for (let first = 0; first < video.length; first += CHUNK) {
    const last = Math.min(first + CHUNK, video.length) - 1;
    const answer = await send('PUT', slot.path, video.subarray(first, last + 1), {
      'Content-Type': 'video/mp4', 'Content-Range': `bytes ${first}-${last}/${video.length}`,
    });
    if (answer.status !== 200 && answer.status !== 308) throw new Error(`chunk refused: ${answer.status}`);
    lastAnswer = performance.now();
  }
  const { at, item } = await ready;
  console.log(`video ${(video.length / 1e6).toFixed(1)} MB, ${item.width}x${item.height}, ${item.duration.toFixed(1)} s:` +
    ` last chunk to awaitFile ready ${ms(at - lastAnswer)}`);
  return at - lastAnswer;
}

async function photoFigures(session) {
  const slot = await draft(session, 'image/jpeg', photo.length);
  const boundary = 'benchBoundary';
  const form = Buffer.concat([
    Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="photo.jpg"\r\n` +
      'Content-Type: image/jpeg\r\n\r\n'), photo, Buffer.from(`\r\n--${boundary}--\r\n`)]);
  const uploaded = await send('POST', slot.path, form, { 'Content-Type': `multipart/form-data; boundary=${boundary}` });
  if (uploaded.status !== 200) throw new Error(`photo refused: ${uploaded.status}`);
  await service.call(session, 'finalizePost', { id: slot.post });
  for (const variant of VARIANTS) {
    const started = performance.now();
    const answer = await send('GET', `/local/${slot.hostId}/${variant}`);
    console.log(`first ${variant} of a 12-megapixel photo: ${ms(performance.now() - started)} (${(answer.bytes / 1024).toFixed(0)} KiB)`);
  }
  const path = `/local/${slot.hostId}/post`;
  const deadline = performance.now() + REQUEST_SECONDS * 1000;
  let requests = 0;
  let bytes = 0;
  const started = performance.now();
  await Promise.all(Array.from({ length: CALLERS }, async () => {
    while (performance.now() < deadline) {
      const answer = await send('GET', path);
      requests += 1;
      bytes += answer.bytes;
    }
  }));
  const seconds = (performance.now() - started) / 1000;
  console.log(`post variant once made: ${(requests / seconds).toFixed(0)} requests/s, ${(bytes / seconds / 1e6).toFixed(0)} MB/s (${CALLERS} callers)`);
  return requests / seconds;
}

try {
  const session = await service.signIn('nova@demo.test');
  const readyMs = await videoFigure(session);
  const perSecond = await photoFigures(session);
  console.log(`media: 20 MB video ready ${ms(readyMs)} after its last chunk; post variant ${perSecond.toFixed(0)} requests/s`);
} finally {
  agent.destroy();
  await service.stop();
  rmSync(work, { recursive: true, force: true });
}
