// How a dialog comes in. Two springs run from 0 towards their rest while it is shown: the
// backdrop's fade (rest 1) and the box's step (rest 100). Every animation leaves the box centred
// on the window at rest: its top margin puts the box's top at mid-height and translateY(-50%)
// lifts it by half its own height.

export type DialogAnimation = 'scale' | 'zoom' | 'slide-top' | 'slide-bottom';

export interface BoxMotion {
  transform: string;
  marginTop: string;
}

/** The backdrop is invisible for the first half of the fade. */
export function backdropOpacity(fade: number): number {
  return Math.min(1, Math.max(0, 2 * fade - 1));
}

export function boxMotion(animation: DialogAnimation, step: number): BoxMotion {
  switch (animation) {
    case 'scale':
      return { transform: `translateY(-50%) scale(${step / 100}) rotate(${step / 5 - 20}deg)`, marginTop: '50vh' };
    case 'zoom':
      return { transform: `translateY(-50%) scale(${step / 200 + 0.5})`, marginTop: '50vh' };
    case 'slide-top':
      return { transform: 'translateY(-50%)', marginTop: `${25 + step / 4}vh` };
    case 'slide-bottom':
      return { transform: 'translateY(-50%)', marginTop: `${75 - step / 4}vh` };
  }
}
