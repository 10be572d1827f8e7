import { describe, expect, it } from 'vitest';
import { formatBody } from './bodyFormat';

/** The links of the formatted body as [text, href, class]. */
function links(markup: string): [string, string, string][] {
  const template = document.createElement('template');
  template.innerHTML = formatBody(markup).html;
  return [...template.content.querySelectorAll('a')].map((a) => [a.textContent ?? '', a.getAttribute('href') ?? '', a.className]);
}

describe('formatBody', () => {
  it.each([
    ['a bare host with a dot', '<p>see kova.gg now</p>', [['kova.gg', 'https://kova.gg', '']]],
    ['scheme and port are hidden', '<p>at https://example.com:8080/path</p>', [['example.com/path', 'https://example.com:8080/path', '']]],
    ['sentence punctuation stays outside', '<p>go to example.com.</p>', [['example.com', 'https://example.com', '']]],
    ['a mention', '<p>hi @rune!</p>', [['@rune', '/u/rune', 'mention']]],
    ['a u/ mention', '<p>ask u/pixel</p>', [['u/pixel', '/u/pixel', 'mention']]],
    ['a group', '<p>join g/night_owls</p>', [['g/night_owls', '/g/night_owls', 'groupMention']]],
    ['a game', '<p>play p/orbix</p>', [['p/orbix', '/p/orbix', 'gameMention']]],
    ['a hashtag', '<p>#speedrun time</p>', [['#speedrun', '/tag/speedrun', 'hashtag']]],
    ["a colour mark's #rrggbb stays a colour", '<p><span style="color: #ff6b6b">coral</span></p>', []],
    ['an address inside a link is left alone', '<p><a href="https://a.example/x">a.example/x @me</a></p>', [['a.example/x @me', 'https://a.example/x', '']]],
    ["an e-mail address's @ is no mention", '<p>mail nova@demo.test</p>', []],
    ['code is left alone', '<p><code>#define x.y</code></p>', []],
    ['a number is no address', '<p>4:12 and 3.5 seconds</p>', []],
  ])('%s', (_name, markup, expected) => {
    expect(links(markup)).toEqual(expected);
  });

  it('opens web addresses outside the program and keeps in-app links in it', () => {
    const html = formatBody('<p>kova.gg @nova</p>').html;
    expect(html).toContain('target="_blank"');
    expect(html).toContain('rel="noopener noreferrer"');
    expect(html).toMatch(/<a href="\/u\/nova" class="mention">@nova<\/a>/);
  });

  it.each([
    ['<p>short</p>', true],
    [`<p>${'long '.repeat(20)}</p>`, false],
    ['<p><span style="color: #ff0000">99 letters</span></p>', true],
  ])('%s is brief: %s', (markup, brief) => expect(formatBody(markup).brief).toBe(brief));

  it.each([
    ['<img src=x onerror="alert(1)">hi'],
    ['<p onclick="alert(1)">x</p>'],
    ['<a href="javascript:alert(1)">x</a>'],
    ['<script>alert(1)</script>'],
    ['<p>&lt;img src=x onerror=alert(1)&gt; example.com</p>'],
  ])('keeps markup from others harmless: %s', (markup) => {
    const template = document.createElement('template');
    template.innerHTML = formatBody(markup).html;
    const all = [...template.content.querySelectorAll('*')];
    expect(all.some((el) => ['IMG', 'SCRIPT'].includes(el.nodeName))).toBe(false);
    expect(all.some((el) => [...el.attributes].some((a) => a.name.startsWith('on')))).toBe(false);
    expect(all.some((el) => (el.getAttribute('href') ?? '').startsWith('javascript'))).toBe(false);
  });
});
