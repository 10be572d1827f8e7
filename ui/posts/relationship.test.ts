import { describe, expect, it } from 'vitest';
import { enUS } from '../core/i18n/books/en-US';
import { relationItems, relationText } from './relationship';

describe('relationship menu', () => {
  it.each([
    [{ following: false, friendship: 'none' }, 'add', ['Follow', 'Add friend']],
    [{ following: true, friendship: 'none' }, 'followed', ['Invite to group', 'Add friend', 'Abandon']],
    [{ following: false, friendship: 'theyOffered' }, 'wants to be your friend', ['Follow', 'Accept friend request', 'Ignore friend request']],
    [{ following: false, friendship: 'youOffered' }, 'add', ['Follow', 'Recind friendship offer']],
    [{ following: true, friendship: 'befriended' }, 'friend', ['Invite to group', 'Invite to game', 'Abandon', 'Remove friend']],
  ] as const)('%o reads "%s"', (relation, text, labels) => {
    expect(enUS[relationText(relation)]).toBe(text);
    expect(relationItems(relation).map((item) => enUS[item.label])).toEqual(labels);
  });
});
