import { describe, expect, it } from 'vitest';
import { markupToHtml } from './markup';

describe('markupToHtml', () => {
  it.each([
    ["Follow people on [/hot] and they'll show up here", 'Follow people on <a href="/hot">/hot</a> and they\'ll show up here'],
    ['## Rules', '<h2>Rules</h2>'],
    ['#Title', '<h1>Title</h1>'],
    ['a **b** and __c__', 'a <strong>b</strong> and <strong>c</strong>'],
    ['an *aside* and _another_', 'an <em>aside</em> and <em>another</em>'],
    ['see [the docs](https://example.com/x)', 'see <a href="https://example.com/x">the docs</a>'],
    ['![logo](/logo.png "KOVA")', '<img src="/logo.png" alt="logo" title="KOVA">'],
    ['use `kova://` links', 'use <span class="highlight">kova://</span> links'],
    ['+ first\n* second', '<ul><li>first</li></ul>\n<ul><li>second</li></ul>'],
    ['1 < 2 & <b>', '1 &lt; 2 &amp; &lt;b&gt;'],
  ])('%s', (markup, html) => {
    expect(markupToHtml(markup)).toBe(html);
  });
});
