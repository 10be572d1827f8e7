import { fill } from './phrasebook';
import type { RenderedPhrasebook } from './phrasebookStore.svelte';

type CountTexts = Pick<RenderedPhrasebook, 'memberCountOne' | 'memberCountOther'>;

/** "1 member", "2,345 members": the count in the reader's number format and words. */
export function memberCount(count: bigint, locale: string, texts: CountTexts): string {
  const template = count === 1n ? texts.memberCountOne : texts.memberCountOther;
  return fill(template, { count: new Intl.NumberFormat(locale).format(count) });
}
