// Writes msgpack.json: the shared MessagePack profile vectors.
// The hex here is assembled by hand from the profile's format rules, independently of any
// codec, so both the TypeScript and the C++ codec are checked against the same bytes.
// Run: node tests/vectors/build-msgpack.mjs   (rewrites tests/vectors/msgpack.json)
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const be = (n, width) => {
  const b = Buffer.alloc(width);
  let v = BigInt.asUintN(width * 8, BigInt(n));
  for (let i = width - 1; i >= 0; i--) {
    b[i] = Number(v & 0xffn);
    v >>= 8n;
  }
  return b.toString('hex');
};
const f64 = (x) => {
  const b = Buffer.alloc(8);
  b.writeDoubleBE(x);
  return 'cb' + b.toString('hex');
};
const utf8 = (s) => Buffer.from(s, 'utf8').toString('hex');
const str = (s) => {
  const n = Buffer.byteLength(s);
  const head = n < 32 ? (0xa0 | n).toString(16) : n < 256 ? 'd9' + be(n, 1) : n < 65536 ? 'da' + be(n, 2) : 'db' + be(n, 4);
  return head + utf8(s);
};
const i64 = (n) => 'd3' + be(n, 8);
const u64 = (n) => 'cf' + be(n, 8);
const rec = (entries) => 'de' + be(entries.length, 2) + entries.map(([k, v]) => str(k) + v).join('');

const vectors = [];
const failures = [];
const both = (name, h, value) => vectors.push({ name, hex: h, value, direction: 'both' });
const enc = (name, h, value) => vectors.push({ name, hex: h, value, direction: 'encode' });
const dec = (name, h, value) => vectors.push({ name, hex: h, value, direction: 'decode' });
const fail = (name, h, error) => failures.push({ name, hex: h, error });

// nil and booleans
both('nil', 'c0', null);
both('false', 'c2', false);
both('true', 'c3', true);

// numbers: every size class and its boundaries
both('number 0', '00', 0);
both('number 1', '01', 1);
both('number 127 (last positive fixint)', '7f', 127);
both('number 128 (first uint 8)', 'cc80', 128);
both('number 255 (last uint 8)', 'ccff', 255);
both('number 256 (first uint 16)', 'cd0100', 256);
both('number 65535 (last uint 16)', 'cdffff', 65535);
both('number 65536 (first uint 32)', 'ce00010000', 65536);
both('number 4294967295 (last uint 32)', 'ceffffffff', 4294967295);
both('number 4294967296 (float 64)', f64(4294967296), 4294967296);
both('number -1 (negative fixint)', 'ff', -1);
both('number -32 (last negative fixint)', 'e0', -32);
both('number -33 (first int 8)', 'd0df', -33);
both('number -128 (last int 8)', 'd080', -128);
both('number -129 (first int 16)', 'd1ff7f', -129);
both('number -32768 (last int 16)', 'd18000', -32768);
both('number -32769 (first int 32)', 'd2ffff7fff', -32769);
both('number -2147483648 (last int 32)', 'd280000000', -2147483648);
both('number -2147483649 (float 64)', f64(-2147483649), -2147483649);
both('number 0.5', f64(0.5), 0.5);
both('number -1.5', f64(-1.5), -1.5);
both('number 1.1', f64(1.1), 1.1);
both('number 2^53 (float 64)', f64(2 ** 53), 2 ** 53);
both('number 1e300', f64(1e300), 1e300);
both('number NaN', 'cb7ff8000000000000', { $float: 'NaN' });
both('number Infinity', 'cb7ff0000000000000', { $float: 'Infinity' });
both('number -Infinity', 'cbfff0000000000000', { $float: '-Infinity' });
enc('number -0 is the whole number 0', '00', { $float: '-0' });
dec('float 64 -0', 'cb8000000000000000', { $float: '-0' });
dec('float 64 1.0 decodes to the number 1', f64(1), 1);
dec('uint 8 holding 5', 'cc05', 5);
dec('uint 16 holding 5', 'cd0005', 5);
dec('uint 32 holding 5', 'ce00000005', 5);
dec('int 8 holding 5', 'd005', 5);
dec('int 8 holding -5', 'd0fb', -5);
dec('int 16 holding -5', 'd1fffb', -5);
dec('int 32 holding -5', 'd2fffffffb', -5);
dec('int 32 holding 2147483647', 'd27fffffff', 2147483647);
dec('float 32 1.5', 'ca3fc00000', 1.5);
dec('float 32 NaN', 'ca7fc00000', { $float: 'NaN' });
dec('float 32 -Infinity', 'caff800000', { $float: '-Infinity' });

