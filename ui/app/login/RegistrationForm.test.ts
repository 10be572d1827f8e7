import { fireEvent, screen } from '@testing-library/svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { AppContext } from '../../core/appContext';
import { renderWithApp, testApp } from '../../core/testContext';
import { decode, encode } from '../../service/msgpack';
import RegistrationForm from './RegistrationForm.svelte';

const routes: { path: string; body: Record<string, unknown> }[] = [];
let app: AppContext;

beforeEach(() => {
  routes.length = 0;
  app = testApp({
    fetch: async (input, init) => {
      const path = new URL(input).pathname;
      routes.push({ path, body: decode(init.body as Uint8Array) as Record<string, unknown> });
      if (path === '/request-registration-email') return new Response(new Uint8Array(encode({ token: 'reg-token' })), { status: 200 });
      return new Response(null, { status: 204 });
    },
  });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

const sendButton = () => screen.getByRole('button', { name: 'Send Registration Code' }) as HTMLButtonElement;
const field = (name: string) => document.querySelector(`input[name=${name}]`) as HTMLInputElement;

describe('RegistrationForm', () => {
  it('stays disabled until e-mail, user name and the terms box are all right', async () => {
    renderWithApp(RegistrationForm, {}, app);
    await fireEvent.input(field('email'), { target: { value: 'new@demo.test' } });
    await fireEvent.input(field('username'), { target: { value: 'newcomer' } });
    expect(screen.getByText('Cool username bro')).toBeTruthy();
    expect(sendButton().disabled).toBe(true);
    await fireEvent.click(field('agreed'));
    expect(sendButton().disabled).toBe(false);
    await fireEvent.input(field('username'), { target: { value: 'kovafan' } });
    expect(screen.getByText('Username should be 3 to 20 letters and numbers')).toBeTruthy();
    expect(sendButton().disabled).toBe(true);
  });

  it('sends only the e-mail for a code, then registers and reloads at once', async () => {
    const reload = vi.fn();
    renderWithApp(RegistrationForm, { reload }, app);
    await fireEvent.input(field('email'), { target: { value: 'new@demo.test' } });
    await fireEvent.input(field('username'), { target: { value: 'Newcomer' } });
    await fireEvent.click(field('agreed'));
    await fireEvent.click(sendButton());
    expect(await screen.findByText('Username: Newcomer')).toBeTruthy();
    expect(screen.getByText('Registration code sent to your email!')).toBeTruthy();
    await fireEvent.input(field('code'), { target: { value: '1234567' } });
    await fireEvent.click(screen.getByRole('button', { name: 'Complete Registration' }));
    await vi.waitFor(() => expect(reload).toHaveBeenCalledOnce());
    const bodies = Object.fromEntries(routes.filter((route) => route.path !== '/track-analytic').map((route) => [route.path, route.body]));
    expect(bodies).toEqual({
      '/request-registration-email': { email: 'new@demo.test' },
      '/submit-registration-otp': { code: '1234567', email: 'new@demo.test', username: 'Newcomer', token: 'reg-token', agreed: true },
    });
  });

  it('opens the terms from the link', async () => {
    renderWithApp(RegistrationForm, {}, app);
    await fireEvent.click(screen.getByRole('button', { name: 'Terms and Conditions' }));
    expect(screen.getByRole('dialog', { name: 'Terms of Service' }).textContent).toContain('No spam.');
  });
});
