// The current path survives restarts in local storage.
import { HOT_PATH } from '../paths';
import { readLocal, writeLocal } from '../stores/persisted';

const STORAGE_KEY = 'currentPath';

export function readCurrentPath(): string {
  const stored = readLocal(STORAGE_KEY);
  return stored?.startsWith('/') ? stored : HOT_PATH;
}

export function storeCurrentPath(path: string): void {
  writeLocal(STORAGE_KEY, path);
}
