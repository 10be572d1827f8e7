import { describe, expect, it } from 'vitest';
import { isScrollable, scrollTopForThumb, scrollTopForTrackClick, thumbFor } from './scrollbarGeometry';

const metrics = (scrollTop: number, scrollHeight = 2000, clientHeight = 500, trackHeight = 464) => ({ scrollTop, scrollHeight, clientHeight, trackHeight });

describe('custom scroll bar', () => {
  it('sizes the thumb by the visible share and places it by the scrolled share', () => {
    expect(thumbFor(metrics(0))).toEqual({ height: 116, top: 0 });
    expect(thumbFor(metrics(750))).toEqual({ height: 116, top: 174 });
    expect(thumbFor(metrics(1500))).toEqual({ height: 116, top: 348 });
  });

  it('never makes the thumb shorter than 30 px', () => {
    expect(thumbFor(metrics(0, 100000)).height).toBe(30);
  });

  it('is hidden for content that fits', () => {
    expect(isScrollable(metrics(0, 500))).toBe(false);
    expect(isScrollable(metrics(0, 501))).toBe(true);
  });

  it('turns thumb positions and track clicks into offsets, clamped to the ends', () => {
    expect(scrollTopForThumb(metrics(0), 174)).toBe(750);
    expect(scrollTopForThumb(metrics(0), -50)).toBe(0);
    expect(scrollTopForThumb(metrics(0), 9999)).toBe(1500);
    expect(scrollTopForTrackClick(metrics(0), 232)).toBe(750);
    expect(scrollTopForTrackClick(metrics(0), 5)).toBe(0);
  });
});
