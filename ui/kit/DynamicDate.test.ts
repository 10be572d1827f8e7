import { fireEvent, render } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import DynamicDate from './DynamicDate.svelte';

afterEach(() => vi.useRealTimers());

const label = (container: HTMLElement) => container.querySelector('time')!.textContent;

describe('DynamicDate', () => {
  it.each([
    ['no time', undefined],
    ['an empty time', null],
    ['an invalid date', new Date('not a date')],
  ])('%s shows three spaces', (_, time) => {
    const { container } = render(DynamicDate, { time });
    expect(label(container)).toBe('   ');
  });

  it('is worked out when the time is set and does not tick', async () => {
    vi.useFakeTimers({ now: new Date('2026-03-01T12:00:00Z') });
    const { container, rerender } = render(DynamicDate, { time: new Date('2026-03-01T11:59:15Z') });
    expect(label(container)).toBe('45s');
    vi.advanceTimersByTime(60_000);
    expect(label(container)).toBe('45s');
    await rerender({ time: new Date('2026-02-27T12:00:00Z') });
    expect(label(container)).toBe('2d');
  });

  it('writes the full date as its tooltip only once the pointer comes over it', async () => {
    const time = new Date('2026-02-27T12:00:00Z');
    const { container } = render(DynamicDate, { time });
    const element = container.querySelector('time')!;
    expect(element.getAttribute('datetime')).toBe(time.toISOString());
    expect(element.hasAttribute('title')).toBe(false);
    await fireEvent.pointerEnter(element);
    expect(element.getAttribute('title')).toBe(time.toLocaleString('en-US'));
  });
});
