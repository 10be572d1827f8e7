// The declaration notation of requests, responses and records, with builders that carry the
// declared value's TypeScript type, so the route table's declarations type the client.

export type SchemaType = 'object' | 'array' | 'string' | 'number' | 'integer' | 'bigint' | 'boolean' | 'date' | 'enum';

export interface Schema<T = unknown> {
  readonly type?: SchemaType;
  readonly properties?: Readonly<Record<string, Schema<any>>>;
  readonly required?: readonly string[];
  readonly additionalProperties?: boolean | Schema<any>;
  readonly items?: Schema<any>;
  readonly minItems?: number;
  readonly maxItems?: number;
  readonly minLength?: number;
  readonly maxLength?: number;
  readonly length?: number;
  readonly pattern?: string;
  readonly format?: 'date-time' | 'email' | 'uuid';
  readonly minimum?: number;
  readonly maximum?: number;
  readonly enum?: readonly string[];
  readonly oneOf?: readonly (Schema<any> | true)[];
  readonly title?: string;
  readonly description?: string;
  readonly default?: unknown;
  /** the service keeps the field current on every change (storage detail, ignored by the client) */
  readonly generated?: boolean;
  /** no two stored records share the value (storage detail, ignored by the client) */
  readonly unique?: boolean;
  /** type carrier only; never present at run time */
  readonly __type?: T;
}

/** A record declaration whose property declarations stay visible to the type system. */
export interface ObjectSchema<P extends Record<string, Schema<any>>, R extends string, T> extends Schema<T> {
  readonly type: 'object';
  readonly properties: P;
  readonly required: readonly R[];
}

export type TypeOf<S> = S extends Schema<infer T> ? T : never;

type Simplify<T> = { [K in keyof T]: T[K] } & {};

type Keywords = Omit<Schema, '__type' | 'type' | 'properties' | 'required' | 'items' | 'enum' | 'oneOf'>;

export type RecordOf<P extends Record<string, Schema<any>>, R extends string> = Simplify<
  { [K in keyof P & R]: TypeOf<P[K]> } & { [K in Exclude<keyof P, R>]?: TypeOf<P[K]> }
>;

export function object<P extends Record<string, Schema<any>>>(properties: P): ObjectSchema<P, never, RecordOf<P, never>>;
export function object<P extends Record<string, Schema<any>>, const R extends keyof P & string>(
  properties: P,
  required: readonly R[],
  keywords?: Keywords,
): ObjectSchema<P, R, RecordOf<P, R>>;
export function object(
  properties: Record<string, Schema<any>>,
  required: readonly string[] = [],
  keywords: Keywords = {},
): Schema<any> {
  return { type: 'object', properties, required, ...keywords };
}

export const string = (keywords: Keywords = {}): Schema<string> => ({ type: 'string', ...keywords });
export const number = (keywords: Keywords = {}): Schema<number> => ({ type: 'number', ...keywords });
export const integer = (keywords: Keywords = {}): Schema<number> => ({ type: 'integer', ...keywords });
export const bigint = (keywords: Keywords = {}): Schema<bigint> => ({ type: 'bigint', ...keywords });
export const boolean = (keywords: Keywords = {}): Schema<boolean> => ({ type: 'boolean', ...keywords });
export const date = (keywords: Keywords = {}): Schema<Date> => ({ type: 'date', ...keywords });

export function enumOf<const V extends readonly string[]>(values: V, keywords: Keywords = {}): Schema<V[number]> {
  return { type: 'enum', enum: values, ...keywords };
}

export function list<T>(items: Schema<T>, keywords: Keywords = {}): Schema<T[]> {
  return { type: 'array', items, ...keywords };
}

export function oneOf<const S extends readonly Schema<any>[]>(...alternatives: S): Schema<TypeOf<S[number]>> {
  return { oneOf: alternatives };
}

/** A free-form record. */
export const freeRecord = (keywords: Keywords = {}): Schema<Record<string, unknown>> => ({
  type: 'object',
  additionalProperties: true,
  ...keywords,
});

/** Any value at all (`oneOf: [true]`). */
export const anyValue = (keywords: Keywords = {}): Schema<unknown> => ({ oneOf: [true], ...keywords });

/** Whether the schema takes any value (`anyValue`): a response the interface does not read. */
export function isAnyValue(schema: Schema<any> | undefined): boolean {
  return schema?.oneOf?.length === 1 && schema.oneOf[0] === true;
}

/** A record declaration typed by hand, for recursive records such as the reply tree. */
export function typed<T>(schema: Schema<any>): Schema<T> {
  return schema as Schema<T>;
}

/** True when the declaration says nothing (no body is read for such a response). */
export function isEmptySchema(schema: Schema<any> | undefined): boolean {
  return schema === undefined || Object.keys(schema).length === 0;
}

/** The one property name of a single-field request declaration, or undefined. */
export function singleFieldName(schema: Schema<any> | undefined): string | undefined {
  if (!schema || schema.type !== 'object' || !schema.properties) return undefined;
  const names = Object.keys(schema.properties);
  return names.length === 1 ? names[0] : undefined;
}

/** The named primitive declarations. */
export const primitives = {
  boolean: boolean(),
  date: string({ format: 'date-time' }),
  email: string({ format: 'email' }),
  integer: integer(),
  natural: integer({ minimum: 1 }),
  number: number(),
  string: string(),
  uid: string({ pattern: '^[0-9a-f]{24}$', length: 24 }),
  uuidv4: string({ format: 'uuid', pattern: '^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$' }),
  uuidv5: string({ format: 'uuid', pattern: '^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$' }),
  whole: integer({ minimum: 0 }),
} as const;
