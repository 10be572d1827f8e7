// One step of a sign-in form: the old failure is cleared, the form is pending
// while the step runs, and a failure is shown and recorded under the form's name.
import type { ServiceClient } from '../../service/client';
import { recordAnalytic } from './analytics';
import { failureMessage } from './messages';

export interface StepState {
  pending: boolean;
  error: string | undefined;
}

export async function runStep(
  state: StepState,
  client: Pick<ServiceClient, 'trackAnalytic'>,
  form: string,
  step: string,
  action: () => Promise<void>,
): Promise<void> {
  state.error = undefined;
  state.pending = true;
  try {
    await action();
  } catch (error) {
    state.error = failureMessage(error);
    recordAnalytic(client, 'form_error', form, { step, error: state.error });
  } finally {
    state.pending = false;
  }
}
