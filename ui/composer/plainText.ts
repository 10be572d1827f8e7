// The text of editor markup without its markup, as the send button judges it. The markup is read
// by an inert template: nothing in it loads or runs.
const reader = document.createElement('template');

export function plainText(markup: string): string {
  reader.innerHTML = markup;
  const text = reader.content.textContent ?? '';
  reader.innerHTML = '';
  return text;
}

/** Markup whose text is only white space (spaces, empty paragraphs, line breaks) is blank. */
export function isBlank(markup: string): boolean {
  return plainText(markup).trim() === '';
}
