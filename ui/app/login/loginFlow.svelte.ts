// Signing in with a code sent by e-mail: ask for a code, check it, start again signed in.
import type { ServiceConnection } from '../../service/client';
import type { PhraseKey } from '../../core/i18n/phrasebook';
import { recordAnalytic } from './analytics';
import { runStep } from './formStep';
import { SESSION_COOKIE_DAYS } from './messages';
import { isValidCode, isValidEmail } from './validation';

export type LoginStep = 'email' | 'otp' | 'success';

const RELOAD_DELAY_MS = 1500;

export class LoginFlow {
  step = $state<LoginStep>('email');
  email = $state('');
  code = $state('');
  token = $state('');
  pending = $state(false);
  error = $state<string | undefined>();
  /** shown once a code is on its way */
  /** the phrase of the notice shown, if any */
  notice = $state<PhraseKey | undefined>();

  emailValid = $derived(isValidEmail(this.email));
  /** the last code the service refused: it no longer looks valid */
  rejectedCode = $state<string>();
  codeValid = $derived(isValidCode(this.code) && this.code !== this.rejectedCode);
  canRequestCode = $derived(this.emailValid && !this.pending);
  canSubmitCode = $derived(this.codeValid && !this.pending);

  constructor(
    private readonly connection: ServiceConnection,
    private readonly reload: () => void,
  ) {}

  async requestCode(): Promise<void> {
    if (!this.canRequestCode) return;
    recordAnalytic(this.connection.client, 'form_submit', 'login_email_form', { step: 'email' });
    await runStep(this, this.connection.client, 'login_email_form', 'email', async () => {
      const answer = await this.connection.client.requestLoginEmail({ email: this.email });
      recordAnalytic(this.connection.client, 'login', 'login_email_form', { step: 'email_sent', success: true });
      this.token = answer.token ?? '';
      this.notice = 'otpCodeSentNotice';
      this.step = 'otp';
    });
  }

  async submitCode(): Promise<void> {
    if (!this.canSubmitCode) return;
    await runStep(this, this.connection.client, 'login_otp_form', 'otp', async () => {
      const answer = await this.connection.client.attemptOtp({ code: this.code, email: this.email, token: this.token });
      if (answer.sessionId) {
        this.connection.setSessionCookie('sessionId', answer.sessionId, SESSION_COOKIE_DAYS);
        this.connection.setSessionOverride(answer.sessionId);
      }
      recordAnalytic(this.connection.client, 'login', 'login_otp_form', { step: 'otp_verified', success: true });
      this.step = 'success';
      setTimeout(this.reload, RELOAD_DELAY_MS);
    });
    if (this.step !== 'otp' || !this.error) return;
    // a refused code: the "code sent" banner goes and the field no longer shows it as good
    this.notice = undefined;
    this.rejectedCode = this.code;
  }

  /** Back to the e-mail step; the address and the token stay. */
  back(): void {
    this.step = 'email';
    this.code = '';
    this.error = undefined;
    this.notice = undefined;
  }
}
