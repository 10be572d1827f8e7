import { describe, expect, it } from 'vitest';
import { enUS } from './books/en-US';
import { deDE } from './books/de-DE';
import { memberCount } from './memberCount';

const english = { memberCountOne: enUS.memberCountOne, memberCountOther: enUS.memberCountOther };
const german = { memberCountOne: deDE.memberCountOne as string, memberCountOther: deDE.memberCountOther as string };

describe('memberCount', () => {
  it.each([
    [0n, 'en-US', '0 members', english],
    [1n, 'en-US', '1 member', english],
    [2n, 'en-US', '2 members', english],
    [12345n, 'en-US', '12,345 members', english],
    [12345n, 'de-DE', '12.345 Mitglieder', german],
  ])('%s in %s is "%s"', (count, locale, text, texts) => {
    expect(memberCount(count, locale, texts)).toBe(text);
  });
});
