// What makes a box modal: the focus moves into it and stays there (Tab and Shift+Tab wrap round),
// Escape closes it, and when it goes the focus returns to the element that had it before. Of
// several open boxes only the topmost answers.
import type { Attachment } from 'svelte/attachments';

const FOCUSABLE = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
  '[contenteditable="true"]',
].join(', ');

/** The open boxes, the topmost last. */
const stack: HTMLElement[] = [];

function wrapFocus(box: HTMLElement, event: KeyboardEvent): void {
  const items = Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE));
  const index = items.indexOf(document.activeElement as HTMLElement);
  const atEdge = event.shiftKey ? index <= 0 : index === -1 || index === items.length - 1;
  if (!atEdge) return; // the browser moves the focus within the box
  event.preventDefault();
  const next = event.shiftKey ? items.at(-1) : items[0];
  (next ?? box).focus();
}

/** Answers Escape and Tab for the box; content that handled Escape itself calls preventDefault. */
export function modalKeydown(box: HTMLElement, event: KeyboardEvent, close: () => void): void {
  if (stack.at(-1) !== box) return;
  if (event.key === 'Escape' && !event.defaultPrevented) {
    event.preventDefault();
    close();
  } else if (event.key === 'Tab') {
    wrapFocus(box, event);
  }
}

/**
 * Makes the element a modal box while it is in the document. The box handles keys that start
 * inside it through modalKeydown; keys from outside (the focus on the page's body, say) reach
 * the topmost box through the window.
 */
export function modal(close: () => void): Attachment<HTMLElement> {
  return (box) => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : undefined;
    stack.push(box);
    if (!box.contains(document.activeElement)) box.focus();
    const fromOutside = (event: KeyboardEvent) => {
      if (!box.contains(event.target as Node)) modalKeydown(box, event, close);
    };
    window.addEventListener('keydown', fromOutside);
    return () => {
      window.removeEventListener('keydown', fromOutside);
      stack.splice(stack.indexOf(box), 1);
      if (previous?.isConnected) previous.focus();
    };
  };
}
