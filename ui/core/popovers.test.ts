import { describe, expect, it } from 'vitest';
import { Popovers } from './popovers.svelte';

describe('the popovers', () => {
  const avatar = document.createElement('img');
  const name = document.createElement('span');

  it('opens the profile card at an anchor, closes it on a second open there, moves it to another', () => {
    const popovers = new Popovers();
    popovers.toggleProfile(avatar, 5n);
    expect(popovers.profile).toEqual({ anchor: avatar, userId: 5n });
    popovers.toggleProfile(avatar, 5n);
    expect(popovers.profile).toBeUndefined();
    popovers.toggleProfile(avatar, 5n);
    popovers.toggleProfile(name, 6n);
    expect(popovers.profile).toEqual({ anchor: name, userId: 6n });
  });

  it('keeps the profile card and the notifications apart', () => {
    const popovers = new Popovers();
    popovers.toggleProfile(name);
    expect(popovers.profile).toEqual({ anchor: name, userId: undefined });
    popovers.toggleNotifications();
    expect(popovers.profile).toBeUndefined();
    popovers.toggleProfile(avatar, 5n);
    expect(popovers.notificationsOpen).toBe(false);
  });

  it('closes every card at once', () => {
    const popovers = new Popovers();
    popovers.toggleProfile(avatar, 5n);
    popovers.toggleLevel(name, 40n);
    popovers.closeAll();
    expect([popovers.profile, popovers.level, popovers.notificationsOpen]).toEqual([undefined, undefined, false]);
  });
});