// 64-bit integers: always int 64, uint 64 only above 2^63-1
both('int64 0', i64(0), { $int64: '0' });
both('int64 1', i64(1), { $int64: '1' });
both('int64 5 (nine bytes)', i64(5), { $int64: '5' });
both('int64 -1', i64(-1), { $int64: '-1' });
both('int64 127', i64(127), { $int64: '127' });
both('int64 2^31', i64(2 ** 31), { $int64: '2147483648' });
both('int64 -2^32', i64(-(2 ** 32)), { $int64: '-4294967296' });
both('int64 2^53+1', i64(9007199254740993n), { $int64: '9007199254740993' });
both('int64 snowflake id', i64(1234567890123456789n), { $int64: '1234567890123456789' });
both('int64 2^63-1', i64(2n ** 63n - 1n), { $int64: '9223372036854775807' });
both('int64 -2^63', i64(-(2n ** 63n)), { $int64: '-9223372036854775808' });
both('uint64 2^63', u64(2n ** 63n), { $uint64: '9223372036854775808' });
both('uint64 2^64-1', u64(2n ** 64n - 1n), { $uint64: '18446744073709551615' });
dec('uint 64 holding 5 is a 64-bit integer', u64(5), { $int64: '5' });
dec('uint 64 holding 2^63-1', u64(2n ** 63n - 1n), { $int64: '9223372036854775807' });

// text: byte counts decide the class
both('text empty', 'a0', '');
both('text "a"', str('a'), 'a');
both('text "hello"', str('hello'), 'hello');
both('text 2-byte UTF-8', str('é'), 'é');
both('text 3-byte UTF-8', str('€'), '€');
both('text 4-byte UTF-8', str('😀'), '😀');
both('text 31 bytes (last fixstr)', str('a'.repeat(31)), 'a'.repeat(31));
both('text 32 bytes (first str 8)', str('a'.repeat(32)), 'a'.repeat(32));
both('text 16 two-byte characters = 32 bytes (str 8)', str('é'.repeat(16)), 'é'.repeat(16));
both('text 255 bytes (last str 8)', str('a'.repeat(255)), 'a'.repeat(255));
both('text 256 bytes (first str 16)', { hexPrefix: 'da0100', repeat: '61', count: 256 }, { $str: { char: 'a', count: 256 } });
both('text 128 two-byte characters = 256 bytes (str 16)', { hexPrefix: 'da0100', repeat: 'c3a9', count: 128 }, { $str: { char: 'é', count: 128 } });
both('text 65535 bytes (last str 16)', { hexPrefix: 'daffff', repeat: '61', count: 65535 }, { $str: { char: 'a', count: 65535 } });
both('text 65536 bytes (first str 32)', { hexPrefix: 'db00010000', repeat: '61', count: 65536 }, { $str: { char: 'a', count: 65536 } });
dec('str 8 holding "a"', 'd90161', 'a');
dec('str 16 holding "a"', 'da000161', 'a');
dec('str 32 holding "a"', 'db0000000161', 'a');

// byte strings
both('bin empty', 'c400', { $bin: '' });
both('bin 1 byte', 'c40101', { $bin: '01' });
both('bin 3 bytes', 'c403000102', { $bin: '000102' });
both('bin 255 bytes (last bin 8)', { hexPrefix: 'c4ff', repeat: '00', count: 255 }, { $binRepeat: { byte: '00', count: 255 } });
both('bin 256 bytes (first bin 16)', { hexPrefix: 'c50100', repeat: 'ab', count: 256 }, { $binRepeat: { byte: 'ab', count: 256 } });
both('bin 65535 bytes (last bin 16)', { hexPrefix: 'c5ffff', repeat: '00', count: 65535 }, { $binRepeat: { byte: '00', count: 65535 } });
both('bin 65536 bytes (first bin 32)', { hexPrefix: 'c600010000', repeat: '00', count: 65536 }, { $binRepeat: { byte: '00', count: 65536 } });
dec('bin 16 holding one byte', 'c50001ff', { $bin: 'ff' });
dec('bin 32 holding one byte', 'c600000001ff', { $bin: 'ff' });

