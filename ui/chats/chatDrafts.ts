// What the user was writing in each chat, kept while the program runs: switching chats and back
// finds the unsent text and the reply target where they were left.
export interface ChatDraft {
  markup: string;
  replyTo?: bigint;
}

const draftsByApp = new WeakMap<object, Map<bigint, ChatDraft>>();

/** The drafts of one running app (one signed-in page). */
export function draftsOf(app: object): Map<bigint, ChatDraft> {
  let drafts = draftsByApp.get(app);
  if (!drafts) {
    drafts = new Map();
    draftsByApp.set(app, drafts);
  }
  return drafts;
}
