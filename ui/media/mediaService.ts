// The media area's operations on the service: file records into the entity cache, the upload slot
// of a chat attachment, and the services an upload tile runs on.
import { perApp } from '../core/areaService';
import type { EntityCache } from '../core/stores/storeContext.svelte';
import type { ServiceClient } from '../service/client';
import { createUploadServices } from './uploadServices';
import type { UploadServices } from './uploadTile.svelte';

export class MediaService {
  constructor(
    private readonly client: ServiceClient,
    private readonly cache: EntityCache,
  ) {}

  /** A file's record, kept in the cache; a failure is logged. */
  async loadFile(id: bigint): Promise<void> {
    try {
      this.cache.files.set(id, await this.client.getFile(id));
    } catch (error) {
      console.error('Failed to load attachment:', error);
    }
  }

  /** An upload slot for a picture that goes with a chat message. */
  authorizeAttachment() {
    return this.client.authorizeImageUpload({ reason: 'PostAttachment' });
  }

  uploadServices(): UploadServices {
    return createUploadServices(this.client);
  }
}

export const mediaService = perApp((app) => new MediaService(app.connection.client, app.cache));
