// The interface's import rules (.dependency-cruiser.cjs) hold for ui/, and they do catch a
// reach into another area's internals and a core file standing on an area (a small fixture).
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { describe, expect, it } from 'vitest';

const repo = join(import.meta.dirname, '../..');
const cruiser = join(repo, 'node_modules/.bin/depcruise');

/** The rule violations found under `root`'s ui/ folder, as "rule: from → to". */
async function violations(root: string): Promise<string[]> {
  const args = ['ui', '--config', join(repo, '.dependency-cruiser.cjs'), '--output-type', 'json'];
  const run = await promisify(execFile)(cruiser, args, { cwd: root, maxBuffer: 64 * 1024 * 1024 }).catch(
    (failure: { stdout?: string }) => failure,
  );
  const result = JSON.parse(run.stdout ?? '{}') as {
    summary: { violations: { rule: { name: string }; from: string; to: string }[] };
  };
  return result.summary.violations.map((found) => `${found.rule.name}: ${found.from} → ${found.to}`);
}

describe('the import rules', () => {
  it('hold for the interface', async () => {
    expect(await violations(repo)).toEqual([]);
  }, 120_000);

  it("refuse a reach into another area's internals and a core file on an area", async () => {
    expect((await violations(join(repo, 'tests/unit/fixtures/boundaries'))).sort()).toEqual([
      'areas-through-their-entry: ui/chats/reachingIn.ts → ui/posts/postCache.ts',
      'core-below-everything: ui/core/upward.ts → ui/chats/throughEntry.ts',
    ]);
  }, 120_000);
});
