// Request bodies through the desktop program's HTTP bridge: a 10 MiB body handed from the page to
// the host's HTTP plug-in, up to the moment the host holds it as a prepared request (nothing is
// sent: the request is cancelled). Median of several runs, in MB/s. Measured on a 2-core machine
// under Xvfb: 0.4 MB/s when bodies travelled as a JSON array of numbers; 11.5 MB/s as base64 text
// beside the message (of the ~0.9 s, ~0.1 s was the page's toBase64 and most of the rest WebKit
// carrying the 14 MB string from the web process to the host); 85-134 MB/s (three runs on the loaded
// machine) posted to the request's one-time body address under the program's scheme, which WebKit
// hands the host as bytes.
//
// usage: xvfb-run -a -s "-screen 0 1920x1080x24" node bench/host/bridge_upload.mjs [runs]
import { HostSession, tempEnvironment, waitFor } from '../../tests/e2e/host/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const SIZE = 10 * 1024 * 1024;

const environment = tempEnvironment();
const session = await HostSession.start(environment);
try {
  await waitFor(() => session.execute('return !!window.__KOVA__').catch(() => false), 'the page');
  const seconds = [];
  for (let run = 0; run < runs; run++) {
    seconds.push(
      await session.evaluate(`async () => {
        const body = new Uint8Array(${SIZE});
        for (let i = 0; i < body.length; i += 4096) body[i] = i & 255;
        const started = performance.now();
        const config = { method: 'POST', url: 'https://127.0.0.1:8443/bridge-bench', headers: [] };
        // what hostFetch does: the request names a random id, the bytes are posted to its address
        const id = Array.from(crypto.getRandomValues(new Uint8Array(32)), (b) => b.toString(16).padStart(2, '0')).join('');
        const rid = await window.__KOVA__.invoke('plugin:http|fetch', { clientConfig: config, body: { id, size: body.length } });
        const posted = await fetch('/.request-body/' + id, { method: 'POST', body: body.buffer });
        if (!posted.ok) throw new Error('body refused: ' + posted.status + ' ' + (await posted.text()));
        const elapsed = (performance.now() - started) / 1000;
        await window.__KOVA__.invoke('plugin:http|fetch_cancel', { rid });
        return elapsed;
      }`),
    );
  }
  seconds.sort((a, b) => a - b);
  const median = seconds[Math.floor(seconds.length / 2)];
  console.log(`runs: ${seconds.map((s) => s.toFixed(3)).join(' ')} s`);
  console.log(`bridge upload of 10 MiB: ${(SIZE / 1e6 / median).toFixed(1)} MB/s`);
} finally {
  await session.close();
  environment.cleanup();
}
