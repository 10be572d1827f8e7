import { describe, expect, it } from 'vitest';
import { fullDate } from './dateFormat';

describe('fullDate', () => {
  const moment = new Date(Date.UTC(2024, 2, 5, 14, 7, 9));
  it.each(['en-US', 'de-DE', 'zh-CN'])('writes %s as toLocaleString does', (locale) => {
    expect(fullDate(moment, locale)).toBe(moment.toLocaleString(locale));
  });
});
