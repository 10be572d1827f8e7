// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { readFileSync } from 'node:fs';
import { decode, encode, MessagePackError } from './msgpack';
import { difference, fromTagged, hexBytes, toHex, type Failure, type Vector } from './vectors';

const file = JSON.parse(readFileSync(new URL('../../tests/vectors/msgpack.json', import.meta.url), 'utf8')) as {
  vectors: Vector[];
  failures: Failure[];
};

const hex = (s: string) => hexBytes(s);

describe('profile vectors', () => {
  const encoding = file.vectors.filter((v) => v.direction !== 'decode');
  const decoding = file.vectors.filter((v) => v.direction !== 'encode');

  it.each(encoding.map((v) => [v.name, v] as const))('encodes %s', (_name, v) => {
    const bytes = encode(fromTagged(v.value));
    const want = hexBytes(v.hex);
    expect(bytes.length).toBe(want.length);
    expect(toHex(bytes)).toBe(toHex(want));
  });

  it.each(decoding.map((v) => [v.name, v] as const))('decodes %s', (_name, v) => {
    const value = decode(hexBytes(v.hex));
    expect(difference(value, fromTagged(v.value))).toBeNull();
  });

  it.each(file.failures.map((f) => [f.name, f] as const))('fails to decode %s', (_name, f) => {
    let error: unknown;
    try {
      decode(hexBytes(f.hex));
    } catch (e) {
      error = e;
    }
    expect(error).toBeInstanceOf(MessagePackError);
    expect((error as MessagePackError).kind).toBe(f.error);
  });

  it('covers every size class', () => {
    const firstBytes = new Set(file.vectors.map((v) => toHex(hexBytes(v.hex).subarray(0, 1))));
    for (const b of ['c0', 'c2', 'c3', 'cc', 'cd', 'ce', 'cf', 'd0', 'd1', 'd2', 'd3', 'ca', 'cb', 'a0', 'd9', 'da', 'db',
      'c4', 'c5', 'c6', '90', 'dc', 'dd', '80', 'de', 'df', 'd4', 'd5', 'd6', 'd7', 'd8', 'c7']) {
      expect(firstBytes.has(b), b).toBe(true);
    }
  });
});

describe('profile edge cases', () => {
  it('writes the small fixed forms', () => {
    expect(toHex(encode({}))).toBe('de0000');
    expect(toHex(encode([]))).toBe('90');
    expect(toHex(encode(undefined))).toBe('d40000');
    expect(toHex(encode(1n))).toBe('d30000000000000001');
    expect(toHex(encode(1))).toBe('01');
  });

  it('encodes sets as lists, typed buffers as byte strings, and JSON forms', () => {
    expect(toHex(encode(new Set([1, 2])))).toBe('920102');
    expect(toHex(encode(new Uint16Array([1])))).toBe('c4020100');
    expect(toHex(encode(new Uint8Array([1, 2]).buffer))).toBe('c4020102');
    expect(toHex(encode(new DataView(new Uint8Array([9]).buffer)))).toBe('c40109');
    expect(toHex(encode(new URL('http://a/')))).toBe(toHex(encode('http://a/')));
    class Point {
      constructor(readonly x: number) {}
      toJSON() {
        return { x: this.x };
      }
    }
    expect(toHex(encode(new Point(3)))).toBe('de0001a17803');
  });

  it('fails with a range error for integers outside both 64-bit ranges', () => {
    for (const n of [2n ** 64n, -(2n ** 63n) - 1n, 10n ** 30n]) {
      let error: unknown;
      try {
        encode({ id: n });
      } catch (e) {
        error = e;
      }
      expect(error).toBeInstanceOf(MessagePackError);
      expect(error).toBeInstanceOf(RangeError);
      expect((error as MessagePackError).kind).toBe('range');
    }
  });

  it('fails for a record with more than 65535 properties and accepts 65535', () => {
    const big: Record<string, number> = {};
    for (let i = 0; i < 65535; i++) big['k' + i] = 0;
    const bytes = encode(big);
    expect(toHex(bytes.subarray(0, 3))).toBe('deffff');
    expect(Object.keys(decode(bytes.slice()) as object).length).toBe(65535);
    big.one_more = 0;
    expect(() => encode(big)).toThrowError(MessagePackError);
    expect(() => encode(big)).not.toThrowError(RangeError);
  });

  it('keeps nested absent values distinct from nil', () => {
    const value = decode(encode({ a: { b: undefined, c: null } }).slice()) as { a: Record<string, unknown> };
    expect('b' in value.a).toBe(true);
    expect(value.a.b).toBeUndefined();
    expect(value.a.c).toBeNull();
  });

  it('decodes integer keys to text and uint 64 2^63', () => {
    expect(decode(hex('8105a161'))).toEqual({ 5: 'a' });
    expect(decode(hex('cf8000000000000000'))).toBe(2n ** 63n);
  });

  it('fails on an empty body and two values', () => {
    expect(() => decode(new Uint8Array(0))).toThrowError(/Unexpected end/);
    expect(() => decode(hex('c0c0'))).toThrowError(/end of buffer not reached/);
  });

  it('round-trips typical records', () => {
    const message = {
      id: 1234567890123456789n,
      chat: 42n,
      author: 7n,
      content: '<p>héllo 👋</p>',
      attachments: [1n, 2n],
      created: new Date(1700000000123),
      updated: new Date(NaN),
    };
    const back = decode(encode(message).slice());
    expect(difference(back, message)).toBeNull();
  });

  it('accepts an ArrayBuffer', () => {
    expect(decode(hex('a161').buffer as ArrayBuffer)).toBe('a');
  });
});
