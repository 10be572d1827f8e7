import { describe, expect, it } from 'vitest';
import { buildSettings, platformAddress } from './settings';

describe('platform addresses', () => {
  it('resolves a path against the build\'s web address, which is an origin', () => {
    expect(new URL(buildSettings.webAddress).origin).toBe(buildSettings.webAddress);
    expect(platformAddress('/icons/bell.svg')).toBe(`${buildSettings.webAddress}/icons/bell.svg`);
  });

  it.each([
    ['/icons/bell.svg', 'https://kova.test/icons/bell.svg'],
    ['https://img.test/a.png', 'https://img.test/a.png'],
    [undefined, undefined],
    ['', undefined],
  ])('of %s', (pathOrAddress, address) => {
    expect(platformAddress(pathOrAddress, 'https://kova.test')).toBe(address);
  });

  it('gives nothing, rather than throwing, against a base that is no origin', () => {
    expect(platformAddress('/icons/bell.svg', 'kova.gg')).toBeUndefined();
  });
});
