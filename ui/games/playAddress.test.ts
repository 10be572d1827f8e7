import { describe, expect, it } from 'vitest';
import { readPlayFragment } from './playAddress';

describe('the Play page address', () => {
  const slugs = ['orbix', 'pellom', 'dregmoor'];
  it.each([
    ['', undefined, undefined, undefined],
    ['orbix', undefined, 'orbix', undefined],
    ['orbix-123', undefined, 'orbix', 123n],
    ['orbix-', undefined, 'orbix', undefined],
    ['pellom', undefined, 'pellom', undefined],
    ['dregmoor', undefined, 'dregmoor', undefined],
    ['456', 'orbix', 'orbix', 456n],
    ['456', undefined, undefined, 456n],
    ['nonsense', 'orbix', undefined, undefined],
    ['orbix-99999999999999999999', undefined, 'orbix', undefined],
  ])('"#%s" in view %s shows %s with match %s', (fragment, current, view, matchId) => {
    expect(readPlayFragment(fragment, slugs, current)).toEqual({ view, matchId });
  });
});
