import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import FormDialogFixture from './FormDialogFixture.svelte';

function deferred() {
  let settle!: { resolve: () => void; reject: (error: unknown) => void };
  const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

function open(failureText?: (error: unknown) => string) {
  const pending = deferred();
  const onsubmit = vi.fn(() => pending.promise);
  const onclose = vi.fn();
  render(FormDialogFixture, { onsubmit, onclose, failureText });
  const form = screen.getByRole('dialog', { name: 'Rename' });
  return { pending, onsubmit, onclose, form, field: within(form).getByRole('textbox', { name: 'Name' }) };
}

const save = () => screen.getByRole('button', { name: /Save/ }) as HTMLButtonElement;

describe('FormDialog', () => {
  it.each([
    { typed: '', hint: 'note', submits: false },
    { typed: '   ', hint: 'invalid', submits: false },
    { typed: 'raids', hint: 'valid', submits: true },
  ])('with "$typed" the hint reads $hint and the form submits: $submits', async ({ typed, hint, submits }) => {
    const { onsubmit, field, form } = open();
    await fireEvent.input(field, { target: { value: typed } });
    expect(form.querySelector('.hint')!.classList.contains(hint)).toBe(true);
    expect(save().disabled).toBe(!submits);
    // Enter in the field submits the form even where the button is disabled
    await fireEvent.submit(field.closest('form')!);
    expect(onsubmit).toHaveBeenCalledTimes(submits ? 1 : 0);
  });

  it.each([
    {
      outcome: 'success',
      settle: (pending: ReturnType<typeof deferred>) => pending.resolve(),
      failureText: undefined,
      errorDialog: undefined,
    },
    {
      outcome: 'failure with a text',
      settle: (pending: ReturnType<typeof deferred>) => pending.reject(new Error('name taken')),
      failureText: (error: unknown) => (error as Error).message,
      errorDialog: 'name taken',
    },
    {
      outcome: 'failure told by the title alone',
      settle: (pending: ReturnType<typeof deferred>) => pending.reject(new Error('refused')),
      failureText: undefined,
      errorDialog: '',
    },
  ])('shows a spinner in the disabled button while submitting, then on $outcome', async ({ settle, failureText, errorDialog }) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { pending, onsubmit, field, form } = open(failureText);
    await fireEvent.input(field, { target: { value: 'raids' } });
    await fireEvent.click(save());

    expect(save().disabled).toBe(true);
    expect(within(save()).getByRole('status')).toBeTruthy();
    // a second press while the first runs sends nothing
    await fireEvent.submit(field.closest('form')!);
    expect(onsubmit).toHaveBeenCalledOnce();

    settle(pending);
    await vi.waitFor(() => expect(save().disabled).toBe(false));
    expect(within(save()).queryByRole('status')).toBeNull();
    const failure = screen.queryByRole('dialog', { name: 'Renaming failed' });
    if (errorDialog === undefined) {
      expect(failure).toBeNull();
      return;
    }
    expect(failure!.textContent).toContain(errorDialog);
    expect(errors).toHaveBeenCalled();
    // dismissing the error leaves the form with what was typed
    await fireEvent.click(within(failure!).getByRole('button', { name: 'Dismiss' }));
    expect(screen.queryByRole('dialog', { name: 'Renaming failed' })).toBeNull();
    expect(form.isConnected).toBe(true);
    expect((field as HTMLInputElement).value).toBe('raids');
    errors.mockRestore();
  });

  it.each([
    ['Escape', (target: HTMLElement) => fireEvent.keyDown(target, { key: 'Escape' })],
    ['the close button', (target: HTMLElement) => fireEvent.click(within(target.closest('[role="dialog"]') as HTMLElement).getByRole('button', { name: 'Close' }))],
  ])('%s closes the error dialog first, then the form', async (_, close) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { pending, onclose, field } = open();
    await fireEvent.input(field, { target: { value: 'raids' } });
    await fireEvent.click(save());
    pending.reject(new Error('refused'));
    const failure = await screen.findByRole('dialog', { name: 'Renaming failed' });

    await close(within(failure).getByRole('button', { name: 'Dismiss' }));
    expect(screen.queryByRole('dialog', { name: 'Renaming failed' })).toBeNull();
    expect(onclose).not.toHaveBeenCalled();

    await close(field);
    expect(onclose).toHaveBeenCalledOnce();
    vi.restoreAllMocks();
  });
});
