// The small markup of phrasebook texts, turned into HTML construct by construct. Book texts are
// our own, but the text is escaped first so that only the constructs below produce elements.

const CONVERSIONS: [RegExp, string][] = [
  [/^(#{1,6}) ?(.*)$/gm, '<h$L>$2</h$L>'],
  [/(\*\*|__)(.+?)\1/g, '<strong>$2</strong>'],
  [/(\*|_)(.+?)\1/g, '<em>$2</em>'],
  [/!\[([^\]]*)\]\(([^\s)]+) "([^"]*)"\)/g, '<img src="$2" alt="$1" title="$3">'],
  [/\[([^\]]+)\]\(([^)]+)\)/g, '<a href="$2">$1</a>'],
  [/\[([^\]]+)\](?!\()/g, '<a href="$1">$1</a>'],
  [/`([^`]*)`/g, '<span class="highlight">$1</span>'],
  [/^[+*] ?(.*)$/gm, '<ul><li>$1</li></ul>'],
];

function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export function markupToHtml(markup: string): string {
  let html = escapeHtml(markup);
  for (const [pattern, replacement] of CONVERSIONS) {
    html = html.replace(pattern, (...groups: string[]) =>
      replacement.replace(/\$(\d|L)/g, (_, ref: string) => (ref === 'L' ? String(groups[1].length) : groups[Number(ref)])),
    );
  }
  return html;
}
