import { mount } from 'svelte';
import App from './core/App.svelte';

const target = document.getElementById('app');
if (target) {
  mount(App, { target });
  console.log('App mounted successfully');
}
