// The service's MessagePack profile: a thin configuration of msgpackr plus the two rules it
// cannot express by options: dates from 2^32 seconds on must use the 12-byte timestamp, and the
// input must be checked before msgpackr sees it, because msgpackr silently accepts its own private
// extensions, record definitions and the never-used byte 0xc1.
import { Packr, Unpackr, addExtension } from 'msgpackr';

/** What went wrong while decoding or encoding; the decoding kinds match tests/vectors/msgpack.json. */
export type MessagePackErrorKind = 'truncated' | 'trailing' | 'extension' | 'key' | 'utf8' | 'range' | 'size';

const PROFILE_ERROR = Symbol('MessagePackError');

export class MessagePackError extends Error {
  readonly kind: MessagePackErrorKind;
  readonly [PROFILE_ERROR] = true;
  constructor(kind: Exclude<MessagePackErrorKind, 'range'>, message: string) {
    super(message);
    this.name = 'MessagePackError';
    this.kind = kind;
  }

  /** Every failure of the profile, the range error included, is a MessagePackError. */
  static [Symbol.hasInstance](value: unknown): boolean {
    return typeof value === 'object' && value !== null && PROFILE_ERROR in value;
  }
}

/** An integer outside both 64-bit ranges: a RangeError, as its name says, of kind "range". */
export class MessagePackRangeError extends RangeError {
  readonly kind = 'range' as const;
  readonly [PROFILE_ERROR] = true;
  constructor(message: string) {
    super(message);
    this.name = 'RangeError';
  }
}

const options = {
  useRecords: false,
  mapsAsObjects: true,
  int64AsType: 'bigint',
  moreTypes: false,
  useTimestamp32: false,
  useFloat32: 0,
  largeBigIntToFloat: false,
  variableMapSize: false,
} as const;

const TIMESTAMP = 0xff; // extension type -1 as it appears on the wire
const TWO_32 = 0x100000000;

// Dates: timestamp 32 for whole seconds in [0, 2^32), timestamp 64 for other times after the
// epoch below 2^32 s, the invalid date as d4 ff ff, and timestamp 96 for everything else.
// Registered once for the module (msgpackr keeps extensions globally).
type Allocate = (size: number) => { target: Uint8Array; targetView: DataView; position: number };
addExtension({
  Class: Date,
  type: TIMESTAMP,
  pack: ((date: Date, allocateForWrite: Allocate) => {
    const ms = date.getTime();
    if (Number.isNaN(ms)) {
      const { target, position } = allocateForWrite(3);
      target[position] = 0xd4;
      target[position + 1] = TIMESTAMP;
      target[position + 2] = 0xff;
      return undefined;
    }
    const seconds = Math.floor(ms / 1000);
    const millis = ms - seconds * 1000;
    if (millis === 0 && seconds >= 0 && seconds < TWO_32) {
      const { target, targetView, position } = allocateForWrite(6);
      target[position] = 0xd6;
      target[position + 1] = TIMESTAMP;
      targetView.setUint32(position + 2, seconds);
    } else if (ms > 0 && seconds < TWO_32) {
      // upper 30 bits nanoseconds, lower 34 bits seconds (seconds < 2^32, so bits 32-33 are 0)
      const { target, targetView, position } = allocateForWrite(10);
      target[position] = 0xd7;
      target[position + 1] = TIMESTAMP;
      targetView.setUint32(position + 2, millis * 4000000);
      targetView.setUint32(position + 6, seconds);
    } else {
      const { target, targetView, position } = allocateForWrite(15);
      target[position] = 0xc7;
      target[position + 1] = 12;
      target[position + 2] = TIMESTAMP;
      targetView.setUint32(position + 3, millis * 1000000);
      targetView.setBigInt64(position + 7, BigInt(seconds));
    }
    return undefined;
  }) as unknown as (value: unknown) => Uint8Array,
  unpack: (data: Uint8Array) => new Date(timestampMillis(data)),
});

