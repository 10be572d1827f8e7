// Where the image delivery service shows an uploaded image: /<account hash>/<image id>/<variant>.
import { buildSettings } from '../core/adapter/settings';

const env = import.meta.env ?? {};

export const imageSettings = {
  base: buildSettings.imageDeliveryBase,
  accountHash: (env.VITE_IMAGE_ACCOUNT_HASH as string | undefined) || 'local',
};

export function imageAddress(imageId: string, variant: string, accountHash = imageSettings.accountHash, base = imageSettings.base): string {
  return `${base}/${encodeURIComponent(accountHash)}/${encodeURIComponent(imageId)}/${encodeURIComponent(variant)}`;
}
