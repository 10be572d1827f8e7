/*
 * Shows one tray icon with a menu through one of two back ends. create picks the back end from
 * whether a watcher owns its name on the session bus; from then on exactly one of indicator and
 * status_icon is set, and the other methods test which. The menu is built before either, because
 * both back ends use it. GTK signals carry a raw pointer to Impl, whose handlers pass clicks and
 * menu choices to the callbacks in config.
 */
#include "shell/gtk/tray.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>

#include "shell/log.h"
#include "shell/gtk/session_bus.h"

// GtkStatusIcon is deprecated in GTK 3 but is the only way to reach XEmbed trays.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace kova::shell::gtk {
namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

// Takes tightly packed 8-bit RGBA rows: an icon 32 pixels wide has rows of 128 bytes. g_bytes_new
// copies the pixels, so the pixbuf does not depend on `icon` afterwards. The caller owns the
// result and must unref it.
GdkPixbuf* pixbuf_from(const Icon& icon) {
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

// Signal handlers keep this object's address, so it is created on the heap and only the pointer to
// it is moved.
struct Tray::Impl {
  TrayConfig config;
  GtkWidget* menu = nullptr;
  GtkStatusIcon* status_icon = nullptr;
  AppIndicator* indicator = nullptr;
  std::filesystem::path icon_folder;
  int icon_generation = 0;

  ~Impl() {
    if (status_icon != nullptr) g_object_unref(status_icon);
    if (indicator != nullptr) g_object_unref(indicator);
    if (menu != nullptr) gtk_widget_destroy(menu);
  }

  static void on_item(GtkMenuItem* item, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "kova-id"));
    if (self->config.on_menu_item && id != nullptr) self->config.on_menu_item(id);
  }

  // GDK sends a double click after the ordinary presses, so the callback sees single clicks before
  // it. Buttons 2 and 3 map to middle and right; any other number is reported as left.
  static TrayEvent event_for(GdkEventButton* event, ButtonState state) {
    TrayEvent e;
    e.kind = event->type == GDK_2BUTTON_PRESS ? TrayEvent::Kind::double_click : TrayEvent::Kind::click;
    e.button = event->button == 3 ? MouseButton::right : event->button == 2 ? MouseButton::middle : MouseButton::left;
    e.state = state;
    return e;
  }

  static gboolean on_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->config.on_icon_event) self->config.on_icon_event(event_for(event, ButtonState::down));
    // FALSE lets GTK go on with its own handling, which raises "popup-menu" for a right press.
    return FALSE;
  }

  static gboolean on_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->config.on_icon_event) self->config.on_icon_event(event_for(event, ButtonState::up));
    // The callback has already run when the menu opens. The right button does not come this way:
    // it reaches popup through "popup-menu".
    if (event->button == 1 && self->config.menu_on_left_click) self->popup();
    return FALSE;
  }

  static void on_popup_menu(GtkStatusIcon*, guint, guint, gpointer data) { static_cast<Impl*>(data)->popup(); }

  // With a null trigger GTK uses the event being handled, so call this from within a signal
  // handler.
  void popup() { gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr); }

  void build_menu() {
    menu = gtk_menu_new();
    g_object_ref_sink(menu);
    for (const auto& item : config.menu) {
      // An item without an id becomes a separator, and its text is ignored.
      GtkWidget* widget = item.id.empty() ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(item.text.c_str());
      if (!item.id.empty()) {
        // The widget owns this copy of the id and frees it with g_free. on_item and set_menu_text
        // read it back to tell items apart.
        g_object_set_data_full(G_OBJECT(widget), "kova-id", g_strdup(item.id.c_str()), g_free);
        g_signal_connect(widget, "activate", G_CALLBACK(on_item), this);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    }
    gtk_widget_show_all(menu);
  }

  // AppIndicator loads its image from a file; each new image gets a new name
  // so the tray host notices the change.
  Status write_indicator_icon(const Icon& icon) {
    GdkPixbuf* pixbuf = pixbuf_from(icon);
    // The counter rises before it is used: the first image is tray-1.png, the next tray-2.png.
    const auto file = icon_folder / ("tray-" + std::to_string(++icon_generation) + ".png");
    GError* error = nullptr;
    std::filesystem::create_directories(icon_folder);
    const bool saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
    g_object_unref(pixbuf);
    // On failure the indicator keeps the image it had, since the new path has not been handed over
    // yet.
    if (!saved) {
      Status failed = fail(error->message);
      g_error_free(error);
      return failed;
    }
    app_indicator_set_icon_full(indicator, file.c_str(), config.tooltip.c_str());
    return {};
  }
};

Tray::Tray() = default;
Tray::~Tray() = default;

