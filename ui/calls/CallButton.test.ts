import { fireEvent, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithApp, testApp } from '../core/testContext';
import { decode, encode } from '../service/msgpack';
import CallButton from './CallButton.svelte';

const GRANT = { token: 'jwt', url: 'wss://calls.test', roomName: 'chat-5', displayName: 'Call with pixel' };

function serviceAnswering(answer: () => Promise<Response>) {
  const bodies: unknown[] = [];
  const app = testApp({
    session: 'S'.repeat(43),
    fetch: async (input, init) => {
      if (new URL(input).pathname === '/get-call-token') bodies.push(decode(init.body as Uint8Array));
      return answer();
    },
  });
  return { app, bodies };
}

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('CallButton', () => {
  it('asks once for a token however quickly it is clicked, and hands the grant over', async () => {
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const { app, bodies } = serviceAnswering(async () => {
      await held;
      return new Response(new Uint8Array(encode(GRANT)));
    });
    const onCallStart = vi.fn();
    renderWithApp(CallButton, { callType: 'chat', referenceId: 5n, onCallStart }, app);
    const button = screen.getByRole('button', { name: 'Start call' });
    expect(button.title).toBe('Start a call');
    await fireEvent.click(button);
    await fireEvent.click(button);
    expect(button).toHaveProperty('disabled', true);
    release();
    await vi.waitFor(() => expect(onCallStart).toHaveBeenCalledWith('jwt', 'wss://calls.test', 'chat-5', 'Call with pixel'));
    expect(bodies).toEqual([{ callType: 'chat', referenceId: 5n }]);
    expect(button).toHaveProperty('disabled', false);
  });

  it('shows "Failed to start call" as its title for 3 s after a refused request', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { app } = serviceAnswering(async () => new Response(null, { status: 403, statusText: 'Forbidden' }));
    const onCallStart = vi.fn();
    renderWithApp(CallButton, { callType: 'group', referenceId: 9n, onCallStart }, app);
    const button = screen.getByRole('button', { name: 'Start call' });
    await fireEvent.click(button);
    await vi.waitFor(() => expect(button.title).toBe('Failed to start call'));
    expect(logged).toHaveBeenCalledWith('Failed to start call:', expect.anything());
    expect(onCallStart).not.toHaveBeenCalled();
    vi.advanceTimersByTime(3_000);
    await vi.waitFor(() => expect(button.title).toBe('Start a call'));
  });

  it('does nothing while disabled', async () => {
    const { app, bodies } = serviceAnswering(async () => new Response(new Uint8Array(encode(GRANT))));
    renderWithApp(CallButton, { callType: 'chat', referenceId: 5n, disabled: true, onCallStart: vi.fn() }, app);
    await fireEvent.click(screen.getByRole('button', { name: 'Start call' }));
    expect(bodies).toEqual([]);
  });
});
