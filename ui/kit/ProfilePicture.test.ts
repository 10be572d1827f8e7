import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import smile from '../assets/smile.svg';
import ProfilePicture from './ProfilePicture.svelte';

const picture = () => screen.getByRole('img') as HTMLImageElement;

describe('ProfilePicture', () => {
  it.each([
    ['no address', undefined],
    ['an empty address', ''],
    ['a null address', null],
  ])('%s shows the smiling face', (_, src) => {
    render(ProfilePicture, { src, alt: 'nova' });
    expect(picture().getAttribute('src')).toBe(smile);
  });

  it('a picture that fails to load gives way to the smiling face; a new address is tried again', async () => {
    const { rerender } = render(ProfilePicture, { src: 'https://images.test/broken', alt: 'nova' });
    expect(picture().getAttribute('src')).toBe('https://images.test/broken');
    await fireEvent.error(picture());
    expect(picture().getAttribute('src')).toBe(smile);
    await rerender({ src: 'https://images.test/new' });
    expect(picture().getAttribute('src')).toBe('https://images.test/new');
  });
});
