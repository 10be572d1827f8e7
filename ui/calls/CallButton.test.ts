import { fireEvent, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithApp, testApp } from '../core/testContext';
import { decode, encode } from '../service/msgpack';
import CallButton from './CallButton.svelte';

const GRANT = { token: 'jwt', url: 'wss://calls.test', roomName: 'chat-5', displayName: 'pixel' };

const CALL = { id: 77n, roomName: 'chat-5', callType: 'chat', referenceId: 5n, startedAt: new Date(0) };

const answer = (value: unknown) => async () => new Response(new Uint8Array(encode(value)));
const fail = (status: number, statusText: string) => async () => new Response(null, { status, statusText });
const refuse = fail(403, 'Forbidden');
const unreachable = async (): Promise<Response> => {
  throw new TypeError('Failed to fetch');
};

/** A service whose routes answer as given (the call starts, the token is granted, by default); it notes each request. */
function serviceAnswering(answers: Record<string, () => Promise<Response>> = {}) {
  const routes: Record<string, () => Promise<Response>> = {
    '/start-call': answer(CALL),
    '/get-call-token': answer(GRANT),
    '/end-call': answer(CALL),
    ...answers,
  };
  const requests: [string, unknown][] = [];
  const app = testApp({
    session: 'S'.repeat(43),
    fetch: async (input, init) => {
      const path = new URL(input).pathname;
      requests.push([path, decode(init.body as Uint8Array)]);
      return routes[path]();
    },
  });
  return { app, requests };
}

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('CallButton', () => {
  it('starts the call and asks once for a token however quickly it is clicked, and hands the grant over', async () => {
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const { app, requests } = serviceAnswering({
      '/get-call-token': async () => {
        await held;
        return new Response(new Uint8Array(encode(GRANT)));
      },
    });
    const onCallStart = vi.fn();
    renderWithApp(CallButton, { callType: 'chat', referenceId: 5n, onCallStart }, app);
    const button = screen.getByRole('button', { name: 'Start call' });
    expect(button.title).toBe('Start a call');
    await fireEvent.click(button);
    await fireEvent.click(button);
    expect(button).toHaveProperty('disabled', true);
    release();
    await vi.waitFor(() => expect(onCallStart).toHaveBeenCalledWith('jwt', 'wss://calls.test', 'chat-5', 'pixel', 77n));
    expect(requests).toEqual([
      ['/start-call', { callType: 'chat', referenceId: 5n }],
      ['/get-call-token', { callType: 'chat', referenceId: 5n }],
    ]);
    expect(button).toHaveProperty('disabled', false);
  });

  it.each([
    // no conferencing server: the service grants no join token
    ['unavailable', { '/get-call-token': fail(500, 'Internal Server Error') }, 'Calls are not available', 'This service has no conferencing server set up, so calls cannot start.'],
    ['not allowed', { '/start-call': fail(403, 'Forbidden') }, 'Failed to start call', 'You cannot start a call in this chat.'],
    ['unreachable', { '/start-call': unreachable }, 'Failed to start call', 'The call could not be set up. Please try again.'],
  ])('says why a call cannot start (%s) under the button until the notice is closed', async (_, answers, heading, reason) => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { app } = serviceAnswering(answers);
    const onCallStart = vi.fn();
    renderWithApp(CallButton, { callType: 'group', referenceId: 9n, onCallStart }, app);
    const button = screen.getByRole('button', { name: 'Start call' });
    await fireEvent.click(button);
    const notice = await screen.findByRole('alert');
    expect(notice.textContent).toContain(heading);
    expect(notice.textContent).toContain(reason);
    expect(logged).toHaveBeenCalledWith('Failed to start call:', expect.anything());
    expect(onCallStart).not.toHaveBeenCalled();
    await fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('says calls are unavailable on the button while the service grants no token, until a press gets a call', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let grant = fail(500, 'Internal Server Error');
    const { app } = serviceAnswering({ '/get-call-token': () => grant() });
    const onCallStart = vi.fn();
    renderWithApp(CallButton, { callType: 'chat', referenceId: 5n, onCallStart }, app);
    const button = screen.getByRole('button', { name: 'Start call' });
    await fireEvent.click(button);
    await screen.findByRole('alert');
    await fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('alert')).toBeNull();
    const unavailable = 'Calls are not available: no conferencing server is set up';
    expect(button.title).toBe(unavailable);
    expect(document.getElementById(button.getAttribute('aria-describedby')!)?.textContent).toBe(unavailable);

    grant = answer(GRANT);
    await fireEvent.click(button);
    await vi.waitFor(() => expect(onCallStart).toHaveBeenCalled());
    expect(button.title).toBe('Start a call');
    expect(button.hasAttribute('aria-describedby')).toBe(false);
  });

  it('leaves the call it started when no token comes, so the chat does not show it running', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { app, requests } = serviceAnswering({ '/get-call-token': refuse });
    const onCallStart = vi.fn();
    renderWithApp(CallButton, { callType: 'chat', referenceId: 5n, onCallStart }, app);
    const button = screen.getByRole('button', { name: 'Start call' });
    await fireEvent.click(button);
    await vi.waitFor(() => expect(requests.map(([path]) => path)).toEqual(['/start-call', '/get-call-token', '/end-call']));
    expect(requests[2][1]).toEqual({ callId: 77n });
    expect(onCallStart).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(screen.getByRole('alert').textContent).toContain('You cannot start a call in this chat.'));
  });

  it('does nothing while disabled', async () => {
    const { app, requests } = serviceAnswering();
    renderWithApp(CallButton, { callType: 'chat', referenceId: 5n, disabled: true, onCallStart: vi.fn() }, app);
    await fireEvent.click(screen.getByRole('button', { name: 'Start call' }));
    expect(requests).toEqual([]);
  });
});
