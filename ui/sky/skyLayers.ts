// Drawing the sky's fixed layers — nebulae, galaxies and background stars — onto a canvas. They
// change only with the view, so the renderer keeps them on an offscreen canvas.
import { backgroundStars, galaxies, nebulae, type BackgroundStar, type Galaxy, type Nebula } from './deepSky';
import { onCanvas, type Projector, type View } from './projection';

const POINT_MARGIN = 10;
/** Background stars are kept still on the fixed layer, at the mean of their twinkle (sin² averages ½). */
const MEAN_TWINKLE = 0.5;

export interface DeepSky {
  stars: BackgroundStar[];
  nebulae: Nebula[];
  galaxies: Galaxy[];
}

let deepSky: DeepSky | undefined;

export function deepSkyObjects(): DeepSky {
  deepSky ??= { stars: backgroundStars(), nebulae: nebulae(), galaxies: galaxies() };
  return deepSky;
}

function drawNebula(context: CanvasRenderingContext2D, nebula: Nebula, view: View, projector: Projector): void {
  const centre = projector.project(nebula.ra, nebula.dec);
  const radius = nebula.radius * projector.scale;
  if (!centre || !onCanvas(centre, view, radius * 2)) return;
  for (const lobe of nebula.lobes) {
    const opacity = nebula.opacity * lobe.intensity;
    context.save();
    context.translate(centre.x + lobe.dx * radius, centre.y + lobe.dy * radius);
    context.rotate(lobe.rotation);
    context.scale(lobe.rx, lobe.ry);
    const gradient = context.createRadialGradient(0, 0, 0, 0, 0, radius);
    gradient.addColorStop(0, `rgba(${nebula.color},${opacity})`);
    gradient.addColorStop(0.3, `rgba(${nebula.color},${opacity * 0.7})`);
    gradient.addColorStop(0.6, `rgba(${nebula.color},${opacity * 0.3})`);
    gradient.addColorStop(1, `rgba(${nebula.color},0)`);
    context.fillStyle = gradient;
    context.beginPath();
    context.arc(0, 0, radius, 0, 2 * Math.PI);
    context.fill();
    context.restore();
  }
}

function glow(context: CanvasRenderingContext2D, radius: number, color: string, opacity: number): void {
  const gradient = context.createRadialGradient(0, 0, 0, 0, 0, radius);
  gradient.addColorStop(0, `rgba(${color},${opacity})`);
  gradient.addColorStop(1, `rgba(${color},0)`);
  context.fillStyle = gradient;
  context.beginPath();
  context.arc(0, 0, radius, 0, 2 * Math.PI);
  context.fill();
}

function armPath(context: CanvasRenderingContext2D, radius: number, offset: number): void {
  context.beginPath();
  for (let step = 0; step <= 32; step++) {
    const t = step / 32;
    const r = radius * (0.15 + 0.85 * t);
    const angle = offset + 1.8 * Math.PI * t;
    if (step === 0) context.moveTo(r * Math.cos(angle), r * Math.sin(angle));
    else context.lineTo(r * Math.cos(angle), r * Math.sin(angle));
  }
}

function drawSpiral(context: CanvasRenderingContext2D, galaxy: Galaxy, radius: number): void {
  glow(context, radius, galaxy.color, galaxy.opacity * 0.35);
  context.lineCap = 'round';
  for (let arm = 0; arm < galaxy.arms; arm++) {
    const offset = (2 * Math.PI * arm) / galaxy.arms;
    for (const [width, alpha] of [[0.16, 0.12], [0.08, 0.25], [0.03, 0.5]] as const) {
      armPath(context, radius, offset);
      context.lineWidth = Math.max(0.5, radius * width);
      context.strokeStyle = `rgba(${galaxy.color},${galaxy.opacity * alpha})`;
      context.stroke();
    }
  }
  context.fillStyle = `rgba(255,255,255,${galaxy.opacity})`;
  for (const knot of galaxy.knots) {
    const offset = (2 * Math.PI * knot.arm) / galaxy.arms;
    const r = radius * (0.15 + 0.85 * knot.along);
    const angle = offset + 1.8 * Math.PI * knot.along + knot.spread;
    context.fillRect(r * Math.cos(angle) - 0.75, r * Math.sin(angle) - 0.75, 1.5, 1.5);
  }
  glow(context, radius * 0.25, '255,230,180', Math.min(1, galaxy.opacity * 1.6));
}

function drawGalaxy(context: CanvasRenderingContext2D, galaxy: Galaxy, view: View, projector: Projector): void {
  const centre = projector.project(galaxy.ra, galaxy.dec);
  const radius = galaxy.radius * projector.scale;
  if (!centre || !onCanvas(centre, view, radius)) return;
  context.save();
  context.translate(centre.x, centre.y);
  context.rotate(galaxy.rotation);
  context.scale(1, 1 - 0.85 * galaxy.tilt);
  if (galaxy.kind === 'spiral') drawSpiral(context, galaxy, radius);
  else glow(context, radius, galaxy.color, galaxy.opacity);
  context.restore();
}

function drawBackgroundStars(context: CanvasRenderingContext2D, stars: BackgroundStar[], view: View, projector: Projector): void {
  context.fillStyle = '#ffffff';
  for (const star of stars) {
    const point = projector.project(star.ra, star.dec);
    if (!point || !onCanvas(point, view, POINT_MARGIN)) continue;
    // the faintest are a whole pixel at reduced strength: aligned squares fill fastest
    context.globalAlpha = star.brightness * MEAN_TWINKLE * Math.min(1, 2 * star.size);
    context.fillRect(Math.round(point.x), Math.round(point.y), 1, 1);
  }
  context.globalAlpha = 1;
}

/** Nebulae, then galaxies, then background stars. */
export function drawFixedLayers(context: CanvasRenderingContext2D, view: View, projector: Projector): void {
  const sky = deepSkyObjects();
  context.clearRect(0, 0, view.width, view.height);
  for (const nebula of sky.nebulae) drawNebula(context, nebula, view, projector);
  for (const galaxy of sky.galaxies) drawGalaxy(context, galaxy, view, projector);
  drawBackgroundStars(context, sky.stars, view, projector);
}
