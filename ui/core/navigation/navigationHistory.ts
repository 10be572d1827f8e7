// Where "back" leads: the places the view left, newest last, each with how far down it was
// scrolled, so going back shows it where it was left. A new place always opens at its top.

export interface Place {
  path: string;
  scrollTop: number;
}

/** Enough for any walk back; the oldest places go first. */
const MOST_PLACES = 50;

export class NavigationHistory {
  private readonly places: Place[] = [];

  /** The view leaves `place` for another path. */
  leave(place: Place): void {
    this.places.push(place);
    if (this.places.length > MOST_PLACES) this.places.shift();
  }

  /** The place to go back to, which leaves the history; none when nothing was left. */
  back(): Place | undefined {
    return this.places.pop();
  }
}
