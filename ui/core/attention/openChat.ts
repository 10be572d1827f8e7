// Which chat the user is looking at, read from the current path: a direct chat at
// "/messages/<id>" or a group chat at "/g/<slug>/chat/<id>".

const CHAT_PATTERNS = [/\/messages\/(\d+)/, /\/g\/[^/]+\/chat\/(\d+)/];

/** The chat ids the path names (none, or one per pattern that matches). */
export function chatIdsOnScreen(path: string): bigint[] {
  return CHAT_PATTERNS.flatMap((pattern) => {
    const digits = path.match(pattern)?.[1];
    return digits ? [BigInt(digits)] : [];
  });
}

export function isChatOnScreen(path: string, chatId: bigint): boolean {
  return chatIdsOnScreen(path).includes(chatId);
}

/** The path that opens a chat. */
export function chatPath(chatId: bigint): string {
  return `/messages/${chatId}`;
}
