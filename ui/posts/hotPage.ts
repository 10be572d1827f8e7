// Hot lists the year's hottest posts, a page at a time.

/** The request for one page of Hot. */
export function hotPageRequest(page: number): { page: number; range: 'year' } {
  return { page, range: 'year' };
}
