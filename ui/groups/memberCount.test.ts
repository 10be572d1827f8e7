import { describe, expect, it } from 'vitest';
import { memberCount } from './memberCount';

describe('memberCount', () => {
  it.each([
    [0n, 'en-US', '0 members'],
    [1n, 'en-US', '1 member'],
    [2n, 'en-US', '2 members'],
    [12345n, 'en-US', '12,345 members'],
    [12345n, 'de-DE', '12.345 members'],
  ])('%s in %s is "%s"', (count, locale, text) => {
    expect(memberCount(count, locale)).toBe(text);
  });
});