// lists
both('list empty', '90', []);
both('list [1]', '9101', [1]);
both('list mixed', '93c0c3a161', [null, true, 'a']);
both('list nested', '929190' + i64(7), [[[]], { $int64: '7' }]);
both('list 15 items (last fixarray)', '9f' + '01'.repeat(15), Array(15).fill(1));
both('list 16 items (first array 16)', 'dc0010' + '01'.repeat(16), Array(16).fill(1));
both('list 65535 items (last array 16)', { hexPrefix: 'dcffff', repeat: 'c0', count: 65535 }, { $list: { item: null, count: 65535 } });
both('list 65536 items (first array 32)', { hexPrefix: 'dd00010000', repeat: 'c0', count: 65536 }, { $list: { item: null, count: 65536 } });
dec('array 16 empty', 'dc0000', []);
dec('array 32 empty', 'dd00000000', []);
dec('array 16 holding [1]', 'dc000101', [1]);

// records: always map 16
both('record empty', 'de0000', {});
both('record one entry', rec([['a', '01']]), { a: 1 });
both('record keeps insertion order', rec([['b', '01'], ['a', '02']]), { b: 1, a: 2 });
both('record nested', rec([['a', rec([['b', '92' + '01' + i64(2)]])]]), { a: { b: [1, { $int64: '2' }] } });
both('record with nil', rec([['x', 'c0']]), { x: null });
const letters = 'abcdefghijklmnop';
const r15 = {}; const r15e = [];
for (let i = 0; i < 15; i++) { r15[letters[i]] = i; r15e.push([letters[i], be(i, 1)]); }
both('record 15 entries (map 16)', rec(r15e), r15);
const r16 = {}; const r16e = [];
for (let i = 0; i < 16; i++) { r16[letters[i]] = i; r16e.push([letters[i], be(i, 1)]); }
both('record 16 entries (map 16)', rec(r16e), r16);
both('record chat message', rec([
  ['id', i64(1234567890123456789n)], ['chat', i64(42)], ['author', i64(7)], ['content', str('hi')],
  ['attachments', '90'], ['created', 'd6ff' + be(1700000000, 4)],
]), {
  id: { $int64: '1234567890123456789' }, chat: { $int64: '42' }, author: { $int64: '7' }, content: 'hi',
  attachments: [], created: { $date: 1700000000000 },
});
dec('fixmap empty', '80', {});
dec('fixmap one entry', '81a16101', { a: 1 });
dec('map 32 empty', 'df00000000', {});
dec('map 32 one entry', 'df00000001a16101', { a: 1 });

// maps with keys of any kind: fixmap / map 16 / map 32 by size
enc('map empty', '80', { $map: [] });
enc('map number key', '8101a161', { $map: [[1, 'a']] });
enc('map int64 key', '81' + i64(5) + 'a178', { $map: [[{ $int64: '5' }, 'x']] });
enc('map boolean and nil keys', '82c301c002', { $map: [[true, 1], [null, 2]] });
const m15 = []; let m15h = '8f';
for (let i = 0; i < 15; i++) { m15.push([i, i]); m15h += be(i, 1) + be(i, 1); }
enc('map 15 entries (last fixmap)', m15h, { $map: m15 });
const m16 = []; let m16h = 'de0010';
for (let i = 0; i < 16; i++) { m16.push([i, i]); m16h += be(i, 1) + be(i, 1); }
enc('map 16 entries (first map 16)', m16h, { $map: m16 });

// key coercion on decoding
dec('key number 5', '8105a161', { 5: 'a' });
dec('key number -1', '81ffa161', { '-1': 'a' });
dec('key number 1.5', '81' + f64(1.5) + 'a161', { '1.5': 'a' });
dec('key true', '81c3a161', { true: 'a' });
dec('key false', '81c2a161', { false: 'a' });
dec('key nil', '81c0a161', { null: 'a' });
dec('key int64 5', '81' + i64(5) + 'a161', { 5: 'a' });
dec('key uint64 2^64-1', '81' + u64(2n ** 64n - 1n) + 'a161', { '18446744073709551615': 'a' });
dec('key __proto__ is stored as __proto_', '81' + str('__proto__') + '01', { __proto_: 1 });

