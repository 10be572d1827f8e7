// The level table: level n starts at LEVEL_THRESHOLDS[n - 1] points. The thresholds of levels 124
// and 125 exceed 2^63-1, so the table is held as unsigned 64-bit integers.
//
// Beyond the table's own rules, three choices for the top of the table:
// - level 124 has a next level (125) and reports progress and points to go like any other level;
//   only unsigned points (above 2^63-1) can reach it;
// - level 125 is the last level: there is nothing to go, so `pointsToNextLevel` gives 0 and
//   `getProgressToNextLevel` gives 99, the top of its 0-99 range;
// - `minPointsForLevel` of a level above 125 gives the threshold of level 125.

// prettier-ignore
export const LEVEL_THRESHOLDS: BigUint64Array = BigUint64Array.from([
  0n, 10n, 24n, 33n, 45n, 62n, 86n, 120n, 168n, 235n, 328n, 458n, 640n, 895n, 1252n, 1752n, 2452n,
  3432n, 4804n, 6724n, 9412n, 13176n, 18446n, 25824n, 36153n, 50613n, 70857n, 99199n, 138878n,
  194428n, 272198n, 381076n, 533505n, 746906n, 1045668n, 1463935n, 2049508n, 2869310n, 4017033n,
  5623845n, 7873382n, 11022734n, 15431827n, 21604557n, 30246379n, 42344930n, 59282901n, 82996060n,
  116194483n, 162672276n, 227741186n, 318837660n, 446372724n, 624921813n, 874890537n, 1224846751n,
  1714785451n, 2400699631n, 3360979483n, 4705371276n, 6587519786n, 9222527700n, 12911538780n,
  18076154292n, 25306616008n, 35429262410n, 49600967373n, 69441354321n, 97217896048n,
  136105054466n, 190547076252n, 266765906752n, 373472269452n, 522861177232n, 732005648124n,
  1024807907373n, 1434731070321n, 2008623498448n, 2812072897826n, 3936902056956n, 5511662879738n,
  7716328031632n, 10802859244284n, 15124002941997n, 21173604118795n, 29643045766312n,
  41500264072836n, 58100369701970n, 81340517582757n, 113876724615859n, 159427414462202n,
  223198380247082n, 312477732345914n, 437468825284279n, 612456355397990n, 857438897557185n,
  1200414456580058n, 1680580239212080n, 2352812334896911n, 3293937268855675n, 4611512176397944n,
  6456117046957120n, 9038563865739967n, 12653989412035953n, 17715585176850333n,
  24801819247590465n, 34722546946626650n, 48611565725277309n, 68056192015388232n,
  95278668821543524n, 133390136350160932n, 186746190890225304n, 261444667246315425n,
  366022534144841594n, 512431547802778231n, 717404166923889523n, 1004365833693445332n,
  1406112167170823464n, 1968557034039152848n, 2755979847654813986n, 3858371786716739580n,
  5401720501403435412n, 7562408701964809576n, 10587372182750733405n, 14822321055851026766n,
]);

export const MAX_LEVEL = 125;

/** The level (1 to 125) of the given points. */
export function levelForPoints(points: bigint): number {
  if (points < 0n) throw new Error('Points must be a non-negative number');
  for (let level = MAX_LEVEL; level > 1; level--) {
    if (LEVEL_THRESHOLDS[level - 1] <= points) return level;
  }
  return 1;
}

/** The least number of points of the level. */
export function minPointsForLevel(level: number): bigint {
  if (level < 1) throw new Error('Level must be 1 or higher');
  return LEVEL_THRESHOLDS[Math.min(Math.floor(level), MAX_LEVEL) - 1];
}

/** The points still missing to reach the level after `level`; 0 at the last level. */
export function pointsToNextLevel(points: bigint, level: number): bigint {
  if (level >= MAX_LEVEL) return 0n;
  return minPointsForLevel(level + 1) - points;
}

/** The percentage (0 to 99) of the way from the current level's threshold to the next one. */
export function getProgressToNextLevel(points: bigint): number {
  if (typeof points !== 'bigint') {
    throw new Error(`You called getProgressToNextLevel with a ${typeof points} instead of a bigint`);
  }
  const level = levelForPoints(points);
  if (level >= MAX_LEVEL) return 99;
  const base = LEVEL_THRESHOLDS[level - 1];
  const next = LEVEL_THRESHOLDS[level];
  return Number(((points - base) * 100n) / (next - base));
}
