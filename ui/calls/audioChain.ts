// The microphone's processing chain: an optional denoising stage, then the chosen voice effect.
// It is a track processor of the conferencing client, so the processed stream is the one that is
// published; every change of a setting disconnects the old stages and builds the chain anew.
import type { AudioSettings, VoiceEffect } from './callTypes';

export const CHAIN_SAMPLE_RATE = 48_000;
export const DENOISER_NAME = 'rnnoise-processor';
export const DENOISER_URL = '/audio-worklets/rnnoise-processor.js';
const CURVE_POINTS = 44_100;

/** A run of connected nodes: sound goes into `input` and comes out of `output`. */
export interface Stage {
  input: AudioNode;
  output: AudioNode;
  nodes: AudioNode[];
}

/** The wave shaper's distortion curve: (3 + k)·x·20·(π/180) / (π + k·|x|) for x from −1 to 1. */
export function distortionCurve(amount = 50): Float32Array<ArrayBuffer> {
  const curve = new Float32Array(CURVE_POINTS);
  const degree = Math.PI / 180;
  for (let i = 0; i < CURVE_POINTS; i++) {
    const x = (i * 2) / CURVE_POINTS - 1;
    curve[i] = ((3 + amount) * x * 20 * degree) / (Math.PI + amount * Math.abs(x));
  }
  return curve;
}

function filter(context: BaseAudioContext, type: BiquadFilterType, frequency: number, gain = 0): BiquadFilterNode {
  const node = context.createBiquadFilter();
  node.type = type;
  node.frequency.value = frequency;
  node.gain.value = gain;
  return node;
}

function gain(context: BaseAudioContext, value: number): GainNode {
  const node = context.createGain();
  node.gain.value = value;
  return node;
}

function series(nodes: AudioNode[]): Stage {
  for (let i = 1; i < nodes.length; i++) nodes[i - 1].connect(nodes[i]);
  return { input: nodes[0], output: nodes[nodes.length - 1], nodes };
}

/** The delay feeds itself through 0.4; its output reaches the mix through 0.5, beside the dry voice. */
function echo(context: BaseAudioContext): Stage {
  const input = gain(context, 1);
  const delay = context.createDelay(1);
  delay.delayTime.value = 0.3;
  const feedback = gain(context, 0.4);
  const wet = gain(context, 0.5);
  const output = gain(context, 1);
  input.connect(delay);
  delay.connect(feedback);
  feedback.connect(delay);
  delay.connect(wet);
  wet.connect(output);
  input.connect(output);
  return { input, output, nodes: [input, delay, feedback, wet, output] };
}

/** The stages of a voice effect, connected among themselves; none for "none". */
export function voiceEffectStage(context: BaseAudioContext, effect: VoiceEffect): Stage | undefined {
  switch (effect) {
    case 'robot': {
      const shaper = context.createWaveShaper();
      shaper.curve = distortionCurve(50);
      return series([gain(context, 1), shaper, filter(context, 'highpass', 200)]);
    }
    case 'deep':
      return series([filter(context, 'lowshelf', 400, 12), filter(context, 'lowpass', 3000)]);
    case 'high':
      return series([filter(context, 'highshelf', 2000, 10), filter(context, 'highpass', 300)]);
    case 'echo':
      return echo(context);
    case 'none':
      return undefined;
  }
}

const denoiserModules = new WeakMap<BaseAudioContext, Promise<void>>();

/** The denoising worklet, its module loaded once per audio context; none when it cannot load. */
export async function denoiserStage(context: BaseAudioContext): Promise<Stage | undefined> {
  try {
    let loading = denoiserModules.get(context);
    if (!loading) {
      loading = context.audioWorklet.addModule(DENOISER_URL);
      denoiserModules.set(context, loading);
      loading.catch(() => denoiserModules.delete(context));
    }
    await loading;
    const node = new AudioWorkletNode(context, DENOISER_NAME);
    return { input: node, output: node, nodes: [node] };
  } catch (error) {
    console.warn('RNNoise worklet not available, using fallback noise suppression:', error);
    return undefined;
  }
}

export function isPlainAudio(settings: AudioSettings): boolean {
  return !settings.noiseSuppression && settings.voiceEffect === 'none';
}

interface ChainInput {
  track: MediaStreamTrack;
  audioContext?: AudioContext;
}

/** The processor set on the published microphone track. */
export class AudioChain {
  readonly name = 'kova-audio-chain';
  processedTrack?: MediaStreamTrack;
  private context?: AudioContext;
  private source?: MediaStreamAudioSourceNode;
  private destination?: MediaStreamAudioDestinationNode;
  private stages: Stage[] = [];
  private settings: AudioSettings;

  constructor(settings: AudioSettings) {
    this.settings = { ...settings };
  }

  async init({ track, audioContext }: ChainInput): Promise<void> {
    if (!audioContext) throw new Error('The audio chain needs an audio context');
    this.context = audioContext;
    this.source = audioContext.createMediaStreamSource(new MediaStream([track]));
    this.destination = audioContext.createMediaStreamDestination();
    this.processedTrack = this.destination.stream.getAudioTracks()[0];
    await this.rebuild();
  }

  async restart(input: ChainInput): Promise<void> {
    await this.destroy();
    await this.init(input);
  }

  async destroy(): Promise<void> {
    this.unplug();
    this.source = undefined;
    this.destination = undefined;
    this.processedTrack = undefined;
  }

  async update(settings: AudioSettings): Promise<void> {
    this.settings = { ...settings };
    if (this.context) await this.rebuild();
  }

  /** The nodes between the microphone and the published stream, in order (for inspection). */
  get nodes(): AudioNode[] {
    return this.stages.flatMap((stage) => stage.nodes);
  }

  private unplug(): void {
    this.source?.disconnect();
    for (const node of this.nodes) node.disconnect();
    this.stages = [];
  }

  private async rebuild(): Promise<void> {
    const context = this.context!;
    const stages: Stage[] = [];
    if (this.settings.noiseSuppression) {
      const denoiser = await denoiserStage(context);
      if (denoiser) stages.push(denoiser);
    }
    const effect = voiceEffectStage(context, this.settings.voiceEffect);
    if (effect) stages.push(effect);
    this.unplug();
    if (!this.source || !this.destination) return;
    this.stages = stages;
    let last: AudioNode = this.source;
    for (const stage of stages) {
      last.connect(stage.input);
      last = stage.output;
    }
    last.connect(this.destination);
  }
}
