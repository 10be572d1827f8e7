import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import DialogFixture from './DialogFixture.svelte';
import { backdropOpacity, boxMotion, type DialogAnimation } from './dialogMotion';

async function openFirst(onclose = vi.fn()) {
  render(DialogFixture, { onclose });
  const opener = screen.getByRole('button', { name: 'Open' });
  opener.focus();
  await fireEvent.click(opener);
  return { opener, onclose, dialog: screen.getByRole('dialog', { name: 'First' }) };
}

const state = () => screen.getByRole('status').textContent;
const button = (name: string) => screen.getByRole('button', { name });

describe('Dialog', () => {
  it.each([
    ['the close button', () => fireEvent.click(button('Close'))],
    ['Escape', () => fireEvent.keyDown(screen.getByRole('textbox', { name: 'Name' }), { key: 'Escape' })],
    ['the backdrop', () => fireEvent.click(document.querySelector('.backdrop')!)],
  ])('%s closes it, tells the owner, and gives the focus back to the opener', async (_, close) => {
    const { opener, onclose } = await openFirst();
    expect(state()).toBe('first shown');
    await close();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(state()).toBe('first hidden');
    expect(onclose).toHaveBeenCalledOnce();
    expect(document.activeElement).toBe(opener);
  });

  it('clicks and other keys inside the box leave it open', async () => {
    const { dialog } = await openFirst();
    await fireEvent.click(screen.getByRole('textbox', { name: 'Name' }));
    await fireEvent.keyDown(screen.getByRole('textbox', { name: 'Name' }), { key: 'a' });
    await fireEvent.click(dialog);
    expect(state()).toBe('first shown');
  });

  it('takes the focus when it opens and keeps it inside: Tab and Shift+Tab wrap round', async () => {
    const { dialog } = await openFirst();
    expect(document.activeElement).toBe(dialog);
    await fireEvent.keyDown(dialog, { key: 'Tab' });
    expect(document.activeElement).toBe(button('Close'));
    await fireEvent.keyDown(button('Close'), { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(button('Open second'));
    await fireEvent.keyDown(button('Open second'), { key: 'Tab' });
    expect(document.activeElement).toBe(button('Close'));
  });

  it('keys pressed outside every box reach the topmost dialog only', async () => {
    const { dialog } = await openFirst();
    await fireEvent.click(button('Open second'));
    const second = screen.getByRole('dialog', { name: 'Second' });
    document.body.focus();
    await fireEvent.keyDown(document.body, { key: 'Tab' });
    expect(second.contains(document.activeElement)).toBe(true);
    await fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Second' })).toBeNull();
    expect(dialog.isConnected).toBe(true);
  });

  it('a dialog opened from a dialog closes alone on Escape and hands the focus back to its opener', async () => {
    const { dialog } = await openFirst();
    button('Open second').focus();
    await fireEvent.click(button('Open second'));
    const inner = button('Inner');
    inner.focus();
    await fireEvent.keyDown(inner, { key: 'Escape' });
    expect(screen.queryByRole('dialog', { name: 'Second' })).toBeNull();
    expect(dialog.isConnected).toBe(true);
    expect(document.activeElement).toBe(button('Open second'));
  });

  it('content that handles Escape itself keeps the dialog open', async () => {
    const { dialog } = await openFirst();
    const field = screen.getByRole('textbox', { name: 'Name' });
    field.addEventListener('keydown', (event) => event.preventDefault());
    await fireEvent.keyDown(field, { key: 'Escape' });
    expect(dialog.isConnected).toBe(true);
  });

  it('is drawn outside its owner, so no transformed ancestor can frame it', async () => {
    const { dialog } = await openFirst();
    expect(dialog.closest('.layer')!.parentElement).toBe(document.body);
  });
});

describe('dialog motion', () => {
  it.each<DialogAnimation>(['scale', 'zoom', 'slide-top', 'slide-bottom'])('%s comes to rest centred, full size, upright', (animation) => {
    const { transform, marginTop } = boxMotion(animation, 100);
    expect(marginTop).toBe('50vh');
    expect(transform.replace(/ (scale\(1\)|rotate\(0deg\))/g, '')).toBe('translateY(-50%)');
  });

  it('the backdrop shows only in the second half of its fade', () => {
    expect([0, 0.5, 0.75, 1].map(backdropOpacity)).toEqual([0, 0, 0.5, 1]);
  });
});