function timestampMillis(data: Uint8Array): number {
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  if (data.length === 4) return view.getUint32(0) * 1000;
  if (data.length === 8) {
    const high = view.getUint32(0);
    const nanos = high >>> 2;
    const seconds = (high & 3) * TWO_32 + view.getUint32(4);
    return seconds * 1000 + Math.floor(nanos / 1000000);
  }
  if (data.length === 12) {
    const nanos = view.getUint32(0);
    const seconds = view.getBigInt64(4);
    // beyond the range of dates `new Date` turns the result into the invalid date
    return Number(seconds) * 1000 + Math.floor(nanos / 1000000);
  }
  return NaN;
}

const packr = new Packr(options);
const unpackr = new Unpackr(options);

/**
 * Encodes one value. The result may be a view of the codec's working buffer: copy it before the
 * next encoding if it must outlive it.
 */
export function encode(value: unknown): Uint8Array {
  try {
    return packr.pack(value);
  } catch (error) {
    throw asEncodeError(error);
  }
}

function asEncodeError(error: unknown): unknown {
  if (!(error instanceof Error) || error instanceof MessagePackError) return error;
  if (/too large to fit/.test(error.message)) {
    return new MessagePackRangeError(error.message.replace(/, use .*$/s, ''));
  }
  if (/16-bit map size/.test(error.message)) {
    return new MessagePackError('size', 'A record with more than 65535 properties cannot be encoded');
  }
  return error;
}

/** Decodes exactly one value from the bytes; fails on truncated data, leftovers, unknown extensions and list or map keys. */
export function decode(bytes: Uint8Array | ArrayBuffer): unknown {
  const data = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  validate(data);
  return unpackr.unpack(data);
}

// ---- structural check of one complete value ----

const EMPTY = new Uint8Array(0);
let src: Uint8Array = EMPTY;
let end = 0;

function truncated(): MessagePackError {
  return new MessagePackError('truncated', 'Unexpected end of MessagePack data');
}

function unknownExtension(type: number): MessagePackError {
  const signed = type > 127 ? type - 256 : type;
  return new MessagePackError('extension', `Unknown extension type ${signed}`);
}

/** Throws unless `data` holds exactly one complete value of the profile. */
export function validate(data: Uint8Array): void {
  src = data;
  end = data.length;
  try {
    const position = skip(0, false);
    if (position !== end) {
      throw new MessagePackError('trailing', `Data read, but end of buffer not reached (${end - position} bytes left over)`);
    }
  } finally {
    src = EMPTY;
  }
}

function need(p: number, n: number): void {
  if (p + n > end) throw truncated();
}

function u16(p: number): number {
  return (src[p] << 8) | src[p + 1];
}

function u32(p: number): number {
  return src[p] * 0x1000000 + ((src[p + 1] << 16) | (src[p + 2] << 8) | src[p + 3]);
}

const strictText = new TextDecoder('utf-8', { fatal: true });

/** Checks the text at p..p+length is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF). */
function checkText(p: number, length: number): void {
  const stop = p + length;
  if (stop > end) throw truncated();
  let i = p;
  while (i < stop && src[i] < 0x80) i++;
  if (i === stop) return; // plain ASCII, the common case, needs no decoder
  try {
    strictText.decode(src.subarray(i, stop));
  } catch {
    throw new MessagePackError('utf8', 'Text is not well-formed UTF-8');
  }
}

function text(p: number, length: number): string {
  checkText(p, length);
  return strictText.decode(src.subarray(p, p + length));
}

/** Skips a text of `length` bytes at p after checking it. */
function skipText(p: number, length: number): number {
  checkText(p, length);
  return p + length;
}

