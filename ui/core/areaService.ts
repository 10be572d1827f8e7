// An area's service is made once per app context: the components below one root share it, and a
// test's fresh context gets a fresh one.
import { getApp, type AppContext } from './appContext';

/** The accessor of an area's service: `chatsService()` inside a component, `chatsService(app)` elsewhere. */
export function perApp<Service>(make: (app: AppContext) => Service): (app?: AppContext) => Service {
  const made = new WeakMap<AppContext, Service>();
  return (app = getApp()) => {
    let service = made.get(app);
    if (!service) made.set(app, (service = make(app)));
    return service;
  };
}