Status Tray::create(TrayConfig config) {
  if (impl_) return fail("a tray icon already exists");
  // Assembled in a local object and stored in impl_ only at the end, so a failed icon write leaves
  // the Tray empty and create can be called again.
  auto impl = std::make_unique<Impl>();
  impl->config = std::move(config);
  impl->build_menu();
  // Asked once: a watcher that starts later does not turn an existing status icon into an
  // indicator.
  if (session_bus_name_owned(kWatcher)) {
    impl->icon_folder = std::filesystem::path(g_get_user_runtime_dir()) / "kova-tray";
    impl->indicator = app_indicator_new(impl->config.id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    app_indicator_set_menu(impl->indicator, GTK_MENU(impl->menu));
    app_indicator_set_title(impl->indicator, impl->config.tooltip.c_str());
    // The image is set before the status turns active; until then the indicator stays hidden.
    if (Status s = impl->write_indicator_icon(impl->config.icon); !s) return s;
    app_indicator_set_status(impl->indicator, APP_INDICATOR_STATUS_ACTIVE);
    log::debug("tray icon shown through StatusNotifierItem");
  } else {
    GdkPixbuf* pixbuf = pixbuf_from(impl->config.icon);
    impl->status_icon = gtk_status_icon_new_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
    gtk_status_icon_set_tooltip_text(impl->status_icon, impl->config.tooltip.c_str());
    gtk_status_icon_set_title(impl->status_icon, impl->config.tooltip.c_str());
    // Only the status icon reports presses and releases. With an indicator the host handles the
    // clicks, and on_icon_event is not called.
    g_signal_connect(impl->status_icon, "button-press-event", G_CALLBACK(Impl::on_press), impl.get());
    g_signal_connect(impl->status_icon, "button-release-event", G_CALLBACK(Impl::on_release), impl.get());
    g_signal_connect(impl->status_icon, "popup-menu", G_CALLBACK(Impl::on_popup_menu), impl.get());
    log::debug("tray icon shown through an XEmbed status icon");
  }
  impl_ = std::move(impl);
  return {};
}

// False before create has succeeded, so the methods that check this first can use impl_ freely
// afterwards.
bool Tray::has(std::string_view id) const { return impl_ && impl_->config.id == id; }

bool Tray::shown(std::string_view id) const {
  if (!has(id)) return false;
  if (impl_->indicator != nullptr) return session_bus_name_owned(kWatcher);
  return gtk_status_icon_is_embedded(impl_->status_icon) != FALSE;
}

Status Tray::set_tooltip(std::string_view id, std::string_view tooltip) {
  if (!has(id)) return fail("tray icon not found: " + std::string(id));
  // Kept in config as well, because write_indicator_icon passes it as the description of the next
  // image.
  impl_->config.tooltip = std::string(tooltip);
  if (impl_->status_icon != nullptr) gtk_status_icon_set_tooltip_text(impl_->status_icon, impl_->config.tooltip.c_str());
  // An indicator has no tooltip of its own, so the title carries the text, as in create.
  if (impl_->indicator != nullptr) app_indicator_set_title(impl_->indicator, impl_->config.tooltip.c_str());
  log::debug("tray tooltip: " + impl_->config.tooltip);
  return {};
}

Status Tray::set_icon(std::string_view id, const Icon& icon) {
  if (!has(id)) return fail("tray icon not found: " + std::string(id));
  if (impl_->indicator != nullptr) return impl_->write_indicator_icon(icon);
  GdkPixbuf* pixbuf = pixbuf_from(icon);
  gtk_status_icon_set_from_pixbuf(impl_->status_icon, pixbuf);
  g_object_unref(pixbuf);
  return {};
}

// A StatusNotifierItem host reads the menu over the bus and follows the label's change.
Status Tray::set_menu_text(std::string_view id, std::string_view item_id, std::string_view text) {
  if (!has(id)) return fail("tray icon not found: " + std::string(id));
  GList* items = gtk_container_get_children(GTK_CONTAINER(impl_->menu));
  bool found = false;
  for (GList* entry = items; entry != nullptr && !found; entry = entry->next) {
    const char* item = static_cast<const char*>(g_object_get_data(G_OBJECT(entry->data), "kova-id"));
    // Separators have no id and are passed over. The loop ends at the first match, so of two items
    // with the same id only the upper one changes.
    if (item == nullptr || item_id != item) continue;
    gtk_menu_item_set_label(GTK_MENU_ITEM(entry->data), std::string(text).c_str());
    found = true;
  }
  // Frees the list alone; the widgets in it still belong to the menu.
  g_list_free(items);
  if (!found) return fail("tray menu item not found: " + std::string(item_id));
  return {};
}

}  // namespace kova::shell::gtk