/** The digits of an integer key, or undefined for a key of another type. */
function integerKey(p: number, t: number): string | undefined {
  if (t < 0x80) return String(t);
  if (t >= 0xe0) return String(t - 0x100);
  const view = new DataView(src.buffer, src.byteOffset + p + 1);
  switch (t) {
    case 0xcc:
      return String(view.getUint8(0));
    case 0xcd:
      return String(view.getUint16(0));
    case 0xce:
      return String(view.getUint32(0));
    case 0xcf:
      return String(view.getBigUint64(0));
    case 0xd0:
      return String(view.getInt8(0));
    case 0xd1:
      return String(view.getInt16(0));
    case 0xd2:
      return String(view.getInt32(0));
    case 0xd3:
      return String(view.getBigInt64(0));
    default:
      return undefined;
  }
}

/**
 * The property name a map key becomes once decoded into a record: a text stays itself, a number
 * becomes its digits (so 1 and "1" are the same property); anything else is its own bytes.
 */
function keyName(p: number, after: number): string {
  const t = src[p];
  if (t >= 0xa0 && t < 0xc0) return text(p + 1, t & 0x1f);
  if (t === 0xd9) return text(p + 2, src[p + 1]);
  if (t === 0xda) return text(p + 3, u16(p + 1));
  if (t === 0xdb) return text(p + 5, u32(p + 1));
  const integer = integerKey(p, t);
  if (integer !== undefined) return integer;
  return '\u0000' + Array.from(src.subarray(p, after)).join(',');
}

/** A cheap hash of a key's bytes: its length and four of its bytes; equal hashes are compared in full. */
function spanHash(bytes: Uint8Array, from: number, after: number): number {
  const length = after - from;
  if (length === 0) return 0;
  const second = length > 1 ? bytes[from + 1] : 0;
  return (length << 24) ^ (bytes[from] << 16) ^ (bytes[from + (length >> 1)] << 8) ^ bytes[after - 1] ^ (second << 4);
}

/** The hash of a key's property name (see keyName); a text key is hashed from its bytes without decoding. */
function keyHash(p: number, after: number): number {
  const t = src[p];
  if (t >= 0xa0 && t < 0xc0) return spanHash(src, p + 1, after);
  if (t === 0xd9) return spanHash(src, p + 2, after);
  if (t === 0xda) return spanHash(src, p + 3, after);
  if (t === 0xdb) return spanHash(src, p + 5, after);
  const name = new TextEncoder().encode(keyName(p, after));
  return spanHash(name, 0, name.length);
}

// the hashes and offsets of the keys of the maps being checked, nested maps above their parents
let keyHashes = new Int32Array(256);
let keyStarts = new Int32Array(256);
let keyTop = 0;

function pushKey(hash: number, start: number): void {
  if (keyTop === keyHashes.length) {
    const hashes = new Int32Array(keyTop * 2);
    const starts = new Int32Array(keyTop * 2);
    hashes.set(keyHashes);
    starts.set(keyStarts);
    keyHashes = hashes;
    keyStarts = starts;
  }
  keyHashes[keyTop] = hash;
  keyStarts[keyTop] = start;
  keyTop++;
}

function skipItems(p: number, count: number, map: boolean): number {
  // every element takes at least one byte, so a count beyond the data is truncated at once
  if ((map ? count * 2 : count) > end - p) throw truncated();
  if (!map) {
    for (let i = 0; i < count; i++) p = skip(p, false);
    return p;
  }
  if (count < 2) {
    if (count === 1) p = skip(skip(p, true), false);
    return p;
  }
  if (count > LARGE_MAP) return skipLargeMap(p, count);
  // a repeated key would silently keep one of its values: the property names must all differ
  const base = keyTop;
  try {
    for (let i = 0; i < count; i++) {
      const start = p;
      p = skip(p, true);
      const hash = keyHash(start, p) | 0;
      for (let j = base; j < keyTop; j++) {
        if (keyHashes[j] === hash) refuseRepeat(keyStarts[j], start, p);
      }
      pushKey(hash, start);
      p = skip(p, false);
    }
  } finally {
    keyTop = base;
  }
  return p;
}

// records have a few dozen keys at most; a larger map is checked by name, which stays linear
const LARGE_MAP = 32;

