// A "kova://host/path" link names the path after its host; links without one are ignored.

export function pathOfDeepLink(link: string): string | undefined {
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return undefined;
  }
  return url.pathname && url.pathname !== '/' ? url.pathname : undefined;
}
