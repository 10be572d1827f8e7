// Where the image delivery service shows an uploaded image: /<account hash>/<image id>/<variant>.
const env = import.meta.env ?? {};

export const imageSettings = {
  base: (env.VITE_IMAGE_DELIVERY_BASE as string | undefined) || 'https://127.0.0.1:8444',
  accountHash: (env.VITE_IMAGE_ACCOUNT_HASH as string | undefined) || 'local',
};

export function imageAddress(imageId: string, variant: string, accountHash = imageSettings.accountHash, base = imageSettings.base): string {
  return `${base}/${encodeURIComponent(accountHash)}/${encodeURIComponent(imageId)}/${encodeURIComponent(variant)}`;
}
