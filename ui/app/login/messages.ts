/** The text a failed request shows in a form's error line. */
export function failureMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export const SESSION_COOKIE_DAYS = 365;
