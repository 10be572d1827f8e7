// The short age of a moment, as in "45s", "3m", "5h", "2d", "3w", "4mo", "2y".

/**
 * Ages of 28 to 30 days, which are four weeks but not yet a whole 30.44-day month, count in
 * weeks ("4w"); a moment in the future (the other clock runs ahead) is "now".
 */
export function relativeAge(time: Date, now: Date): string {
  const elapsed = now.getTime() - time.getTime();
  if (elapsed < 0) return 'now';
  const seconds = Math.floor(elapsed / 1000);
  const minutes = Math.floor(seconds / 60);
  const hours = Math.floor(minutes / 60);
  const days = Math.floor(hours / 24);
  const weeks = Math.floor(days / 7);
  const months = Math.floor(days / 30.44);
  if (seconds < 60) return `${seconds}s`;
  if (minutes < 60) return `${minutes}m`;
  if (hours < 24) return `${hours}h`;
  if (days < 7) return `${days}d`;
  if (weeks < 4 || months < 1) return `${weeks}w`;
  if (months < 12) return `${months}mo`;
  return `${Math.floor(days / 365.25)}y`;
}
