// The road of a chat message, timed: from B's sendChatMessage call to A's
// in-app toast in the DOM (Chromium), and to the desktop program's tray update
// (the real program under Xvfb). p50/p99 over N messages, all on loopback.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/attention/latency.mjs [messages]
import { startService } from '../../tests/e2e/lib/service.mjs';
import { sleep } from '../../tests/e2e/lib/wait.mjs';
import { buildUi, launchChromium, openApp } from '../../tests/e2e/ui/harness.mjs';
import { HostSession, reloadUntilSignedIn, serviceEnvironment } from '../../tests/e2e/host/harness.mjs';

const messages = Number(process.argv[2] ?? 100);
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const summary = (values) => `p50 ${percentile(values, 0.5).toFixed(1)} ms, p99 ${percentile(values, 0.99).toFixed(1)} ms`;

// Sends `messages` messages one after another; `arrived(n)` resolves when the nth has reached A.
async function timeRoad(service, sender, chat, arrived) {
  const times = [];
  for (let n = 1; n <= messages; n++) {
    const started = performance.now();
    await service.call(sender, 'sendChatMessage', { chat, content: `message ${n}` });
    await arrived(n);
    times.push(performance.now() - started);
  }
  return times;
}

async function browserRoad(service, pixel, chat) {
  const browser = await launchChromium();
  try {
    const context = await browser.newContext({ ignoreHTTPSErrors: true });
    const page = await openApp(context, service.origin);
    const session = await service.signIn('nova@demo.test');
    await context.addCookies([{ name: 'sessionId', value: session, url: service.origin }]);
    await page.reload();
    await page.waitForSelector('nav[aria-label="Main"] button[aria-label="Profile"]');
    await page.bringToFront();  // in-app toasts are for a window that has focus
    await sleep(2000);  // the live streams open after the first drawing
    let toasts = 0;
    const waiting = new Map();
    await page.exposeFunction('toastArrived', () => {
      toasts++;
      waiting.get(toasts)?.();
    });
    await page.evaluate(() => {
      new MutationObserver((changes) => {
        for (const change of changes) {
          for (const node of change.addedNodes) {
            if (!(node instanceof Element)) continue;
            // the first toast arrives inside its newly added container
            const added = node.matches('.chat-toast') ? 1 : node.querySelectorAll('.chat-toast').length;
            for (let i = 0; i < added; i++) window.toastArrived();
          }
        }
      }).observe(document.body, { childList: true, subtree: true });
    });
    return await timeRoad(service, pixel, chat, (n) => (toasts >= n ? Promise.resolve() : new Promise((r) => waiting.set(n, r))));
  } finally {
    await browser.close();
  }
}

async function hostRoad(service, pixel, chat) {
  const environment = serviceEnvironment(service, { KOVA_LOG: 'kova_desktop_lib=debug' });
  const session = await HostSession.start(environment);
  try {
    const nova = await service.signIn('nova@demo.test');
    await session.evaluate(`() => window.__KOVA__.invoke('set_session', { sessionId: '${nova}' })`);
    await reloadUntilSignedIn(session);
    await sleep(2000);  // the live streams open after the first drawing
    return await timeRoad(service, pixel, chat, (n) => session.waitForOutput(`tray tooltip: KOVA - ${n} messages`));
  } finally {
    await session.close();
    environment.cleanup();
  }
}

const service = await startService({ ui: buildUi() });
try {
  const pixel = await service.signIn('pixel@demo.test');
  const nova = await service.call(pixel, 'getUserByName', 'nova');
  const chat = (await service.call(pixel, 'createChat', { user: nova.id })).id;
  const browser = await browserRoad(service, pixel, chat);
  const host = await hostRoad(service, pixel, chat);
  console.log(`messages: ${messages} per road, sent one after another`);
  console.log(`send to in-app toast (Chromium): ${summary(browser)}`);
  console.log(`send to tray update (desktop program): ${summary(host)}`);
} finally {
  await service.stop();
}
