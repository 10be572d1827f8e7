// The profiles area's operations on the service: users and the platform's badges, each written into
// the entity cache as it arrives.
import { perApp } from '../core/areaService';
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import type { ProfileUser } from './profileRecord';

export class ProfilesService {
  private badgesLoading: Promise<void> | undefined;

  constructor(
    private readonly client: ServiceClient,
    private readonly cache: EntityCache,
  ) {}

  /** The user's record (with the profile's counts), kept in the cache. */
  async user(id: bigint): Promise<ProfileUser> {
    return this.keep(await this.client.getUser(id));
  }

  async userByName(username: string): Promise<ProfileUser> {
    return this.keep(await this.client.getUserByName(username));
  }

  /** Saves one's display name and bio (empty removes them); a refusal is thrown for the dialog to show. */
  async updateProfile(fields: { name: string; bio: string }): Promise<ProfileUser> {
    return this.keep(await this.client.updateProfile(fields));
  }

  /** The platform's badges, loaded once the first time a card needs them; after a failure (logged) the next card asks again. */
  loadBadges(): Promise<void> {
    this.badgesLoading ??= this.client
      .listBadges({})
      .then((badges) => {
        for (const badge of badges) this.cache.badges.set(badge.id, badge);
      })
      .catch((error) => {
        this.badgesLoading = undefined;
        console.error('Failed to load badges:', error);
      });
    return this.badgesLoading;
  }

  private keep(user: ProfileUser): ProfileUser {
    this.cache.users.set(user.id, user);
    return user;
  }
}

export const profilesService = perApp((app) => new ProfilesService(app.connection.client, app.cache));
