/*
 * Builds the script that gives a page its bridge to the host. In it, invoke files a promise under
 * a number and posts the call; settle looks the promise up by that number and ignores an answer
 * that matches none. The host is told to listen when an event gets its first handler and to stop
 * when the last one leaves. A channel holds back early messages: if number 1 arrives before 0, it
 * waits and both are delivered in order once 0 is there. A second run in the same page returns at
 * once, since the bridge already exists.
 */
#include "shell/gtk/page_scripts.h"

#include "shell/gtk/page_calls.h"

namespace kova::shell::gtk {
namespace {

// A call travels as JSON text and is answered through __KOVA_INTERNALS__.settle (page_calls.h);
// events reach a page through __KOVA_INTERNALS__.emit; channel messages through
// __KOVA_INTERNALS__.channel, numbered so the page can restore their order.
constexpr std::string_view kCore = R"JS((() => {
  if (window.__KOVA__) return;
  const label = __LABEL__;
  const post = (message) => window.webkit.messageHandlers.kova.postMessage(message);

  const calls = new Map();
  // counted from a random start: an answer meant for this window's earlier page finds no call here
  let nextCall = 1 + Math.floor(Math.random() * 2 ** 40);
  const invoke = (cmd, args = {}) => new Promise((resolve, reject) => {
    const id = nextCall++;
    calls.set(id, { resolve, reject });
    const refused = (error) => {
      calls.delete(id);
      reject(error);
    };
    try {
      post(JSON.stringify({ id, cmd, args: args ?? {} })).catch(refused);
    } catch (error) {
      refused(error);  // arguments JSON cannot carry, such as a BigInt or a cycle
    }
  });

  const listeners = new Map();
  const listen = async (event, handler) => {
    let handlers = listeners.get(event);
    if (handlers) {
      handlers.add(handler);
    } else {
      // the handler is in place before the host knows: an event sent right away is not missed
      handlers = new Set([handler]);
      listeners.set(event, handlers);
      try {
        await invoke('plugin:event|listen', { event });
      } catch (error) {
        if (listeners.get(event) === handlers) listeners.delete(event);
        throw error;
      }
    }
    return () => {
      handlers.delete(handler);
      if (handlers.size === 0 && listeners.get(event) === handlers) {
        listeners.delete(event);
        invoke('plugin:event|unlisten', { event }).catch(() => {});
      }
    };
  };

  const channels = new Map();
  let nextChannel = 1;
  class Channel {
    #id = nextChannel++;
    #next = 0;
    #pending = new Map();
    onmessage = () => {};
    constructor(onmessage) {
      if (onmessage) this.onmessage = onmessage;
      channels.set(this.#id, this);
    }
    get id() { return this.#id; }
    deliver(index, message) {
      this.#pending.set(index, message);
      while (this.#pending.has(this.#next)) {
        const next = this.#pending.get(this.#next);
        this.#pending.delete(this.#next++);
        this.onmessage(next);
      }
    }
    close() { channels.delete(this.#id); }
    toJSON() { return `__CHANNEL__:${this.#id}`; }
  }

  const decodeBase64 = (text) => {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };

  Object.defineProperty(window, '__KOVA_INTERNALS__', {
    value: Object.freeze({
      settle(id, ok, text) {
        const call = calls.get(id);
        if (!call) return;
        calls.delete(id);
        if (!ok) return call.reject(new Error(text));
        try {
          call.resolve(JSON.parse(text));
        } catch (error) {
          call.reject(error);
        }
      },
      emit(event, payload) {
        for (const handler of [...(listeners.get(event) ?? [])]) {
          try { handler({ event, payload }); } catch (error) { console.error(error); }
        }
      },
      channel(id, index, base64) {
        channels.get(id)?.deliver(index, decodeBase64(base64));
      },
    }),
  });
  Object.defineProperty(window, '__KOVA__', {
    value: Object.freeze({ label, composited: __COMPOSITED__, settings: Object.freeze(__SETTINGS__), invoke, listen, Channel }),
  });

})();)JS";

}  // namespace

// Fills the three placeholders of the template for one window. The settings are written as
// JavaScript source inside Object.freeze(...), so they must be a complete JSON object.
std::string core_script(std::string_view window_label, bool composited, std::string_view settings_json) {
  // The template is copied, so its placeholders are still there for the next window's script.
  std::string script(kCore);
  // The literal brings its own quotes, which is why the template has none around the placeholder:
  // a label main gives const label = "main".
  const std::string label = script_string(window_label);
  // The numbers 9, 14 and 12 are the lengths of the placeholders and must change with them. A
  // placeholder missing from the template makes find return npos, and replace then throws
  // std::out_of_range.
  script.replace(script.find("__LABEL__"), 9, label);
  script.replace(script.find("__COMPOSITED__"), 14, composited ? "true" : "false");
  // The settings go in last, so text within them that looks like a placeholder is not searched.
  script.replace(script.find("__SETTINGS__"), 12, settings_json);
  return script;
}

}  // namespace kova::shell::gtk
