// Several built interfaces behind one local service: their hashed asset files side by side in one
// folder, and the main page of the build chosen for the next load. So one service with one data
// set can serve build A, then B, then A again, and a busy machine slows each alike.
import { cpSync, mkdtempSync, readdirSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** A folder holding every build's files; `use(i)` makes build i's pages the ones served. */
export function unionOfBuilds(builds) {
  const folder = mkdtempSync(join(tmpdir(), 'kova-ui-builds-'));
  for (const build of builds) cpSync(build, folder, { recursive: true });
  const pages = (build) => readdirSync(build).filter((name) => name.endsWith('.html'));
  return {
    folder,
    use(index) {
      for (const page of pages(builds[index])) copyFileSync(join(builds[index], page), join(folder, page));
    },
  };
}
