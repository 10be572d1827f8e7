/*
 * Shows toasts in an overlay window that is created on first use. Each toast is queued as JSON and
 * sent as an event once the overlay's page has subscribed; until then it waits, and page_listens
 * sends what has gathered. One mutex covers checking, creating and showing the window, the other
 * the queue and the delivering flag.
 */
#include "toast_overlay.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "manifest/manifest.h"
#include "shell/log.h"

namespace kova {
namespace {

constexpr const char* kToastEvent = "new-toast";

// Casting a double outside int's range is undefined, so such values are clamped and NaN becomes 0.
// A monitor scale of 0 can produce both cases.
int saturating_trunc(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int saturating_sub(int value, int amount) {
  const long long result = static_cast<long long>(value) - amount;
  return static_cast<int>(std::max<long long>(result, std::numeric_limits<int>::min()));
}

}  // namespace

std::string toast_payload(const ThemedToast& toast) {
  nlohmann::ordered_json payload;
  payload["id"] = toast.id;
  payload["sender_name"] = toast.sender_name;
  payload["sender_avatar"] = toast.sender_avatar ? nlohmann::ordered_json(*toast.sender_avatar) : nullptr;
  payload["content"] = toast.content;
  payload["chat_id"] = toast.chat_id;
  return payload.dump();
}

// Places the overlay at the bottom right, 20 logical pixels from both edges, since 380 and 220 are
// its width and height plus 20. A 1920x1080 monitor at scale 1.5 is 1280x720 logical pixels,
// giving (900, 500).
std::pair<int, int> overlay_position(const shell::Monitor& monitor) {
  const int width = saturating_trunc(static_cast<double>(monitor.width) / monitor.scale);
  const int height = saturating_trunc(static_cast<double>(monitor.height) / monitor.scale);
  return {saturating_sub(width, 380), saturating_sub(height, 220)};
}

shell::WindowConfig overlay_window_config(int x, int y) {
  shell::WindowConfig w;
  w.label = kOverlayWindow;
  w.page = "toast-overlay.html";
  w.title = "KOVA Notifications";
  w.width = 360;
  w.height = 200;
  w.x = x;
  w.y = y;
  w.resizable = false;
  w.decorations = false;
  w.transparent = true;
  w.always_on_top = true;
  w.focused = false;
  // Starts hidden; show() makes it visible as a separate step.
  w.visible = false;
  w.skip_taskbar = true;
  return w;
}

Status ToastOverlay::show(shell::Shell& shell, const ThemedToast& toast) {
  {
    // Held across check and creation, so two toasts arriving together do not both create the
    // window.
    std::lock_guard lock(window_mutex_);
    if (!shell.has_window(kOverlayWindow)) {
      if (Status created = create(shell); !created) return created;
      if (!shell.has_window(kOverlayWindow)) return {};  // vanished: the toast is dropped
    }
    if (Status shown = shell.show_window(kOverlayWindow); !shown) return shown;
  }
  {
    std::lock_guard lock(queue_mutex_);
    waiting_.push_back(toast_payload(toast));
    // Beyond the limit the oldest waiting toast is dropped in favour of the new one.
    if (waiting_.size() > kMaxWaiting) waiting_.pop_front();
  }
  if (!shell.is_subscribed(kOverlayWindow, kToastEvent)) return {};  // delivered when the page listens
  return deliver(shell);
}

void ToastOverlay::page_listens(shell::Shell& shell, std::string_view label, std::string_view event) {
  if (label != kOverlayWindow || event != kToastEvent) return;
  if (Status delivered = deliver(shell); !delivered) log::warn("Failed to show waiting toasts: " + delivered.error());
}

// One caller at a time hands the waiting toasts over, in the order they came;
// no lock is held while the shell delivers them.
Status ToastOverlay::deliver(shell::Shell& shell) {
  while (true) {
    std::deque<std::string> batch;
    {
      std::lock_guard lock(queue_mutex_);
      // A second caller leaves at once; its toast is not lost, because the caller already
      // delivering loops and looks at the queue again after its batch.
      if (delivering_ || waiting_.empty()) return {};
      delivering_ = true;
      batch.swap(waiting_);
    }
    Status result;
    for (const auto& payload : batch) {
      // A failed toast does not hold up the rest of the batch; the last error is the one returned,
      // and failed toasts are not queued again.
      if (Status emitted = shell.emit(kToastEvent, payload); !emitted) result = emitted;
    }
    {
      std::lock_guard lock(queue_mutex_);
      delivering_ = false;
    }
    if (!result) return result;
  }
}

Status ToastOverlay::create(shell::Shell& shell) {
  const auto monitor = shell.primary_monitor();
  if (!monitor) return fail("No primary monitor");
  const auto [x, y] = overlay_position(*monitor);
  return shell.create_window(overlay_window_config(x, y));
}

Status ToastOverlay::hide(shell::Shell& shell) {
  // Without an overlay there is nothing to hide, which counts as success.
  if (!shell.has_window(kOverlayWindow)) return {};
  return shell.hide_window(kOverlayWindow);
}

}  // namespace kova
