// Where the main window is and how it moves: the current path, moving to another view (at its
// top, remembering where the current one was left), replacing the current path, going back, and
// following a deep link. The path moved to is kept for the next start, except a deep link's.
// One instance lives in the app context.
import { HOT_PATH } from '../paths';
import { storeCurrentPath } from './currentPath';
import { NavigationHistory } from './navigationHistory';

export interface NavigatorOptions {
  /** the path shown first */
  start: string;
  /** how far the current view is scrolled, remembered when it is left */
  scrollOffset: () => number;
  /** runs before each move (popovers close, answers sent ahead for the start view are dropped) */
  onmove?: () => void;
}

export class Navigator {
  path = $state('');
  /** the scroll position the view is asked to show; a new object on every move */
  scrollRequest = $state({ top: 0 });
  private readonly history = new NavigationHistory();

  constructor(private readonly options: NavigatorOptions) {
    this.path = options.start;
  }

  /** Moves to `path`; the next start opens there. The same path moves nowhere. */
  navigate = (path: string): void => {
    this.moveTo(path);
    storeCurrentPath(this.path);
  };

  /** Shows `path` in place of the current one: "back" does not return to what it replaced. */
  replace = (path: string): void => {
    this.show(path, 0);
    storeCurrentPath(path);
  };

  /** Back to where the view came from (Hot when it came from nowhere), where it was left. */
  back = (): void => {
    const place = this.history.back() ?? { path: HOT_PATH, scrollTop: 0 };
    this.show(place.path, place.scrollTop);
    storeCurrentPath(place.path);
  };

  /** A deep link moves the view like a click but is not kept as the place to start from. */
  follow = (path: string): void => {
    this.moveTo(path);
  };

  private moveTo(path: string): void {
    if (path === this.path) {
      this.options.onmove?.();
      return;
    }
    this.history.leave({ path: this.path, scrollTop: this.options.scrollOffset() });
    this.show(path, 0);
  }

  private show(path: string, top: number): void {
    this.options.onmove?.();
    this.path = path;
    this.scrollRequest = { top };
  }
}
