// The interface's import rules, checked in the test run (tests/unit/boundaries.test.ts).
// Layers from the bottom: service (the wire), core (what every area stands on), kit (shared
// components), the areas, and app (the frame on top). A layer imports only those below it; an
// area reaches another area only through that area's index.ts.
const areas = '(calls|chats|composer|games|groups|media|posts|profiles|search|safety|shop|sky)';

module.exports = {
  forbidden: [
    {
      name: 'service-stands-alone',
      comment: 'The wire layer imports nothing else of the interface.',
      severity: 'error',
      from: { path: '^ui/service/' },
      to: { path: '^ui/', pathNot: '^ui/service/' },
    },
    {
      name: 'core-below-everything',
      comment: 'The core stands on the wire layer alone.',
      severity: 'error',
      from: { path: '^ui/core/' },
      to: { path: '^ui/', pathNot: '^ui/(core|service|assets)/' },
    },
    {
      name: 'kit-on-core',
      comment: 'Shared components stand on the core alone.',
      severity: 'error',
      from: { path: '^ui/kit/' },
      to: { path: '^ui/', pathNot: '^ui/(kit|core|service|assets)/' },
    },
    {
      name: 'nothing-imports-the-frame',
      comment: 'Only the pages\' entries stand on the app frame.',
      severity: 'error',
      from: { path: '^ui/', pathNot: '^ui/(app/|main\\.ts$|overlay\\.ts$)' },
      to: { path: '^ui/app/' },
    },
    {
      name: 'areas-through-their-entry',
      comment: 'Another area is reached only through its index.ts.',
      severity: 'error',
      from: { path: `^ui/${areas}/` },
      to: { path: `^ui/${areas}/`, pathNot: ['^ui/$1/', `^ui/${areas}/index\\.ts$`] },
    },
    {
      name: 'frame-through-area-entries',
      comment: 'The frame reaches an area only through its index.ts.',
      severity: 'error',
      from: { path: '^ui/(app/|main\\.ts$|overlay\\.ts$)' },
      to: { path: `^ui/${areas}/`, pathNot: `^ui/${areas}/index\\.ts$` },
    },
    {
      name: 'no-cycles-between-areas',
      severity: 'error',
      from: { path: `^ui/${areas}/` },
      to: { circular: true, pathNot: '^ui/$1/' },
    },
  ],
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: 'node_modules' },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: require('node:path').join(__dirname, 'tsconfig.json') },
    enhancedResolveOptions: { extensions: ['.ts', '.svelte', '.js', '.json'] },
  },
};
