// The rules the sign-in and registration fields are checked against on every keystroke.

const EMAIL = /^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$/;
const USERNAME = /^(?!.*kova)[a-zA-Z0-9$_]{3,20}$/;
const CODE = /^[0-9]{7}$/;

export const CODE_LENGTH = 7;

export function isValidEmail(email: string): boolean {
  return EMAIL.test(email);
}

/** 3 to 20 letters, digits, "$" or "_", not containing the lower-case product word. */
export function isValidUsername(username: string): boolean {
  return username.length <= 20 && USERNAME.test(username);
}

export function isValidCode(code: string): boolean {
  return CODE.test(code);
}
