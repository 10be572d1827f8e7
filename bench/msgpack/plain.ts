// Plain msgpackr with the options needed to carry the same records (64-bit integers as bigint,
// no record structures), without the profile's own rules. Bundled on its own, so it has its own
// copy of msgpackr without the profile's timestamp extension.
import { Packr, Unpackr } from 'msgpackr';

const packr = new Packr({ useRecords: false, int64AsType: 'bigint' });
const unpackr = new Unpackr({ useRecords: false, int64AsType: 'bigint' });
export const encode = (value: unknown): Uint8Array => packr.pack(value);
export const decode = (bytes: Uint8Array): unknown => unpackr.unpack(bytes);
