// A chat's history comes in pages of this many messages, the newest page first.
export const PAGE_SIZE = 50;

/** The request for a page of a chat's history: the newest page, or the one before a message. */
export function chatPageRequest(chat: bigint, before?: bigint): { chat: bigint; before?: bigint; limit: number } {
  return before === undefined ? { chat, limit: PAGE_SIZE } : { chat, before, limit: PAGE_SIZE };
}
