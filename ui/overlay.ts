// The overlay page: message toasts arrive from the host as "new-toast" events;
// the page asks the host to hide the window once nothing is left to show.
type Toast = { id: string; sender_name: string; sender_avatar: string | null; content: string; chat_id: string };
type Host = {
  invoke(cmd: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (e: { payload: Toast }) => void): Promise<() => void>;
};

const host = (window as unknown as { __KOVA__?: Host }).__KOVA__;
const list = document.getElementById('overlay');
let hideTimer: ReturnType<typeof setTimeout> | undefined;

function scheduleHide() {
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    if (list && list.childElementCount === 0) void host?.invoke('hide_toast_overlay');
  }, 500);
}

function show(toast: Toast) {
  if (!list) return;
  while (list.childElementCount >= 5) list.firstElementChild?.remove();
  const item = document.createElement('div');
  item.className = 'toast';
  item.textContent = `${toast.sender_name}: ${toast.content}`;
  list.append(item);
  setTimeout(() => {
    item.remove();
    if (list.childElementCount === 0) scheduleHide();
  }, 5000);
}

void host?.listen('new-toast', ({ payload }) => show(payload));
console.log('Overlay mounted successfully');
