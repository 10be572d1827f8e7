import { fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { User } from '../../service/records';
import type { InAppToast } from './attention.svelte';
import ToastContainer from './ToastContainer.svelte';

function toast(chatId: bigint, messageId: bigint, content: string, sender: Partial<User> = {}): InAppToast {
  return {
    id: `${chatId}-${messageId}`,
    chatId,
    sender: { id: 2n, username: 'pixel', ...sender } as User,
    content,
    timestamp: new Date(),
  };
}

function renderToasts(toasts: InAppToast[]) {
  const ondismiss = vi.fn();
  const onclick = vi.fn();
  const view = render(ToastContainer, { toasts, ondismiss, onclick });
  return { ...view, ondismiss, onclick, toastButtons: () => screen.queryAllByRole('button', { name: /pixel/ }) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('an in-app toast', () => {
  it('shows the sender, "now" and the message as plain text, cut to 80 characters', () => {
    const content = '<b>bold</b> <img src=x onerror="window.hacked=1"> ' + 'z'.repeat(150);
    const { container } = renderToasts([toast(7n, 1n, content)]);
    expect(screen.getByText('pixel')).toBeTruthy();
    expect(screen.getByText('now')).toBeTruthy();
    const text = container.querySelector('.text')!;
    expect(text.textContent).toBe(('bold  ' + 'z'.repeat(150)).slice(0, 80) + '...');
    expect(text.querySelector('b, img')).toBeNull();
  });

  it('shows the sender picture, or a default one', () => {
    const { container } = renderToasts([
      toast(7n, 1n, 'a', { profilePicture: 'https://img.test/p.png' }),
      toast(8n, 2n, 'b'),
    ]);
    expect(container.querySelector('img.avatar')?.getAttribute('src')).toBe('https://img.test/p.png');
    expect(container.querySelectorAll('.default-avatar')).toHaveLength(1);
  });

  it.each([
    ['a click', (element: HTMLElement) => fireEvent.click(element)],
    ['Enter', (element: HTMLElement) => fireEvent.keyDown(element, { key: 'Enter' })],
  ])('%s counts as a click on its chat', async (_, act) => {
    const { toastButtons, onclick, ondismiss } = renderToasts([toast(7n, 1n, 'hi')]);
    await act(toastButtons()[0]);
    expect(onclick).toHaveBeenCalledWith(7n);
    expect(ondismiss).not.toHaveBeenCalled();
  });

  it('"Dismiss" dismisses without counting as a click, also when Enter on it bubbles up', async () => {
    const { onclick, ondismiss } = renderToasts([toast(7n, 1n, 'hi')]);
    const dismiss = screen.getByRole('button', { name: 'Dismiss' });
    expect(dismiss.textContent).toBe('×');
    await fireEvent.keyDown(dismiss, { key: 'Enter' });
    await fireEvent.click(dismiss);
    expect(ondismiss.mock.calls).toEqual([['7-1']]);
    expect(onclick).not.toHaveBeenCalled();
  });

  it('dismisses itself after 5000 ms, and not once it is gone', async () => {
    const { ondismiss, rerender } = renderToasts([toast(7n, 1n, 'a'), toast(8n, 2n, 'b')]);
    vi.advanceTimersByTime(4999);
    expect(ondismiss).not.toHaveBeenCalled();
    await rerender({ toasts: [toast(8n, 2n, 'b')] });
    vi.advanceTimersByTime(1);
    expect(ondismiss.mock.calls).toEqual([['8-2']]);
  });
});