// dates
both('date epoch (timestamp 32)', 'd6ff00000000', { $date: 0 });
both('date 1970-01-01T00:00:01.000Z (timestamp 32)', 'd6ff00000001', { $date: 1000 });
both('date 2023-11-14T22:13:20.000Z (timestamp 32)', 'd6ff' + be(1700000000, 4), { $date: 1700000000000 });
both('date 2^32-1 seconds (last timestamp 32)', 'd6ffffffffff', { $date: (2 ** 32 - 1) * 1000 });
const ts64 = (ms) => {
  const s = Math.floor(ms / 1000);
  const ns = (ms - s * 1000) * 1000000;
  return 'd7ff' + be((BigInt(ns) << 34n) | BigInt(s), 8);
};
both('date 1970-01-01T00:00:01.500Z (timestamp 64)', ts64(1500), { $date: 1500 });
both('date 1 ms after the epoch (timestamp 64, seconds 0)', ts64(1), { $date: 1 });
both('date with milliseconds 2023-11-14T22:13:20.123Z', ts64(1700000000123), { $date: 1700000000123 });
both('date 2^32-1 seconds + 999 ms (last timestamp 64)', ts64((2 ** 32 - 1) * 1000 + 999), { $date: (2 ** 32 - 1) * 1000 + 999 });
const ts96 = (ms) => {
  const s = Math.floor(ms / 1000);
  const ns = (ms - s * 1000) * 1000000;
  return 'c70cff' + be(ns, 4) + be(s, 8);
};
both('date 2^32 seconds (timestamp 96)', ts96(2 ** 32 * 1000), { $date: 2 ** 32 * 1000 });
both('date 2^32 seconds + 1 ms (timestamp 96)', ts96(2 ** 32 * 1000 + 1), { $date: 2 ** 32 * 1000 + 1 });
both('date 2^34 seconds (timestamp 96)', ts96(2 ** 34 * 1000), { $date: 2 ** 34 * 1000 });
both('date -1 ms (timestamp 96)', ts96(-1), { $date: -1 });
both('date -1000 ms (timestamp 96)', ts96(-1000), { $date: -1000 });
both('date 0001-01-01 (timestamp 96)', ts96(-62135596800000), { $date: -62135596800000 });
both('date latest representable (timestamp 96)', ts96(8.64e15), { $date: 8640000000000000 });
both('date earliest representable (timestamp 96)', ts96(-8.64e15), { $date: -8640000000000000 });
both('invalid date', 'd4ffff', { $invalidDate: true });
dec('timestamp 64 with nanoseconds 0', 'd7ff0000000000000001', { $date: 1000 });
dec('timestamp 96 of 1 s', 'c70cff' + be(0, 4) + be(1, 8), { $date: 1000 });
dec('timestamp 64 drops sub-millisecond nanoseconds', 'd7ff' + be((1n << 34n) | 1n, 8), { $date: 1000 });
dec('timestamp 96 rounds sub-millisecond down', 'c70cff' + be(999999999, 4) + be(-1, 8), { $date: -1 });
dec('timestamp with 1 data byte 00 is invalid', 'd4ff00', { $invalidDate: true });
dec('timestamp with 2 data bytes is invalid', 'd5ff0000', { $invalidDate: true });
dec('timestamp with 3 data bytes is invalid', 'c703ff000000', { $invalidDate: true });
dec('timestamp with 0 data bytes is invalid', 'c700ff', { $invalidDate: true });
dec('timestamp with 16 data bytes is invalid', 'd8ff' + '00'.repeat(16), { $invalidDate: true });

// absent values
both('absent', 'd40000', { $absent: true });
both('absent in a list', '91d40000', [{ $absent: true }]);
both('absent in a record', rec([['a', 'd40000']]), { a: { $absent: true } });
dec('extension type 0 with data byte 01', 'd40001', { $absent: true });
dec('extension type 0 with 4 data bytes', 'd60000000000', { $absent: true });
dec('extension type 0 with no data (ext 8)', 'c70000', { $absent: true });

// failures: truncated
fail('empty body', '', 'truncated');
fail('uint 8 without its byte', 'cc', 'truncated');
fail('uint 16 cut short', 'cd00', 'truncated');
fail('int 64 cut short', 'd300000000', 'truncated');
fail('uint 64 cut short', 'cf00', 'truncated');
fail('float 64 cut short', 'cb3ff0', 'truncated');
fail('float 32 cut short', 'ca3f', 'truncated');
fail('fixstr cut short', 'a261', 'truncated');
fail('str 8 without its length', 'd9', 'truncated');
fail('str 8 cut short', 'd90261', 'truncated');
fail('str 32 cut short', 'db00000001', 'truncated');
fail('bin 8 without its length', 'c4', 'truncated');
fail('bin 8 cut short', 'c401', 'truncated');
fail('fixarray missing an element', '9201', 'truncated');
fail('array 16 without its length', 'dc00', 'truncated');
fail('array 32 without its length', 'dd000000', 'truncated');
fail('map 16 without its length', 'de00', 'truncated');
fail('map 16 missing a value', 'de0001a161', 'truncated');
fail('fixmap missing a value', '81a161', 'truncated');
fail('fixext 1 without its data', 'd400', 'truncated');
fail('timestamp 32 cut short', 'd6ff0000', 'truncated');
fail('ext 8 without its length', 'c7', 'truncated');
fail('ext 8 cut short', 'c70cff00', 'truncated');
fail('nested value cut short', rec([['a', '92c0']]), 'truncated');

