import { describe, expect, it } from 'vitest';
import { enUS } from '../core/i18n/books/en-US';
import type { Group } from '../service/records';
import { byMembers, groupNameHint, groupSlugHint } from './groupRules';

describe('the create-group hints', () => {
  it.each([
    ['', 'Group name'],
    ['ab', 'Invalid name'],
    ['abc', 'Great name!'],
    ['x'.repeat(30), 'Great name!'],
    ['x'.repeat(31), 'Invalid name'],
    ['🎮🎮🎮', 'Great name!'],
    ['Two\nlines', 'Invalid name'],
  ])('name %j: %s', (name, hint) => {
    expect(enUS[groupNameHint(name)]).toBe(hint);
  });

  it.each([
    ['', 'Group slug'],
    ['ab', 'Invalid slug'],
    ['Night_Owls2', 'Nice slug!'],
    ['s'.repeat(20), 'Nice slug!'],
    ['s'.repeat(21), 'Invalid slug'],
    ['night-owls', 'Invalid slug'],
    ['night owls', 'Invalid slug'],
    ['ünï', 'Invalid slug'],
  ])('slug %j: %s', (slug, hint) => {
    expect(enUS[groupSlugHint(slug)]).toBe(hint);
  });
});

describe('byMembers', () => {
  const group = (slug: string, members?: bigint) => ({ id: BigInt(slug.length), slug, members }) as Group;
  it('lists most members first, absent as 0, ties in the given order', () => {
    const sorted = byMembers([group('five', 5n), group('none'), group('twelve', 12n), group('seven', 7n), group('zero', 0n)]);
    expect(sorted.map((g) => g.slug)).toEqual(['twelve', 'seven', 'five', 'none', 'zero']);
  });
});
