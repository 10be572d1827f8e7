import { afterEach, describe, expect, it } from 'vitest';
import { popovers } from '../core/shell/popovers.svelte';
import { appEvents, showProfilePopover } from './appEvents';
import { ProfilePopoverTarget } from './profilePopoverTarget.svelte';

afterEach(() => popovers.closeAll());

describe('the profile card target', () => {
  const avatar = document.createElement('img');
  const name = document.createElement('span');

  it('opens at an anchor, closes on a second raise at the same anchor, moves to another', () => {
    const target = new ProfilePopoverTarget();
    showProfilePopover(avatar, 5n);
    expect(target.current).toEqual({ anchor: avatar, userId: 5n });
    showProfilePopover(avatar, 5n);
    expect(target.current).toBeUndefined();
    showProfilePopover(avatar, 5n);
    showProfilePopover(name, 6n);
    expect(target.current).toEqual({ anchor: name, userId: 6n });
    appEvents.emit('showProfilePopover', undefined);
    expect(target.current).toBeUndefined();
    target.destroy();
  });

  it("shows the signed-in user at the sidebar's button, and a raise closes that first", () => {
    const target = new ProfilePopoverTarget();
    popovers.toggleProfile(name);
    expect(target.current).toEqual({ anchor: name, userId: undefined });
    showProfilePopover(avatar, 5n);
    expect(popovers.profileAnchor).toBeUndefined();
    expect(target.current).toEqual({ anchor: avatar, userId: 5n });
    target.destroy();
    showProfilePopover(name, 6n);
    expect(target.current).toEqual({ anchor: avatar, userId: 5n });
  });
});
