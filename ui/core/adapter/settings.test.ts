import { describe, expect, it } from 'vitest';
import { buildSettings, platformAddress, resolveSettings } from './settings';

describe('platform addresses', () => {
  it('resolves a path against the build\'s web address, which is an origin', () => {
    expect(new URL(buildSettings.webAddress).origin).toBe(buildSettings.webAddress);
    expect(platformAddress('/icons/bell.svg', buildSettings.webAddress)).toBe(`${buildSettings.webAddress}/icons/bell.svg`);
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

describe('service settings', () => {
  const built = { VITE_API_BASE: 'https://api.built.test', VITE_WEB_ADDRESS: 'https://built.test' };

  it.each([
    ['the host\'s, for this run', { apiBase: 'https://127.0.0.1:40123' }, built, 'https://127.0.0.1:40123', 'https://built.test'],
    ['the build\'s without a host', undefined, built, 'https://api.built.test', 'https://built.test'],
    ['the build\'s where the host gives an empty text', { apiBase: '', webAddress: '' }, built, 'https://api.built.test', 'https://built.test'],
    ['the local service\'s when nothing is set', undefined, {}, 'https://127.0.0.1:8443', 'https://127.0.0.1:8443'],
  ])('are %s', (_, host, environment, apiBase, webAddress) => {
    expect(resolveSettings(host, environment)).toMatchObject({ apiBase, webAddress });
  });

  it('take the media and GIF addresses the host gives for this run, and the GIF search follows the service by default', () => {
    const host = { apiBase: 'https://127.0.0.1:40123', imageDeliveryBase: 'https://127.0.0.1:40124', videoUploadBase: 'https://127.0.0.1:40125' };
    expect(resolveSettings(host, { VITE_IMAGE_DELIVERY_BASE: 'https://images.built.test' })).toMatchObject({
      imageDeliveryBase: 'https://127.0.0.1:40124',
      videoUploadBase: 'https://127.0.0.1:40125',
      gifApiBase: 'https://127.0.0.1:40123',
    });
  });
});
