// The overlay page: toasts arrive from the host as "new-toast" events.
console.log('Overlay mounted successfully');
