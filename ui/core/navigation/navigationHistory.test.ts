import { describe, expect, it } from 'vitest';
import { NavigationHistory } from './navigationHistory';

describe('NavigationHistory', () => {
  it('goes back through the places left, newest first, each with its scroll position', () => {
    const history = new NavigationHistory();
    history.leave({ path: '/hot', scrollTop: 900 });
    history.leave({ path: '/t/5', scrollTop: 40 });
    expect(history.back()).toEqual({ path: '/t/5', scrollTop: 40 });
    expect(history.back()).toEqual({ path: '/hot', scrollTop: 900 });
    expect(history.back()).toBeUndefined();
  });

  it('forgets the oldest of more than 50 places', () => {
    const history = new NavigationHistory();
    for (let index = 0; index < 60; index++) history.leave({ path: `/t/${index}`, scrollTop: index });
    const kept: string[] = [];
    for (let place = history.back(); place; place = history.back()) kept.push(place.path);
    expect(kept).toHaveLength(50);
    expect([kept[0], kept.at(-1)]).toEqual(['/t/59', '/t/10']);
  });
});
