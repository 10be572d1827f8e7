// The call's denoising stage: a noise gate. Frames whose level stays under the threshold are faded
// out, speech passes unchanged; the gain moves smoothly so the gate does not click.
const THRESHOLD = 0.012;
const OPEN_HOLD_FRAMES = 24;
const ATTACK = 0.25;
const RELEASE = 0.02;

class NoiseGateProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.gain = 0;
    this.hold = 0;
  }

  process(inputs, outputs) {
    const input = inputs[0];
    const output = outputs[0];
    if (!input || input.length === 0) return true;
    let sum = 0;
    let count = 0;
    for (const channel of input) {
      for (const sample of channel) sum += sample * sample;
      count += channel.length;
    }
    const level = Math.sqrt(sum / Math.max(1, count));
    if (level >= THRESHOLD) this.hold = OPEN_HOLD_FRAMES;
    else if (this.hold > 0) this.hold--;
    const target = this.hold > 0 ? 1 : 0;
    for (let c = 0; c < output.length; c++) {
      const from = input[Math.min(c, input.length - 1)];
      const to = output[c];
      let gain = this.gain;
      for (let i = 0; i < to.length; i++) {
        gain += (target - gain) * (target > gain ? ATTACK : RELEASE);
        to[i] = from[i] * gain;
      }
      if (c === output.length - 1) this.gain = gain;
    }
    return true;
  }
}

registerProcessor('rnnoise-processor', NoiseGateProcessor);
