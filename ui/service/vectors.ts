// Reading the shared vector file's tagged JSON (see tests/vectors/README.md) into profile values,
// and comparing decoded values exactly. Used by the codec's tests and the benchmark.

export type HexSpec = string | { hexPrefix: string; repeat: string; count: number; hexSuffix?: string };

export interface Vector {
  name: string;
  hex: HexSpec;
  value: unknown;
  direction: 'both' | 'encode' | 'decode';
}

export interface Failure {
  name: string;
  hex: string;
  error: 'truncated' | 'trailing' | 'extension' | 'key';
}

export function hexBytes(spec: HexSpec): Uint8Array {
  const text = typeof spec === 'string' ? spec : spec.hexPrefix + spec.repeat.repeat(spec.count) + (spec.hexSuffix ?? '');
  const out = new Uint8Array(text.length / 2);
  for (let i = 0; i < out.length; i++) out[i] = parseInt(text.slice(i * 2, i * 2 + 2), 16);
  return out;
}

export function toHex(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i++) s += bytes[i].toString(16).padStart(2, '0');
  return s;
}

const floats: Record<string, number> = { NaN: NaN, Infinity: Infinity, '-Infinity': -Infinity, '-0': -0 };

/** Turns a tagged JSON value into the in-memory value the profile encodes. */
export function fromTagged(v: unknown): unknown {
  if (v === null || typeof v !== 'object') return v;
  if (Array.isArray(v)) return v.map(fromTagged);
  const o = v as Record<string, unknown>;
  if ('$int64' in o) return BigInt(o.$int64 as string);
  if ('$uint64' in o) return BigInt(o.$uint64 as string);
  if ('$float' in o) return floats[o.$float as string];
  if ('$date' in o) return new Date(o.$date as number);
  if ('$invalidDate' in o) return new Date(NaN);
  if ('$absent' in o) return undefined;
  if ('$bin' in o) return hexBytes(o.$bin as string);
  if ('$binRepeat' in o) {
    const r = o.$binRepeat as { byte: string; count: number };
    return new Uint8Array(r.count).fill(parseInt(r.byte, 16));
  }
  if ('$str' in o) {
    const r = o.$str as { char: string; count: number };
    return r.char.repeat(r.count);
  }
  if ('$list' in o) {
    const r = o.$list as { item: unknown; count: number };
    const item = fromTagged(r.item);
    return Array.from({ length: r.count }, () => item);
  }
  if ('$map' in o) return new Map((o.$map as [unknown, unknown][]).map(([k, x]) => [fromTagged(k), fromTagged(x)]));
  const out: Record<string, unknown> = {};
  for (const key of Object.keys(o)) out[key] = fromTagged(o[key]);
  return out;
}

/** Returns null when `actual` equals `expected` exactly (kinds included), else where they differ. */
export function difference(actual: unknown, expected: unknown, path = '$'): string | null {
  if (typeof expected === 'number') {
    return typeof actual === 'number' && Object.is(actual, expected) ? null : `${path}: ${String(actual)} (${typeof actual}) != number ${expected}`;
  }
  if (typeof expected === 'bigint') {
    return typeof actual === 'bigint' && actual === expected ? null : `${path}: ${String(actual)} (${typeof actual}) != bigint ${expected}`;
  }
  if (expected === null || expected === undefined || typeof expected !== 'object') {
    return actual === expected ? null : `${path}: ${String(actual)} != ${String(expected)}`;
  }
  if (expected instanceof Date) {
    if (!(actual instanceof Date)) return `${path}: not a date`;
    return Object.is(actual.getTime(), expected.getTime()) ? null : `${path}: date ${actual.getTime()} != ${expected.getTime()}`;
  }
  if (expected instanceof Uint8Array) {
    if (!(actual instanceof Uint8Array)) return `${path}: not a byte string`;
    if (actual.length !== expected.length) return `${path}: ${actual.length} bytes != ${expected.length}`;
    for (let i = 0; i < actual.length; i++) if (actual[i] !== expected[i]) return `${path}[${i}] differs`;
    return null;
  }
  if (Array.isArray(expected)) {
    if (!Array.isArray(actual)) return `${path}: not a list`;
    if (actual.length !== expected.length) return `${path}: length ${actual.length} != ${expected.length}`;
    for (let i = 0; i < expected.length; i++) {
      const d = difference(actual[i], expected[i], `${path}[${i}]`);
      if (d) return d;
    }
    return null;
  }
  if (typeof actual !== 'object' || actual === null || Array.isArray(actual)) return `${path}: not a record`;
  const ak = Object.keys(actual);
  const ek = Object.keys(expected);
  if (ak.join('\u0000') !== ek.join('\u0000')) return `${path}: keys [${ak}] != [${ek}]`;
  for (const k of ek) {
    const d = difference((actual as Record<string, unknown>)[k], (expected as Record<string, unknown>)[k], `${path}.${k}`);
    if (d) return d;
  }
  return null;
}
