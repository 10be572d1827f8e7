import { screen } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderWithApp } from '../core/testContext';
import type { EntityCache } from '../core/stores/storeContext.svelte';
import RichTextEditor from './RichTextEditor.svelte';
import { fakeService, press, type, viewOf, type FakeService } from './testEditor';

const alice = { id: 7n, username: 'alice', name: 'Alice Liddell', profilePicture: 'https://img.test/alice.png' };
const alina = { id: 8n, username: 'alina', name: 'Alina' };
const alfred = { id: 9n, username: 'alfred' };

let service: FakeService;
let oninput: ReturnType<typeof vi.fn<(markup: string) => void>>;
let onEnter: ReturnType<typeof vi.fn<() => void>>;

function mount(props: { value?: string } = {}) {
  renderWithApp(RichTextEditor, { oninput, onEnter, ...props }, service.app);
  return viewOf();
}

const markup = () => oninput.mock.calls.at(-1)?.[0];
const list = () => screen.queryByRole('listbox', { name: 'Suggestions' });
const options = () => screen.queryAllByRole('option');
const selected = () => options().find((option) => option.classList.contains('is-selected'))?.textContent?.trim();

/** Presses a key and lets the page update; returns whether something took the key. */
async function key(view: ReturnType<typeof viewOf>, name: string, modifiers: { shiftKey?: boolean; ctrlKey?: boolean } = {}) {
  const taken = press(view, name, modifiers);
  await tick();
  return taken;
}

/** Types, lets the key-press look run, and the search timer fire. */
async function typeAndSearch(view: ReturnType<typeof viewOf>, text: string) {
  type(view, text);
  await vi.advanceTimersByTimeAsync(500);
  await vi.waitFor(() => expect(screen.queryByRole('status', { name: 'Loading' })).toBeNull());
}

