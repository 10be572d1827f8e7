// Prints the start-up bundle's size — the main page's entry script and the scripts it imports
// statically (startScripts.mjs), each Brotli-compressed as the asset table stores them — and fails
// above the budget. Areas load in chunks of their own (ui/core/shell/areaViews.ts), so an area
// that lands in the start-up bundle shows here.
//   node tools/bundle_budget.mjs <ui-dist folder>
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { startScripts } from './startScripts.mjs';

// The start-up bundle's budget in compressed bytes (the shell, the sign-in form, the service client).
const BUDGET = 150 * 1024;

const folder = process.argv[2];
const page = readFileSync(join(folder, 'index.html'), 'utf8');
const entry = /<script[^>]*\ssrc="\/([^"]+\.js)"/.exec(page)[1];
const scripts = startScripts(folder, entry);
const compressed = (file) =>
  brotliCompressSync(readFileSync(join(folder, file)), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const total = scripts.reduce((sum, file) => sum + compressed(file), 0);
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
console.log(`start-up bundle: ${kib(total)} compressed in ${scripts.length} scripts (budget ${kib(BUDGET)})`);
if (total > BUDGET) {
  console.error(`The start-up bundle is over its budget by ${kib(total - BUDGET)}: load the new code on demand`);
  process.exit(1);
}
