// Fixed-position layers (dialogs) must not sit inside an ancestor with a transform or a backdrop
// filter, which would become their frame: they move to the end of the page's body while shown.
import type { Attachment } from 'svelte/attachments';

export const portal: Attachment<HTMLElement> = (element) => {
  // moving an element out of the document and back drops the focus inside it: put it back
  const focused = document.activeElement;
  document.body.appendChild(element);
  if (focused instanceof HTMLElement && element.contains(focused)) focused.focus();
  return () => element.remove();
};
