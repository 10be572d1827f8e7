import { fireEvent, render } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { KovaHost } from '../core/adapter/kovaHost';
import RichText from './RichText.svelte';

const shown = (html: string) => render(RichText, { html }).container.querySelector('.rich-text')!.innerHTML;

afterEach(() => {
  delete window.__KOVA__;
  vi.restoreAllMocks();
});

describe('RichText keeps what the composer writes', () => {
  it('formatting, lists, code, quotes, headings, rules, links and colours', () => {
    const composed =
      '<p><strong>b</strong> <em>i</em> <u>u</u> <s>s</s> <code>c</code><br>next</p><pre><code>x &lt; y</code></pre>' +
      '<blockquote><p>q</p></blockquote><h2>h</h2><ul><li><p>a</p></li></ul><ol start="3"><li style="color: #958DF1">b</li></ol><hr>' +
      '<p><a target="_blank" rel="noopener noreferrer nofollow" href="https://example.com/x?y=1">link</a> ' +
      '<span style="color: rgb(149, 141, 241);">c</span></p>';
    expect(shown(composed)).toBe(
      composed
        .replace('target="_blank" rel="noopener noreferrer nofollow" href="https://example.com/x?y=1"', 'href="https://example.com/x?y=1" target="_blank" rel="noopener noreferrer"')
        .replace('241);"', '241)"'),
    );
  });
});

describe('RichText renders hostile markup inert', () => {
  it.each([
    ['a script element', '<script>window.hacked = 1</script><p>hi</p>', '<p>hi</p>'],
    ['event-handler attributes', '<p onclick="alert(1)" onmouseover="x()">hi</p>', '<p>hi</p>'],
    ['a picture with an error handler', '<img src=x onerror=alert(1)>pic', 'pic'],
    ['a javascript: link', '<a href="javascript:alert(1)">go</a>', '<a>go</a>'],
    ['a javascript: link in disguise', '<a href=" JaVa&#x09;ScRiPt:alert(1)">go</a>', '<a>go</a>'],
    ['a data: link', '<a href="data:text/html;base64,PHNjcmlwdD4=">go</a>', '<a>go</a>'],
    ['a link into the page itself', '<a href="/u/alice">alice</a>', '<a>alice</a>'],
    ['a link with a handler, a target and a class', '<a href="HTTPS://example.com" onclick="x()" target="_self" class="x">ok</a>', '<a href="HTTPS://example.com" target="_blank" rel="noopener noreferrer">ok</a>'],
    ['vector graphics', '<svg onload="alert(1)"><script>alert(1)</script><a xlink:href="javascript:alert(1)">x</a></svg>', ''],
    ['a style element', '<style>body{display:none}</style><p>text</p>', '<p>text</p>'],
    ['styles beside the colour', '<span style="color: red; background: url(javascript:alert(1)); position: fixed">c</span>', '<span style="color: red">c</span>'],
    ['a colour that is not one', '<span style="color: expression(alert(1))">c</span>', '<span>c</span>'],
    ['a style without a colour', '<span style="background-image: url(https://evil.test/x)">c</span>', '<span>c</span>'],
    ['a style where the composer puts none', '<p style="color: red">p</p>', '<p>p</p>'],
    ['nested forms', '<form action="https://evil.test"><form><input name="password"><button formaction="https://evil.test">Log in</button></form></form>', 'Log in'],
    ['frames', '<iframe src="https://evil.test"></iframe><iframe srcdoc="<script>alert(1)</script>"></iframe>', ''],
    ['a parser confusion', '<math><mtext><table><mglyph><style><img src=x onerror=alert(1)></style></mglyph></table></mtext></math>', ''],
    ['embedded objects and page-wide elements', '<object data="x.swf"></object><embed src="x"><base href="https://evil.test/"><meta http-equiv="refresh" content="0;url=https://evil.test"><link rel="stylesheet" href="https://evil.test/x.css">', ''],
    ['ids, data and other attributes', '<p data-x="1" aria-label="y" title="z" id="w">p</p>', '<p>p</p>'],
    ['a list start that is not a number', '<ol start="1;x" type="a"><li>y</li></ol>', '<ol><li>y</li></ol>'],
  ])('%s', (_, html, expected) => {
    expect(shown(html)).toBe(expected);
  });
});

describe('RichText links', () => {
  const link = (onopenlink?: (url: string) => void) =>
    render(RichText, { html: '<p>see <a href="https://example.com/a"><strong>this</strong></a></p>', onopenlink }).container.querySelector('strong')!;

  it('a click on a link goes to the owner, never to the page', async () => {
    const onopenlink = vi.fn();
    const target = link(onopenlink);
    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    await fireEvent(target, click);
    expect(onopenlink).toHaveBeenCalledWith('https://example.com/a');
    expect(click.defaultPrevented).toBe(true);
  });

  it("a click the desktop program's own link opener took is left to it", async () => {
    const onopenlink = vi.fn();
    const target = link(onopenlink);
    target.ownerDocument.addEventListener('click', (event) => event.preventDefault(), { capture: true, once: true });
    await fireEvent.click(target);
    expect(onopenlink).not.toHaveBeenCalled();
  });

  it('by default the desktop program opens it; a failure is logged', async () => {
    const invoke = vi.fn().mockRejectedValue(new Error('no handler'));
    window.__KOVA__ = { invoke } as unknown as KovaHost;
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await fireEvent.click(link());
    expect(invoke).toHaveBeenCalledWith('plugin:opener|open_url', { url: 'https://example.com/a' });
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith('Failed to open link:', expect.any(Error)));
  });

  it('in a plain browser it opens in a new tab', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await fireEvent.click(link());
    expect(open).toHaveBeenCalledWith('https://example.com/a', '_blank', 'noopener');
  });
});
