import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AudioChain, DENOISER_URL, distortionCurve, voiceEffectStage } from './audioChain';

/** A node of the fake audio context: its kind, its settings and where it sends its sound. */
interface FakeNode {
  kind: string;
  outputs: FakeNode[];
  type?: string;
  frequency: { value: number };
  gain: { value: number };
  delayTime: { value: number };
  maxDelay?: number;
  curve?: Float32Array;
  connect(target: FakeNode): FakeNode;
  disconnect(): void;
}

function fakeContext(options: { workletFails?: boolean } = {}) {
  const made: FakeNode[] = [];
  const node = (kind: string): FakeNode => {
    const created: FakeNode = {
      kind,
      outputs: [],
      frequency: { value: 0 },
      gain: { value: 1 },
      delayTime: { value: 0 },
      connect(target) {
        created.outputs.push(target);
        return target;
      },
      disconnect() {
        created.outputs = [];
      },
    };
    made.push(created);
    return created;
  };
  const modules: string[] = [];
  const context = {
    made,
    modules,
    createGain: () => node('gain'),
    createBiquadFilter: () => node('biquad'),
    createWaveShaper: () => node('waveshaper'),
    createDelay: (max: number) => Object.assign(node('delay'), { maxDelay: max }),
    createMediaStreamSource: () => node('source'),
    createMediaStreamDestination: () => Object.assign(node('destination'), { stream: { getAudioTracks: () => ['processed'] } }),
    audioWorklet: {
      addModule: async (url: string) => {
        modules.push(url);
        if (options.workletFails) throw new Error('404');
      },
    },
  };
  return context;
}

/** The chain from the source to the destination, following first outputs. */
function path(from: FakeNode): string[] {
  const kinds: string[] = [];
  for (let at: FakeNode | undefined = from; at; at = at.outputs[0]) {
    kinds.push(at.type ? `${at.kind}:${at.type}` : at.kind);
    if (kinds.length > 20) break;
  }
  return kinds;
}

beforeEach(() => {
  vi.stubGlobal('MediaStream', class {});
  vi.stubGlobal(
    'AudioWorkletNode',
    class {
      kind = 'worklet';
      outputs: unknown[] = [];
      connect(target: unknown) {
        this.outputs.push(target);
        return target;
      }
      disconnect() {
        this.outputs = [];
      }
    },
  );
});

afterEach(() => vi.unstubAllGlobals());

describe('voice effects', () => {
  it.each([
    ['robot', ['gain', 'waveshaper', 'biquad:highpass']],
    ['deep', ['biquad:lowshelf', 'biquad:lowpass']],
    ['high', ['biquad:highshelf', 'biquad:highpass']],
  ] as const)('builds %s as %j', (effect, kinds) => {
    const context = fakeContext();
    const stage = voiceEffectStage(context as unknown as BaseAudioContext, effect)!;
    expect(path(stage.input as unknown as FakeNode)).toEqual(kinds);
  });

  it('sets the filters to their frequencies and gains', () => {
    const context = fakeContext();
    const deep = voiceEffectStage(context as unknown as BaseAudioContext, 'deep')!.nodes as unknown as FakeNode[];
    expect(deep.map((node) => [node.frequency.value, node.gain.value])).toEqual([
      [400, 12],
      [3000, 0],
    ]);
    const high = voiceEffectStage(context as unknown as BaseAudioContext, 'high')!.nodes as unknown as FakeNode[];
    expect(high.map((node) => [node.frequency.value, node.gain.value])).toEqual([
      [2000, 10],
      [300, 0],
    ]);
  });

  it('feeds the echo back into its delay and mixes it with the dry voice', () => {
    const context = fakeContext();
    const stage = voiceEffectStage(context as unknown as BaseAudioContext, 'echo')!;
    const [input, delay, feedback, wet, output] = stage.nodes as unknown as FakeNode[];
    expect(delay.delayTime.value).toBe(0.3);
    expect(delay.maxDelay).toBe(1);
    expect(delay.outputs).toEqual([feedback, wet]);
    expect(feedback.outputs).toEqual([delay]);
    expect(feedback.gain.value).toBe(0.4);
    expect(wet.gain.value).toBe(0.5);
    expect(input.outputs).toEqual([delay, output]);
    expect(stage.output).toBe(output);
  });

  it('adds nothing for "none"', () => {
    expect(voiceEffectStage(fakeContext() as unknown as BaseAudioContext, 'none')).toBeUndefined();
  });

  it('shapes with the distortion curve of amount 50', () => {
    const curve = distortionCurve(50);
    expect(curve.length).toBe(44_100);
    const at = (i: number) => {
      const x = (2 * i) / 44_100 - 1;
      return ((53 * x * 20 * Math.PI) / 180) / (Math.PI + 50 * Math.abs(x));
    };
    for (const i of [0, 11_025, 22_050, 44_099]) expect(curve[i]).toBeCloseTo(at(i), 6);
    expect(curve[22_050]).toBe(0);
    expect(curve[0]).toBeLessThan(0);
  });
});

describe('AudioChain', () => {
  async function chainOn(context: ReturnType<typeof fakeContext>, settings: ConstructorParameters<typeof AudioChain>[0]) {
    const chain = new AudioChain(settings);
    await chain.init({ track: {} as MediaStreamTrack, audioContext: context as unknown as AudioContext });
    const source = context.made.find((node) => node.kind === 'source')!;
    return { chain, source };
  }

  it('puts the denoiser before the effect and ends in the published stream', async () => {
    const context = fakeContext();
    const { chain, source } = await chainOn(context, { noiseSuppression: true, voiceEffect: 'deep' });
    expect(path(source)).toEqual(['source', 'worklet', 'biquad:lowshelf', 'biquad:lowpass', 'destination']);
    expect(context.modules).toEqual([DENOISER_URL]);
    expect(chain.processedTrack).toBe('processed');
  });

  it('rebuilds on every change, disconnecting the old stages, and loads the worklet once', async () => {
    const context = fakeContext();
    const { chain, source } = await chainOn(context, { noiseSuppression: true, voiceEffect: 'robot' });
    const old = chain.nodes as unknown as FakeNode[];
    await chain.update({ noiseSuppression: true, voiceEffect: 'high' });
    expect(old.every((node) => node.outputs.length === 0)).toBe(true);
    expect(path(source)).toEqual(['source', 'worklet', 'biquad:highshelf', 'biquad:highpass', 'destination']);
    await chain.update({ noiseSuppression: false, voiceEffect: 'none' });
    expect(path(source)).toEqual(['source', 'destination']);
    expect(context.modules).toEqual([DENOISER_URL]);
  });

  it('goes on without the denoiser when its worklet cannot be loaded', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const context = fakeContext({ workletFails: true });
    const { source } = await chainOn(context, { noiseSuppression: true, voiceEffect: 'none' });
    expect(path(source)).toEqual(['source', 'destination']);
    expect(warn).toHaveBeenCalledWith('RNNoise worklet not available, using fallback noise suppression:', expect.any(Error));
  });
});
