import { defineConfig } from 'vite';
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { resolve } from 'node:path';

const root = resolve(import.meta.dirname, 'ui');

// Two pages share one module graph; the host compresses everything under outDir
// into its asset table, so nothing here may depend on files read at run time.
export default defineConfig({
  root,
  base: '/',
  publicDir: resolve(root, 'public'),
  envDir: import.meta.dirname,
  plugins: [svelte()],
  build: {
    outDir: process.env.KOVA_UI_OUT ?? resolve(import.meta.dirname, 'build/ui-dist'),
    emptyOutDir: true,
    target: 'es2022',
    // No preload hints: the program's web view keeps no memory cache (its cache model is the
    // document viewer's), so a preloaded file is read again when the module asks for it and the
    // engine reports the preload as unused. Modules load through their imports.
    modulePreload: false,
    rollupOptions: {
      // An area's index.ts only names what the area offers, and a component does nothing until it
      // is drawn: a page that takes one piece through an area's index brings that piece alone,
      // not the rest of the area.
      treeshake: {
        moduleSideEffects: [
          { test: /\/ui\/[a-z]+\/index\.ts$/, sideEffects: false },
          { test: /\/ui\/.*\.svelte$/, sideEffects: false },
        ],
      },
      input: {
        main: resolve(root, 'index.html'),
        'toast-overlay': resolve(root, 'toast-overlay.html'),
      },
    },
  },
});
