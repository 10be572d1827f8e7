// Start-up of the overlay page: the toast list only, with no service client and no sign-in. The
// theme store is created when its module loads and paints this page in the user's theme.
import { mount } from 'svelte';
import { markOpaqueWindow } from './core/adapter/kovaHost';
import { prepareLanguage } from './core/i18n/phrasebookStore.svelte';
import ToastOverlay from './app/overlay/ToastOverlay.svelte';
import './core/stores/themeStore.svelte';
import './assets/app.css';

markOpaqueWindow();
void prepareLanguage();
mount(ToastOverlay, { target: document.getElementById('app')! });