beforeEach(() => {
  vi.useFakeTimers();
  service = fakeService({ '/suggest-users': [alice, alina, alfred] });
  oninput = vi.fn();
  onEnter = vi.fn();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('RichTextEditor keys', () => {
  it('takes Enter for the owner without inserting anything, and makes a line break on Shift+Enter', () => {
    const view = mount();
    type(view, 'one');
    expect(press(view, 'Enter')).toBe(true);
    expect(onEnter).toHaveBeenCalledTimes(1);
    expect(markup()).toBe('<p>one</p>');
    press(view, 'Enter', { shiftKey: true });
    type(view, 'two');
    expect(markup()).toBe('<p>one<br>two</p>');
    expect(onEnter).toHaveBeenCalledTimes(1);
  });

  it('ignores Enter when the owner gives no handler', () => {
    renderWithApp(RichTextEditor, { oninput }, service.app);
    const view = viewOf();
    type(view, 'body');
    press(view, 'Enter');
    expect(markup()).toBe('<p>body</p>');
  });

  it('shows the placeholder as an attribute, marked empty only while there is nothing', () => {
    renderWithApp(RichTextEditor, { oninput }, service.app);
    const view = viewOf();
    expect(view.dom.getAttribute('data-placeholder')).toBe('Type something...');
    expect(view.dom.classList.contains('is-empty')).toBe(true);
    type(view, 'x');
    expect(view.dom.classList.contains('is-empty')).toBe(false);
  });

  it('keeps the formatting of its value, coloured text and coloured list items included', () => {
    const value = '<p><strong>bold</strong> <span style="color: #ff0000">red</span></p><ul><li style="color: #00ff00"><p>green</p></li></ul><p></p>';
    renderWithApp(RichTextEditor, { value, oninput }, service.app);
    type(viewOf(), '>');
    // the test document writes colours in its own notation
    expect(markup()).toMatch(/^<p><strong>&gt;bold<\/strong> <span style="color: [^"]+">red<\/span><\/p><ul><li style="color: [^"]+"><p>green<\/p><\/li><\/ul><p><\/p>$/);
  });

  it('undoes typing in one step after a pause and keeps quick typing together', async () => {
    const view = mount();
    type(view, 'ab');
    await vi.advanceTimersByTimeAsync(600);
    type(view, 'cd');
    press(view, 'z', { ctrlKey: true });
    expect(markup()).toBe('<p>ab</p>');
  });
});

describe('RichTextEditor suggestions', () => {
  it('waits for three characters, shows the loading list at once and asks 500 ms after the last key', async () => {
    const view = mount();
    type(view, 'hi @al');
    await vi.advanceTimersByTimeAsync(0);
    expect(list()).toBeNull();

    type(view, 'i');
    await vi.advanceTimersByTimeAsync(0);
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy();
    await vi.advanceTimersByTimeAsync(499);
    type(view, 'c');
    await vi.advanceTimersByTimeAsync(499);
    expect(service.asked).toEqual([]);

    await vi.advanceTimersByTimeAsync(1);
    expect(service.asked).toEqual([{ path: '/suggest-users', prefix: 'alic' }]);
    await vi.waitFor(() => expect(options()).toHaveLength(3));
    expect(options()[0].textContent).toContain('Alice Liddell');
    expect(options()[0].textContent).toContain('@alice');
    expect(options()[0].querySelector('img')?.getAttribute('src')).toBe(alice.profilePicture);
    // a record with neither name nor title shows its username
    expect(options()[2].textContent).toContain('alfred');
    expect(selected()).toContain('Alice Liddell');
  });

  it.each([
    ['@', '/suggest-users', [alice], 'users', 7n, '@alice '],
    ['u/', '/suggest-users', [alice], 'users', 7n, 'u/alice '],
    ['g/', '/suggest-groups', [{ id: 3n, slug: 'speedrun', name: 'Speedrunners' }], 'groups', 3n, 'g/speedrun '],
    ['p/', '/suggest-games', [{ id: 4, slug: 'orbix', title: 'ORBIX' }], 'games', 4, 'p/orbix '],
  ] as const)('picks after "%s": asks %s, caches the records and inserts the trigger, the field and a space', async (trigger, path, records, store, id, inserted) => {
    service.answers[path] = [...records];
    const view = mount();
    await typeAndSearch(view, `see ${trigger}spe`);
    expect(service.asked).toEqual([{ path, prefix: 'spe' }]);
    expect((service.app.cache[store] as EntityCache['users']).has(id as bigint)).toBe(true);
    expect(await key(view, 'Enter')).toBe(true);
    expect(onEnter).not.toHaveBeenCalled();
    expect(list()).toBeNull();
    expect(markup()).toBe(`<p>see ${inserted}</p>`);
  });

  it('moves the highlight with Up and Down, wrapping at both ends, and closes on Escape', async () => {
    const view = mount();
    await typeAndSearch(view, '@ali');
    await key(view, 'ArrowUp');
    expect(selected()).toContain('alfred');
    await key(view, 'ArrowDown');
    expect(selected()).toContain('Alice Liddell');
    await key(view, 'ArrowDown');
    await key(view, 'Enter');
    expect(markup()).toBe('<p>@alina </p>');

    await typeAndSearch(view, '@alf');
    expect(await key(view, 'Escape')).toBe(true);
    expect(list()).toBeNull();
    expect(onEnter).not.toHaveBeenCalled();
    await key(view, 'Enter');
    expect(onEnter).toHaveBeenCalledTimes(1);
  });

  it('picks a clicked item', async () => {
    const view = mount();
    await typeAndSearch(view, 'hey @ali');
    options()[1].click();
    await tick();
    expect(markup()).toBe('<p>hey @alina </p>');
    expect(list()).toBeNull();
  });

  it('places the list 5 px below the line of the trigger', async () => {
    const view = mount();
    type(view, 'x ');
    const coords = vi.spyOn(view, 'coordsAtPos').mockReturnValue({ left: 40, right: 40, top: 100, bottom: 118 });
    type(view, '@ali');
    await vi.advanceTimersByTimeAsync(0);
    expect(coords).toHaveBeenLastCalledWith(3);
    expect(list()?.style.left).toBe('40px');
    expect(list()?.style.top).toBe('123px');
  });

  it('closes the list when the document changes, and Enter goes back to the owner', async () => {
    const view = mount();
    await typeAndSearch(view, '@ali');
    view.dispatch(view.state.tr.delete(view.state.selection.from - 1, view.state.selection.from));
    await tick();
    expect(list()).toBeNull();
    await key(view, 'Enter');
    expect(onEnter).toHaveBeenCalledTimes(1);
  });

  it('closes on an empty answer and marks the mention incomplete; a failure is logged and closes too', async () => {
    service.answers['/suggest-users'] = [];
    const view = mount();
    await typeAndSearch(view, '@zed');
    expect(list()).toBeNull();
    await tick();
    expect(view.dom.querySelector('.mention-incomplete')?.textContent).toBe('@zed');

    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    service.answers['/suggest-groups'] = 503;
    type(view, ' g/spe');
    await vi.advanceTimersByTimeAsync(500);
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith('Error fetching group suggestions:', expect.any(Error)));
    expect(list()).toBeNull();
  });

  it('treats an answer that is not a list as a failure and drops records it cannot insert', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    service.answers['/suggest-users'] = [alice, { id: 10n }, { username: 'noid' }, alice];
    const view = mount();
    await typeAndSearch(view, '@ali');
    expect(options()).toHaveLength(1);

    await key(view, 'Escape');
    service.answers['/suggest-games'] = { games: [] };
    type(view, ' p/orb');
    await vi.advanceTimersByTimeAsync(500);
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith('Error fetching game suggestions:', expect.any(TypeError)));
  });

  it('caches an answer that comes after the document changed but opens no list with it', async () => {
    let answer!: (records: unknown[]) => void;
    service.answers['/suggest-users'] = () => new Promise((resolve) => (answer = resolve));
    const view = mount();
    type(view, '@ali');
    await vi.advanceTimersByTimeAsync(500);
    expect(service.asked).toHaveLength(1);
    type(view, 'x');
    await vi.advanceTimersByTimeAsync(0);
    answer([alice]);
    await vi.waitFor(() => expect(service.app.cache.users.has(7n)).toBe(true));
    await tick();
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy();
    expect(options()).toHaveLength(0);
  });
});

