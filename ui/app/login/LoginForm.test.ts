import { fireEvent, screen } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppContext } from '../../core/appContext';
import { renderWithApp, testApp } from '../../core/testContext';
import { decode, encode } from '../../service/msgpack';
import LoginForm from './LoginForm.svelte';

const routes: { path: string; body: Record<string, unknown> }[] = [];
let answers: Record<string, () => Response>;
let app: AppContext;

const msgpack = (value: unknown) => () => new Response(new Uint8Array(encode(value)), { status: 200 });

beforeEach(() => {
  routes.length = 0;
  answers = {
    '/request-login-email': msgpack({ token: 'token-1' }),
    '/attempt-otp': msgpack({ sessionId: 'fresh-session' }),
    '/track-analytic': () => new Response(null, { status: 204 }),
  };
  app = testApp({
    fetch: async (input, init) => {
      const path = new URL(input).pathname;
      routes.push({ path, body: decode(init.body as Uint8Array) as Record<string, unknown> });
      return answers[path]?.() ?? new Response(null, { status: 500, statusText: 'Internal Server Error' });
    },
  });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  vi.restoreAllMocks();
  document.cookie = 'sessionId=; max-age=0; path=/';
});

const button = (name: RegExp | string) => screen.getByRole('button', { name });
const sent = (path: string) => routes.filter((route) => route.path === path).map((route) => route.body);

async function toCodeStep() {
  await fireEvent.input(screen.getByRole('textbox'), { target: { value: 'nova@demo.test' } });
  await fireEvent.click(button('Send Login Code'));
  await screen.findByText('Enter the 7-digit code sent to:');
  expect(document.activeElement).toBe(screen.getByRole('textbox', { name: '7 digit code' }));
}

describe('LoginForm', () => {
  it('labels the e-mail field by its state and enables the button only for a valid address', async () => {
    renderWithApp(LoginForm, {}, app);
    expect(document.activeElement).toBe(screen.getByRole('textbox'));
    expect(screen.getByText('Email')).toBeTruthy();
    expect((button('Send Login Code') as HTMLButtonElement).disabled).toBe(true);
    await fireEvent.input(screen.getByRole('textbox'), { target: { value: 'nova@' } });
    expect(screen.getByText('Is that an email?')).toBeTruthy();
    await fireEvent.input(screen.getByRole('textbox'), { target: { value: 'nova@demo.test' } });
    expect(screen.getByText('Email looks good')).toBeTruthy();
    expect((button('Send Login Code') as HTMLButtonElement).disabled).toBe(false);
  });

  it.each([
    ['123456', 'Login', true],
    ['12345a7', 'Login', true],
    ['1234567', 'Login', false],
    ['1269000', 'Nice.', false],
  ])('code %s shows %s (disabled: %s)', async (code, label, disabled) => {
    renderWithApp(LoginForm, {}, app);
    await toCodeStep();
    await fireEvent.input(screen.getByRole('textbox', { name: '7 digit code' }), { target: { value: code } });
    expect((button(label) as HTMLButtonElement).disabled).toBe(disabled);
  });

  it('requests a code, signs in with it and reloads 1500 ms later', async () => {
    const reload = vi.fn();
    renderWithApp(LoginForm, { reload }, app);
    await toCodeStep();
    expect(screen.getByText('OTP code sent to your email!')).toBeTruthy();
    expect(sent('/request-login-email')).toEqual([{ email: 'nova@demo.test' }]);
    const timeout = vi.spyOn(globalThis, 'setTimeout');
    await fireEvent.input(screen.getByRole('textbox', { name: '7 digit code' }), { target: { value: '1234567' } });
    await fireEvent.click(button('Login'));
    await vi.waitFor(() => expect(screen.getByText('Welcome back!')).toBeTruthy());
    expect(sent('/attempt-otp')).toEqual([{ code: '1234567', email: 'nova@demo.test', token: 'token-1' }]);
    expect(app.connection.getSessionId()).toBe('fresh-session');
    const reloadTimer = timeout.mock.calls.find(([, delay]) => delay === 1500);
    expect(reload).not.toHaveBeenCalled();
    (reloadTimer![0] as () => void)();
    expect(reload).toHaveBeenCalledOnce();
    expect(sent('/track-analytic').map((event) => [event.action, event.component, event.data])).toEqual([
      ['form_submit', 'login_email_form', { step: 'email' }],
      ['login', 'login_email_form', { step: 'email_sent', success: true }],
      ['login', 'login_otp_form', { step: 'otp_verified', success: true }],
    ]);
  });

  it('shows a refused code, keeps what was typed and records the error', async () => {
    answers['/attempt-otp'] = () => new Response(null, { status: 401, statusText: 'Authentication Failed' });
    renderWithApp(LoginForm, { reload: vi.fn() }, app);
    await toCodeStep();
    await fireEvent.input(screen.getByRole('textbox', { name: '7 digit code' }), { target: { value: '7654321' } });
    await fireEvent.click(button('Login'));
    expect((await screen.findByRole('alert')).textContent).toBe('Authentication Failed');
    const field = screen.getByRole('textbox', { name: '7 digit code' }) as HTMLInputElement;
    expect(field.value).toBe('7654321');
    expect(field.classList.contains('valid')).toBe(false);
    expect(screen.queryByText('OTP code sent to your email!')).toBeNull();
    await fireEvent.input(field, { target: { value: '7654322' } });
    expect(field.classList.contains('valid')).toBe(true);
    await vi.waitFor(() =>
      expect(sent('/track-analytic').at(-1)).toMatchObject({ action: 'form_error', component: 'login_otp_form', data: { step: 'otp', error: 'Authentication Failed' } }),
    );
  });

  it('goes back keeping the e-mail and asks for a new token when going forward again', async () => {
    renderWithApp(LoginForm, {}, app);
    await toCodeStep();
    await fireEvent.input(screen.getByRole('textbox', { name: '7 digit code' }), { target: { value: '1234567' } });
    await fireEvent.click(button('← Back to Email'));
    expect((screen.getByRole('textbox') as HTMLInputElement).value).toBe('nova@demo.test');
    answers['/request-login-email'] = msgpack({ token: 'token-2' });
    await fireEvent.click(button('Send Login Code'));
    await screen.findByText('Enter the 7-digit code sent to:');
    expect((screen.getByRole('textbox', { name: '7 digit code' }) as HTMLInputElement).value).toBe('');
    await fireEvent.input(screen.getByRole('textbox', { name: '7 digit code' }), { target: { value: '1234567' } });
    await fireEvent.click(button('Login'));
    await vi.waitFor(() => expect(sent('/attempt-otp')[0]).toMatchObject({ token: 'token-2' }));
  });
});
