import { describe, expect, it } from 'vitest';
import { mentionAtEnd } from './mentionMatch';

describe('the mention before the cursor', () => {
  it.each([
    ['a bare trigger', 'hi @', '', '@', '', 3],
    ['a user query', 'hi @ali', '', '@', 'ali', 3],
    ['u/ after a space', 'see u/bob', '', 'u/', 'bob', 4],
    ['a group', 'g/speed', '', 'g/', 'speed', 0],
    ['a game', '(p/orb', '', 'p/', 'orb', 1],
    ['a trigger at the window start after a space', 'u/abc', ' ', 'u/', 'abc', 0],
  ])('finds %s', (_case, text, before, trigger, query, index) => {
    expect(mentionAtEnd(text, before)).toEqual({ trigger: expect.objectContaining({ text: trigger }), query, index });
  });

  it.each([
    ['nothing after the query', 'hi @ali '],
    ['a trigger inside a word', 'menu/abc'],
    ['an e-mail address', 'mail@host'],
    ['a trigger whose word began before the window', 'u/abc', 'n'],
    ['punctuation in the query', '@ali.ce'],
  ])('finds none for %s', (_case, text, before = '') => {
    expect(mentionAtEnd(text, before)).toBeUndefined();
  });
});
