import { describe, expect, it } from 'vitest';
import { isValidCode, isValidEmail, isValidUsername } from './validation';

describe('field rules', () => {
  it.each([
    ['nova@demo.test', true],
    ['first.last+tag@sub.example.io', true],
    ['no-at-sign.test', false],
    ['nova@demo', false],
    ['nova@demo.t', false],
    ['nova @demo.test', false],
  ])('e-mail %s → %s', (email, valid) => expect(isValidEmail(email)).toBe(valid));

  it.each([
    ['nova', true],
    ['$_9', true],
    ['ab', false],
    ['a'.repeat(20), true],
    ['a'.repeat(21), false],
    ['ilovekova', false],
    ['iloveKOVA', true],
    ['with space', false],
    ['émile', false],
  ])('user name %s → %s', (username, valid) => expect(isValidUsername(username)).toBe(valid));

  it.each([
    ['1234567', true],
    ['123456', false],
    ['12345678', false],
    ['12345a7', false],
    [' 123456', false],
  ])('code %s → %s', (code, valid) => expect(isValidCode(code)).toBe(valid));
});
