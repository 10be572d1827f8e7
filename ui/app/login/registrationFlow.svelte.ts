// Creating an account: details, a code sent by e-mail, then a fresh start signed in (the service
// sets the new session as a cookie, which the fetch hook keeps).
import type { ServiceConnection } from '../../service/client';
import type { PhraseKey } from '../../core/i18n/phrasebook';
import { recordAnalytic } from './analytics';
import { runStep } from './formStep';
import { isValidCode, isValidEmail, isValidUsername } from './validation';

export type RegistrationStep = 'details' | 'otp';

export class RegistrationFlow {
  step = $state<RegistrationStep>('details');
  email = $state('');
  username = $state('');
  agreed = $state(false);
  code = $state('');
  token = $state('');
  pending = $state(false);
  error = $state<string | undefined>();
  /** the phrase of the notice shown, if any */
  notice = $state<PhraseKey | undefined>();

  emailValid = $derived(isValidEmail(this.email));
  usernameValid = $derived(isValidUsername(this.username));
  codeValid = $derived(isValidCode(this.code));
  canRequestCode = $derived(this.emailValid && this.usernameValid && this.agreed && !this.pending);
  canSubmitCode = $derived(this.codeValid && !this.pending);

  constructor(
    private readonly connection: ServiceConnection,
    private readonly reload: () => void,
  ) {}

  async requestCode(): Promise<void> {
    if (!this.canRequestCode) return;
    recordAnalytic(this.connection.client, 'form_submit', 'registration_details_form', { step: 'details' });
    await runStep(this, this.connection.client, 'registration_details_form', 'details', async () => {
      // the service's contract names a captcha; this client has no captcha step and sends none
      const request = { email: this.email } as { email: string; captcha: string };
      const answer = await this.connection.client.requestRegistrationEmail(request);
      this.token = answer.token ?? '';
      this.notice = 'registrationCodeSentNotice';
      this.step = 'otp';
    });
  }

  async submitCode(): Promise<void> {
    if (!this.canSubmitCode) return;
    await runStep(this, this.connection.client, 'registration_otp_form', 'otp', async () => {
      await this.connection.client.submitRegistrationOtp({
        code: this.code,
        email: this.email,
        username: this.username,
        token: this.token,
        agreed: this.agreed,
      });
      recordAnalytic(this.connection.client, 'signup', 'registration_otp_form', { step: 'otp_verified', success: true });
      this.reload();
    });
  }

  /** Back to the details; e-mail, user name and token stay. */
  back(): void {
    this.step = 'details';
    this.code = '';
    this.error = undefined;
    this.notice = undefined;
  }
}
