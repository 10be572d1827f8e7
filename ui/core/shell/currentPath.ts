// The current path survives restarts in local storage.
import { readLocal, writeLocal } from '../stores/persisted';

const STORAGE_KEY = 'currentPath';
const DEFAULT_PATH = '/hot';

export function readCurrentPath(): string {
  const stored = readLocal(STORAGE_KEY);
  return stored?.startsWith('/') ? stored : DEFAULT_PATH;
}

export function storeCurrentPath(path: string): void {
  writeLocal(STORAGE_KEY, path);
}
