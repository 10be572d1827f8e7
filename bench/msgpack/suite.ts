// The timing loop, shared by the Node and the Chromium run. Codecs are interleaved round by round
// and each figure is the median of the rounds, because these machines are noisy.
import { chatMessage, hotPosts } from './cases';

export interface Codec {
  encode(value: unknown): Uint8Array;
  decode(bytes: Uint8Array): unknown;
}

const bigintToText = (_key: string, v: unknown) => (typeof v === 'bigint' ? v.toString() : v);
const utf8Out = new TextEncoder();
const utf8In = new TextDecoder();
/** JSON over UTF-8 bytes; 64-bit integers travel as decimal text (not revived on decoding). */
export const json: Codec = {
  encode: (value) => utf8Out.encode(JSON.stringify(value, bigintToText)),
  decode: (bytes) => JSON.parse(utf8In.decode(bytes)),
};

export interface Result {
  payload: string;
  codec: string;
  bytes: number;
  roundTripsPerSecond: number;
}

function roundTrips(codec: Codec, value: unknown, ms: number): number {
  let n = 0;
  const start = performance.now();
  let now = start;
  while (now - start < ms) {
    for (let i = 0; i < 20; i++) codec.decode(codec.encode(value));
    n += 20;
    now = performance.now();
  }
  return (n * 1000) / (now - start);
}

export function run(codecs: Record<string, Codec>, rounds = 7, roundMs = 300): Result[] {
  const payloads: Record<string, unknown> = { 'chat Message': chatMessage(), 'ListHotPosts page': hotPosts() };
  const results: Result[] = [];
  for (const [payload, value] of Object.entries(payloads)) {
    const samples: Record<string, number[]> = {};
    for (const name of Object.keys(codecs)) {
      roundTrips(codecs[name], value, roundMs); // warm-up
      samples[name] = [];
    }
    for (let r = 0; r < rounds; r++) {
      for (const name of Object.keys(codecs)) samples[name].push(roundTrips(codecs[name], value, roundMs));
    }
    for (const name of Object.keys(codecs)) {
      const sorted = samples[name].sort((a, b) => a - b);
      results.push({
        payload,
        codec: name,
        bytes: codecs[name].encode(value).length,
        roundTripsPerSecond: sorted[Math.floor(sorted.length / 2)],
      });
    }
  }
  return results;
}