// failures: bytes left over
fail('two nils', 'c0c0', 'trailing');
fail('two numbers', '0101', 'trailing');
fail('record then nil', 'de0000c0', 'trailing');
fail('two lists', '9090', 'trailing');
fail('absent then a byte', 'd4000000', 'trailing');
fail('text then a byte', 'a16161', 'trailing');

// failures: extensions other than 0 and -1 (0xc1, never used, counts as one)
fail('extension type 1', 'd40100', 'extension');
fail('extension type -2', 'd4fe00', 'extension');
fail('extension type 0x72 (record definition)', 'd47200', 'extension');
fail('extension type 0x73 (set)', 'd47300', 'extension');
fail('extension type 0x65 (error)', 'd46500', 'extension');
fail('extension type 0x78 (regular expression)', 'd47800', 'extension');
fail('extension type 0x70 (shared reference)', 'd67000000001', 'extension');
fail('extension type 0x42 (big integer)', 'c7014201', 'extension');
fail('extension type 0x62 (bundled strings)', 'd46200', 'extension');
fail('extension type 0x74 (typed array)', 'c7017400', 'extension');
fail('byte 0xc1', 'c1', 'extension');
fail('byte 0xc1 inside a list', '91c1', 'extension');
fail('unknown extension inside a record', rec([['a', 'd40100']]), 'extension');

// failures: map keys that are lists or maps
fail('list key', '819001', 'key');
fail('fixmap key', '818001', 'key');
fail('map 16 key', '81de000001', 'key');
fail('array 16 key', '81dc000001', 'key');
fail('list key in map 16', 'de0001910101', 'key');
fail('list key nested in a list', '91819001', 'key');

// failures: map keys that appear twice (as their key text: 1 and "1" are the same key)
fail('the same text key twice', '82a16101a16102', 'key');
fail('the same key twice in a nested map', '9182a16101a16101', 'key');
fail('a number key and its text', '820101a13102', 'key');

// failures: text that is not well-formed UTF-8
fail('a lone continuation byte', 'a180', 'utf8');
fail('a lead byte without its continuation', 'a1c3', 'utf8');
fail('a lead byte before plain text', 'a2c341', 'utf8');
fail('overlong slash (c0 af)', 'a2c0af', 'utf8');
fail('overlong NUL in three bytes', 'a3e08080', 'utf8');
fail('overlong in four bytes', 'a4f08fbfbf', 'utf8');
fail('a high surrogate (U+D800)', 'a3eda080', 'utf8');
fail('a low surrogate (U+DFFF)', 'a3edbfbf', 'utf8');
fail('a surrogate pair in CESU form', 'a6eda0bdedb880', 'utf8');
fail('above U+10FFFF', 'a4f4908080', 'utf8');
fail('byte f5', 'a4f5808080', 'utf8');
fail('byte ff', 'a1ff', 'utf8');
fail('bad text in str 8', 'd9036162ff', 'utf8');
fail('bad text as a map key', '81a1ff01', 'utf8');
fail('bad text inside a record value', rec([['name', 'a2c328']]), 'utf8');

// fix a typo-proof check: every hex string is well-formed
for (const v of [...vectors, ...failures]) {
  const h = typeof v.hex === 'string' ? v.hex : v.hex.hexPrefix + v.hex.repeat + (v.hex.hexSuffix ?? '');
  if (!/^([0-9a-f]{2})*$/.test(h)) throw new Error('bad hex in ' + v.name + ': ' + h);
}

const out = fileURLToPath(new URL('./msgpack.json', import.meta.url));
writeFileSync(out, JSON.stringify({ vectors, failures }, null, 1) + '\n');
console.log(`${vectors.length} vectors, ${failures.length} failures -> ${out}`);
