import { beforeEach, describe, expect, it } from 'vitest';
import { NotificationStyleStore } from './notificationStyleStore.svelte';

beforeEach(() => localStorage.clear());

describe('notificationStyleStore', () => {
  it.each([
    [null, 'os'],
    ['themed', 'themed'],
    ['foo', 'os'],
  ])('reads %s as %s', (stored, style) => {
    if (stored) localStorage.setItem('kova-notification-style', stored);
    expect(new NotificationStyleStore().style).toBe(style);
  });

  it('stores a change at once', () => {
    new NotificationStyleStore().setStyle('themed');
    expect(localStorage.getItem('kova-notification-style')).toBe('themed');
  });
});
