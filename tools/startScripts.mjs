// The scripts a built page runs before its first view: the page's entry script and every script
// it imports statically, followed through their own imports. A dynamic import, import("…"), is an
// area loaded on demand and stays out.
import { readFileSync } from 'node:fs';
import { join, posix } from 'node:path';

// a static import names its file after "from" or right after "import"
const STATIC_IMPORT = /\bimport\s*(?:[^"'();]*?\bfrom\s*)?["'](\.\/[^"']+\.js)["']/g;

/** The files (relative to `folder`, like "assets/main-x.js") that `entry` loads at start, itself first. */
export function startScripts(folder, entry) {
  const seen = new Set();
  const visit = (file) => {
    if (seen.has(file)) return;
    seen.add(file);
    for (const [, name] of readFileSync(join(folder, file), 'utf8').matchAll(STATIC_IMPORT)) visit(posix.join(posix.dirname(file), name));
  };
  visit(entry);
  return [...seen];
}
