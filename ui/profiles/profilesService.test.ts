import { afterEach, describe, expect, it, vi } from 'vitest';
import { createEntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { Badge, User } from '../service/records';
import { ProfilesService } from './profilesService';

const pixel = { id: 7n, username: 'pixel' } as User;
const badge = { id: 3n, name: 'Early bird' } as Badge;

afterEach(() => vi.restoreAllMocks());

describe('ProfilesService', () => {
  it('keeps every user it looks up in the cache', async () => {
    const cache = createEntityCache();
    const client = {
      getUser: vi.fn(async () => pixel),
      getUserByName: vi.fn(async () => ({ ...pixel, id: 8n })),
      updateProfile: vi.fn(async () => ({ ...pixel, id: 9n, name: 'Pix' })),
    };
    const profiles = new ProfilesService(client as unknown as ServiceClient, cache);
    expect(await profiles.user(7n)).toBe(pixel);
    await profiles.userByName('pixel');
    await profiles.updateProfile({ name: 'Pix', bio: '' });
    expect(cache.users.get(9n)?.name).toBe('Pix');
    expect(cache.users.get(7n)).toBe(pixel);
    expect(cache.users.get(8n)?.username).toBe('pixel');
  });

  it('loads the badges once for every card that asks meanwhile, and again after a failure', async () => {
    const cache = createEntityCache();
    const listBadges = vi.fn().mockRejectedValueOnce(new Error('Bad Gateway')).mockResolvedValue([badge]);
    const profiles = new ProfilesService({ listBadges } as unknown as ServiceClient, cache);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await Promise.all([profiles.loadBadges(), profiles.loadBadges()]);
    expect(errors).toHaveBeenCalledWith('Failed to load badges:', expect.any(Error));
    expect(cache.badges.size).toBe(0);
    await Promise.all([profiles.loadBadges(), profiles.loadBadges()]);
    await profiles.loadBadges();
    expect(cache.badges.get(3n)).toEqual(badge);
    expect(listBadges).toHaveBeenCalledTimes(2);
  });
});
