// Cookie access of the desktop client environment: the only cookie the service client reads or
// writes is the session, so both operations map onto the session storage hook.
import type { ClientEnvironment } from '../../service/client';
import { nativeSessionStorage } from './session';

const SECONDS_PER_DAY = 86400;

export const desktopCookies: ClientEnvironment['cookies'] = {
  get: (name) => nativeSessionStorage.get(name) || undefined,
  set: (name, value, options) => {
    const expires = options.maxAge ? options.maxAge / SECONDS_PER_DAY : undefined;
    nativeSessionStorage.set(name, value, expires === undefined ? undefined : { expires });
  },
};