describe('RichTextEditor highlighting', () => {
  const marked = (view: ReturnType<typeof viewOf>) =>
    Array.from(view.dom.querySelectorAll<HTMLElement>('[spellcheck="false"]'), (span) => `${span.className}:${span.textContent}`);

  it.each([
    ['a known user', 'hi @alice and more', ['username:@alice']],
    ['an unknown user, cursor far away', 'hi @ghost and more', ['mention-incomplete:@ghost']],
    ['an unknown user, cursor right after it', 'hi @ghost', ['username:@ghost']],
    ['u/ mentions', 'u/alice then u/ghost later on', ['username:u/alice', 'mention-incomplete:u/ghost']],
    ['groups, games and hashtags', 'g/speed p/orbix #tag', ['username:g/speed', 'username:p/orbix', 'hashtag:#tag']],
    ['no trigger inside a word', 'mail@alice menu/x C#sharp', []],
  ])('%s', async (_case, text, expected) => {
    service.app.cache.users.set(alice.id, alice as never);
    const view = mount();
    type(view, text);
    await tick();
    expect(marked(view)).toEqual(expected);
  });

  it('marks the mention being typed while the list is open and keeps every mark out of the markup', async () => {
    service.app.cache.users.set(alice.id, alice as never);
    const view = mount();
    type(view, '#go @alice @ali');
    await vi.advanceTimersByTimeAsync(0);
    await tick();
    expect(marked(view)).toContain('mention-in-progress:@ali');
    expect(markup()).toBe('<p>#go @alice @ali</p>');
    expect(markup()).not.toMatch(/class|spellcheck/);
  });

  it('marks a mention complete once the cache learns its user', async () => {
    const view = mount();
    type(view, '@alice is here');
    await tick();
    expect(marked(view)).toEqual(['mention-incomplete:@alice']);
    service.app.cache.users.set(alice.id, alice as never);
    await tick();
    expect(marked(view)).toEqual(['username:@alice']);
  });
});