function skipLargeMap(p: number, count: number): number {
  const names = new Set<string>();
  for (let i = 0; i < count; i++) {
    const start = p;
    p = skip(p, true);
    const name = keyName(start, p);
    if (names.has(name)) throw new MessagePackError('key', `Invalid map: the key "${name}" appears twice`);
    names.add(name);
    p = skip(p, false);
  }
  return p;
}

/** Two keys with the same hash: the same property name is refused. */
function refuseRepeat(earlier: number, start: number, after: number): void {
  const name = keyName(start, after);
  if (keyName(earlier, skip(earlier, true)) !== name) return;
  throw new MessagePackError('key', `Invalid map: the key "${name}" appears twice`);
}

function keyError(kind: string): MessagePackError {
  return new MessagePackError('key', `Invalid map key: a ${kind} cannot be a record key`);
}

function ext(p: number, length: number): number {
  // p points at the type byte
  need(p, 1);
  const type = src[p];
  if (type !== 0 && type !== TIMESTAMP) throw unknownExtension(type);
  need(p + 1, length);
  return p + 1 + length;
}

function skip(p: number, isKey: boolean): number {
  if (p >= end) throw truncated();
  const t = src[p++];
  if (t < 0x80 || t >= 0xe0) return p; // fixints
  if (t < 0x90) {
    if (isKey) throw keyError('map');
    return skipItems(p, t & 0x0f, true);
  }
  if (t < 0xa0) {
    if (isKey) throw keyError('list');
    return skipItems(p, t & 0x0f, false);
  }
  if (t < 0xc0) return skipText(p, t & 0x1f);
  switch (t) {
    case 0xc0:
    case 0xc2:
    case 0xc3:
      return p;
    case 0xc1:
      throw new MessagePackError('extension', 'Unknown MessagePack token 0xc1');
    case 0xc4:
      need(p, 1);
      p += 1 + src[p];
      if (p > end) throw truncated();
      return p;
    case 0xc5:
      need(p, 2);
      p += 2 + u16(p);
      if (p > end) throw truncated();
      return p;
    case 0xc6:
      need(p, 4);
      p += 4 + u32(p);
      if (p > end) throw truncated();
      return p;
    case 0xd9:
      need(p, 1);
      return skipText(p + 1, src[p]);
    case 0xda:
      need(p, 2);
      return skipText(p + 2, u16(p));
    case 0xdb:
      need(p, 4);
      return skipText(p + 4, u32(p));
    case 0xc7:
      need(p, 1);
      return ext(p + 1, src[p]);
    case 0xc8:
      need(p, 2);
      return ext(p + 2, u16(p));
    case 0xc9:
      need(p, 4);
      return ext(p + 4, u32(p));
    case 0xca:
    case 0xce:
    case 0xd2:
      need(p, 4);
      return p + 4;
    case 0xcb:
    case 0xcf:
    case 0xd3:
      need(p, 8);
      return p + 8;
    case 0xcc:
    case 0xd0:
      need(p, 1);
      return p + 1;
    case 0xcd:
    case 0xd1:
      need(p, 2);
      return p + 2;
    case 0xd4:
      return ext(p, 1);
    case 0xd5:
      return ext(p, 2);
    case 0xd6:
      return ext(p, 4);
    case 0xd7:
      return ext(p, 8);
    case 0xd8:
      return ext(p, 16);
    case 0xdc:
      if (isKey) throw keyError('list');
      need(p, 2);
      return skipItems(p + 2, u16(p), false);
    case 0xdd:
      if (isKey) throw keyError('list');
      need(p, 4);
      return skipItems(p + 4, u32(p), false);
    case 0xde:
      if (isKey) throw keyError('map');
      need(p, 2);
      return skipItems(p + 2, u16(p), true);
    default: // 0xdf
      if (isKey) throw keyError('map');
      need(p, 4);
      return skipItems(p + 4, u32(p), true);
  }
}
