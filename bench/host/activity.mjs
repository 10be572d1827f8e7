// A signed-in stretch of use in the real program, for measuring the engine's levers after memory
// has grown: nova opens on Hot and scrolls through all of its posts, goes to Messages, opens her
// chat with pixel, loads every older page and scrolls the chat from top to bottom. Each phase
// gives the web process's CPU seconds and the longest gap between two animation frames while
// scrolling; then the program rests, and its memory is read right after the activity and again
// once the rest is over (longer than the engine's memory-pressure check, every 30 s by default).
import { startService } from '../../tests/e2e/lib/service.mjs';
import { sleep, waitFor } from '../../tests/e2e/lib/wait.mjs';
import { HostSession, click, probe, reloadUntilSignedIn, serviceEnvironment } from '../../tests/e2e/host/harness.mjs';
import { cpuSeconds, memoryKiB, processName, processTree } from '../lib/processes.mjs';

const POSTS = 500;  // Hot's four pages
const CHAT_MESSAGES = 600;  // twelve pages of the chat
const CALLERS = 4;
const PATIENCE = 120000;
export const REST_MS = 35000;

const BODIES = [
  '<p>New PB on the ice caves, two deaths on the third jump #speedrun</p>',
  '<p>Anyone up for co-op tonight? @nova @pixel</p>',
  '<p>A longer post with <strong>bold</strong> and <em>slanted</em> words, a list of thoughts about openings, tempo and the centre, and a little more text so that it wraps over several lines in the feed.</p>',
];

async function inParallel(count, job) {
  let next = 0;
  const worker = async () => {
    while (next < count) await job(next++);
  };
  await Promise.all(Array.from({ length: CALLERS }, worker));
}

// The local service with Hot's posts and a long chat between nova and pixel; nova's session.
export async function startSeededService() {
  const service = await startService();
  const sessions = {};
  for (const name of ['nova', 'pixel', 'rune', 'juno']) sessions[name] = await service.signIn(`${name}@demo.test`);
  const authors = Object.values(sessions);
  await inParallel(POSTS, async (i) => {
    const author = authors[i % authors.length];
    const draft = await service.call(author, 'draftPost', { body: `${BODIES[i % BODIES.length]}<p>#${i}</p>` });
    await service.call(author, 'finalizePost', { id: draft.id });
  });
  const { chats } = await service.call(sessions.pixel, 'listChats', { limit: 50 });
  const direct = chats.find(({ chat, users }) => chat.type === 'dm' && users.some((user) => user.username === 'nova'));
  if (!direct) throw new Error('the demo data has no direct chat between pixel and nova');
  const chat = direct.chat.id;
  for (let n = 0; n < CHAT_MESSAGES; n++) {
    const from = n % 2 === 0 ? sessions.pixel : sessions.nova;
    const content = n % 7 === 0 ? `<p>message ${n}</p><p>with a second line</p><p>and a third</p>` : `<p>message ${n}</p>`;
    await service.call(from, 'sendChatMessage', { chat, content });
  }
  return { service, nova: sessions.nova };
}

// Scrolls `selector` one step a frame until `done` (a page expression) holds at the bottom;
// answers the longest gap between two frames and how many gaps were over 50 ms.
const SCROLL = (selector, step, done) => `() => new Promise((finish) => {
  const box = document.querySelector(${JSON.stringify(selector)});
  let last = performance.now();
  let longest = 0;
  let long = 0;
  const frame = (now) => {
    const gap = now - last;
    last = now;
    longest = Math.max(longest, gap);
    if (gap > 50) long++;
    const atBottom = box.scrollTop + box.clientHeight >= box.scrollHeight - 2;
    if (atBottom && (${done})) return finish({ longest, long });
    box.scrollTop += ${step};
    requestAnimationFrame(frame);
  };
  requestAnimationFrame((now) => { last = now; requestAnimationFrame(frame); });
})`;

// Clicks "Load older messages" until the chat has no older page.
const LOAD_ALL_OLDER = `() => new Promise((finish) => {
  const tick = () => {
    const older = document.querySelector('.messages .older');
    if (!older) return finish(document.querySelectorAll('.message-row').length);
    if (!older.disabled) older.click();
    setTimeout(tick, 50);
  };
  tick();
})`;

function webProcesses(session) {
  const programs = processTree(session.driver.pid).slice(1);
  return programs.filter((pid) => (processName(pid) ?? '').startsWith('WebKitWebProces'));
}

function programTree(session) {
  const [host] = processTree(session.driver.pid).slice(1).filter((pid) => processName(pid) === 'kova-desktop');
  return processTree(host);
}

const webCpu = (pids) => pids.reduce((sum, pid) => sum + cpuSeconds(pid), 0);

// One run of the program with `extraEnv` against `service`: the phases' figures and the memory.
export async function activityRun(service, nova, extraEnv) {
  const environment = serviceEnvironment(service, extraEnv);
  const session = await HostSession.start(environment);
  try {
    await session.evaluate(`() => window.__KOVA__.invoke('set_session', { sessionId: '${nova}' })`);
    await session.execute(`localStorage.setItem('currentPath', '/hot'); localStorage.setItem('feedLayout', 'linear')`);
    await reloadUntilSignedIn(session);
    const web = webProcesses(session);
    const started = webCpu(web);

    await waitFor(() => probe(session, `return document.querySelectorAll('article.post').length >= 20`), 'Hot\'s first posts', PATIENCE);
    const hot = await session.evaluate(SCROLL('.viewport', 600, `document.querySelectorAll('article.post').length >= ${POSTS}`));
    const afterHot = webCpu(web);

    await click(session, 'Messages');
    await waitFor(() => probe(session, `return Boolean(document.querySelector('.column-item'))`), 'the chat list', PATIENCE);
    await session.execute(`[...document.querySelectorAll('.column-item')].find((item) => /pixel/i.test(item.textContent)).click()`);
    await waitFor(() => probe(session, `return document.querySelectorAll('.message-row').length >= 50`), 'the chat\'s first page', PATIENCE);
    const rows = await session.evaluate(LOAD_ALL_OLDER);
    const chat = await session.evaluate(SCROLL('.messages', 400, 'true'));
    const afterChat = webCpu(web);

    await sleep(3000);
    const active = memoryKiB(programTree(session));
    const webActive = memoryKiB(web);
    await sleep(REST_MS);
    const rested = memoryKiB(programTree(session));
    const webRested = memoryKiB(web);
    const restCpu = webCpu(web) - afterChat;
    const replaced = webProcesses(session).some((pid) => !web.includes(pid));
    return {
      hotCpu: afterHot - started, chatCpu: afterChat - afterHot, restCpu, hotLongest: hot.longest, chatLongest: chat.longest,
      rows, active, rested, webActive, webRested, replaced,
    };
  } finally {
    await session.close();
    environment.cleanup();
  }
}
