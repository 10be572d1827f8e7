// What a post raises for others to handle: "echo" and "replyTo" with the post's id, "light" with
// an attachment's file id (window events), and "share" with the post and the element that had the
// focus. Nothing in the program handles echo, replyTo or light yet; sharing copies the post's
// address.
import type { Post } from '../service/records';

export interface PostEventDetails {
  echo: bigint;
  replyTo: bigint;
  light: bigint;
  share: { post: Post; focused: HTMLElement };
}

export function raisePostEvent<Name extends keyof PostEventDetails>(name: Name, detail: PostEventDetails[Name]): void {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}
