import { describe, expect, it } from 'vitest';
import { inAppText, overlayText } from './toastText';

const long = 'a'.repeat(150);

describe('toast texts', () => {
  it.each([
    ['markup loses its tags but keeps the text', '<p>Hi <b>there</b> <img src=x onerror=alert(1)>!</p>', 'Hi there !', 'Hi there !'],
    ['a lone "<" is kept', 'a < b', 'a < b', 'a < b'],
    ['150 characters', long, 'a'.repeat(100), 'a'.repeat(80) + '...'],
    ['exactly 80 characters stay whole in the window', 'b'.repeat(80), 'b'.repeat(80), 'b'.repeat(80)],
    ['surrounding white space', '  hi  ', '  hi  ', 'hi'],
    ['emoji are never split', '😀'.repeat(120), '😀'.repeat(100), '😀'.repeat(80) + '...'],
  ])('%s', (_, content, overlay, inApp) => {
    expect(overlayText(content)).toBe(overlay);
    expect(inAppText(content)).toBe(inApp);
  });

  it('tags are removed before the cut, so markup does not eat the length', () => {
    expect(overlayText(`<span style="color:red">${long}</span>`)).toBe('a'.repeat(100));
  });
});
