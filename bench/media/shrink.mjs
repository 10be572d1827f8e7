// Shrinking a 24-megapixel photo in Chromium before upload: the interface's own shrink code
// (ui/media/shrinkImage.ts, bundled by Vite) on a noisy 6000×4000 JPEG of about 17 MB made by
// ffmpeg, from the File to the shrunk File under 10 MiB. Median of several runs; goal 1.5 s.
//
// usage: node bench/media/shrink.mjs [runs]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { build } from 'vite';
import { launchChromium, repoRoot } from '../../tests/e2e/ui/harness.mjs';

const runs = Number(process.argv[2] ?? 5);
const work = mkdtempSync(join(tmpdir(), 'kova-shrink-bench-'));
const ORIGIN = 'https://shrink.bench';

// Full-resolution colour and grain keep the file large, as a camera's would be.
execFileSync('ffmpeg', ['-nostdin', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=6000x4000', '-vf',
  'noise=alls=30:allf=u,format=yuvj444p', '-frames:v', '1', '-q:v', '2', join(work, 'photo.jpg')]);
const photo = readFileSync(join(work, 'photo.jpg'));

const bundled = await build({
  configFile: false,
  logLevel: 'warn',
  build: {
    write: false,
    minify: true,
    lib: { entry: join(repoRoot, 'ui/media/shrinkImage.ts'), formats: ['iife'], name: 'KovaShrink', fileName: 'shrink' },
  },
});
const script = bundled[0].output[0].code;

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.route(`${ORIGIN}/**`, (route) => {
    const path = new URL(route.request().url()).pathname;
    if (path === '/photo.jpg') return route.fulfill({ body: photo, contentType: 'image/jpeg' });
    if (path === '/shrink.js') return route.fulfill({ body: script, contentType: 'text/javascript' });
    return route.fulfill({ body: '<!doctype html><script src="/shrink.js"></script>', contentType: 'text/html' });
  });
  await page.goto(`${ORIGIN}/`);
  const results = [];
  for (let run = 0; run < runs; run++) {
    results.push(
      await page.evaluate(async () => {
        const bytes = await (await fetch('/photo.jpg')).blob();
        const file = new File([bytes], 'photo.jpg', { type: 'image/jpeg' });
        const started = performance.now();
        const shrunk = await window.KovaShrink.shrinkImage(file);
        const seconds = (performance.now() - started) / 1000;
        const bitmap = await createImageBitmap(shrunk);
        const result = { seconds, size: shrunk.size, width: bitmap.width, height: bitmap.height };
        bitmap.close();
        return result;
      }),
    );
  }
  const seconds = results.map((result) => result.seconds).sort((a, b) => a - b);
  const median = seconds[Math.floor(seconds.length / 2)];
  const { size, width, height } = results[0];
  console.log(`photo: 6000×4000, ${(photo.length / 1e6).toFixed(1)} MB → ${width}×${height}, ${(size / 1e6).toFixed(1)} MB`);
  console.log(`runs: ${seconds.map((s) => s.toFixed(2)).join(' ')} s`);
  console.log(`shrink of a 24-megapixel photo: ${median.toFixed(2)} s (median of ${runs}; goal 1.5 s)`);
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
