// The page-host contract (host_contract.json beside this file) for the interface's tests: the
// declared commands, events and permission sets, and a check of values against declared types.
import file from './host_contract.json';

export type JsonType = 'string' | 'integer' | 'null' | 'boolean' | 'object' | 'array';

export interface ValueSpec {
  type: JsonType[];
  minimum?: number;
  maximum?: number;
  maxLength?: number;
  pattern?: string;
}

export interface ArgumentSpec extends ValueSpec {
  key: string;
  required: boolean;
}

export interface CommandSpec {
  name: string;
  args: ArgumentSpec[];
  result: JsonType[];
  example: Record<string, unknown>;
}

export interface EventSpec {
  name: string;
  payload: ValueSpec & { keys?: (ValueSpec & { key: string })[] };
  example: unknown;
}

export interface HostContract {
  commands: CommandSpec[];
  events: EventSpec[];
  permissions: Record<string, string[]>;
}

export const hostContract = file as unknown as HostContract;

export function declaredCommand(name: string): CommandSpec | undefined {
  return hostContract.commands.find((command) => command.name === name);
}

export function declaredEvent(name: string): EventSpec | undefined {
  return hostContract.events.find((event) => event.name === name);
}

function stringFits(text: string, spec: ValueSpec): boolean {
  if (spec.maxLength !== undefined && text.length > spec.maxLength) return false;
  return spec.pattern === undefined || new RegExp(spec.pattern).test(text);
}

function integerFits(value: unknown, spec: ValueSpec): boolean {
  if (typeof value !== 'number' || !Number.isInteger(value)) return false;
  return (spec.minimum === undefined || value >= spec.minimum) && (spec.maximum === undefined || value <= spec.maximum);
}

function typeMatches(value: unknown, type: JsonType, spec: ValueSpec): boolean {
  switch (type) {
    case 'string':
      return typeof value === 'string' && stringFits(value, spec);
    case 'integer':
      return integerFits(value, spec);
    case 'null':
      return value === null;
    case 'boolean':
      return typeof value === 'boolean';
    case 'object':
      return typeof value === 'object' && value !== null && !Array.isArray(value);
    case 'array':
      return Array.isArray(value);
  }
}

/** Whether a value is of one of the declared types, within the declared bounds. */
export function matchesDeclared(value: unknown, spec: ValueSpec): boolean {
  return spec.type.some((type) => typeMatches(value, type, spec));
}

/** Whether a declared set's label covers a window: itself, or by a label ending in "*" that it begins with. */
function labelCovers(declared: string, label: string): boolean {
  if (!declared.endsWith('*')) return declared === label;
  const prefix = declared.slice(0, -1);
  return label.length > prefix.length && label.startsWith(prefix);
}

/** Whether a window's declared permission sets allow "<plugin>:<op>", itself or through "<plugin>:*". */
export function declaredAllows(label: string, permission: string): boolean {
  const plugin = permission.slice(0, permission.indexOf(':'));
  return Object.entries(hostContract.permissions).some(
    ([declared, granted]) =>
      labelCovers(declared, label) && (granted.includes(permission) || granted.includes(`${plugin}:*`)),
  );
}

/**
 * What is wrong with a page's call of a host command, measured against the contract: an
 * undeclared command, an undeclared or ill-typed argument, or a missing required one.
 */
export function callProblems(name: string, args: Record<string, unknown> | undefined): string[] {
  const command = declaredCommand(name);
  if (!command) return [`${name} is not a declared command`];
  const sent = args ?? {};
  const problems: string[] = [];
  for (const [key, value] of Object.entries(sent)) {
    const declared = command.args.find((arg) => arg.key === key);
    if (!declared) problems.push(`${name} sends the undeclared argument ${key}`);
    else if (!matchesDeclared(value, declared)) problems.push(`${name} sends ${key} = ${JSON.stringify(value)}`);
  }
  for (const arg of command.args) {
    if (arg.required && !(arg.key in sent)) problems.push(`${name} lacks the required argument ${arg.key}`);
  }
  return problems;
}
