#include "manifest/manifest.h"

#include <cstdlib>

#include "kova_settings.h"
#include "manifest/app_icon.h"
#include "manifest/asset_table.h"
#include "shell/user_folders.h"

namespace kova {
namespace {

// "https://127.0.0.1:8443" -> "wss://127.0.0.1:8443"
std::string websocket_origin(std::string_view https) {
  return "wss" + std::string(https.substr(https.find("://")));
}

// "wss://calls.kova.gg" -> "https://calls.kova.gg": the conferencing client also asks its server over HTTP
std::string http_origin(std::string_view websocket) {
  return (websocket.starts_with("wss:") ? "https" : "http") + std::string(websocket.substr(websocket.find("://")));
}

std::vector<shell::CspDirective> content_security_policy(const ServiceAddresses& addresses) {
  const std::string& api = addresses.api_base;
  const std::string web = "https://*." + addresses.web_domain();
  const std::string mux = "https://*.mux.com";
  return {
      {"default-src", {"'self'", "ipc:", "kova-app:"}},
      // video thumbnails come from the video service, GIF previews from the GIF search
      {"img-src",
       {"'self'", api, web, addresses.image_delivery_base, addresses.video_upload_base, addresses.gif_api_base, mux,
        "data:", "blob:"}},
      {"connect-src",
       {"'self'", "ipc:", "kova-app:", api, websocket_origin(api), mux, "https://*.litix.io",
        "https://fonts.googleapis.com", "https://fonts.gstatic.com", addresses.calls_address,
        http_origin(addresses.calls_address), addresses.video_upload_base, addresses.image_delivery_base,
        addresses.gif_api_base}},
      {"style-src", {"'self'", "'unsafe-inline'", "https://fonts.googleapis.com"}},
      {"script-src", {"'self'", "'unsafe-eval'"}},
      // a web view that plays HLS itself loads the playlist and segments as media
      {"media-src", {"'self'", mux, "https://stream.mux.com", addresses.video_upload_base, "blob:"}},
      {"font-src", {"'self'", "data:", "https://fonts.gstatic.com"}},
  };
}

shell::Permissions permission_sets() {
  shell::Permissions permissions;
  for (const auto& [label, granted] : permission_grants()) permissions.grant(label, granted);
  return permissions;
}

// The local build trusts the local service's authority; KOVA_SERVICE_CA may
// point elsewhere (tests run the service with their own data folder).
std::optional<std::filesystem::path> local_service_ca() {
  if (!settings::kLocalBuild) return std::nullopt;
  if (const char* file = std::getenv("KOVA_SERVICE_CA"); file != nullptr && *file != '\0') return file;
  return shell::app_data_folder("kova-local-service") / "ca.pem";
}

// A run whose environment names an invalid address does not start (see run_time_addresses); the
// manifest then holds the built ones.
shell::Manifest build() {
  const auto& run_time = run_time_addresses();
  const ServiceAddresses addresses = run_time ? *run_time : built_addresses();
  shell::Manifest m;
  m.product_name = kProductName;
  m.version = settings::kVersion;
  m.identifier = settings::kAppIdentifier;
  m.description = "KOVA Desktop - Social Gaming Platform";
  m.windows = {main_window_config()};
  m.csp = content_security_policy(addresses);
  m.permissions = permission_sets();
  // uploads go to the media services through the bridge
  m.http_allow = {addresses.api_base + "/*", "https://*." + addresses.web_domain() + "/*",
                  http_origin(addresses.calls_address) + "/*", addresses.image_delivery_base + "/*",
                  addresses.video_upload_base + "/*", addresses.gif_api_base + "/*"};
  m.page_settings = page_settings_json(addresses);
  m.deep_link_schemes = {"kova"};
  m.icon = app_icon();
  m.assets = embedded_assets();
  m.extra_ca_file = local_service_ca();
  if (m.extra_ca_file) {
    m.extra_server_certificate = m.extra_ca_file->parent_path() / "server.pem";
    m.extra_certificate_hosts = {"127.0.0.1", "localhost"};
    if (addresses.api_host() != "127.0.0.1" && addresses.api_host() != "localhost") {
      m.extra_certificate_hosts.push_back(addresses.api_host());
    }
  }
  return m;
}

}  // namespace

// The main page may call every host command. The overlay's page subscribes to
// its toasts, hides its window and opens a toast's chat; it never sees the
// session. A pop-out chat's page reads and keeps the session like the main
// page's session code does, reaches the service through the HTTP bridge,
// opens links with the system's handler, pops out further chats and
// subscribes to events; its window is decorated, so it needs no window operations.
const PermissionGrants& permission_grants() {
  static const PermissionGrants grants{
      {kMainWindow,
       {"window:*", "event:*", "http:*", "fs:*", "store:*", "notification:*", "opener:*", "dialog:*", "deep-link:*",
        "window-state:*", "command:get_session", "command:set_session", "command:clear_session",
        "command:minimize_to_tray", "command:show_notification", "command:update_tray_badge",
        "command:set_tray_labels", "command:set_window_labels",
        "command:show_themed_toast", "command:hide_toast_overlay", "command:open_chat", "command:open_chat_window",
        "command:quit_app"}},
      {kOverlayWindow, {"event:listen", "event:unlisten", "command:hide_toast_overlay", "command:open_chat"}},
      {std::string(kChatWindowPrefix) + "*",
       {"http:fetch", "http:fetch_send", "http:fetch_read_body", "http:fetch_cancel", "opener:open_url", "event:listen",
        "event:unlisten", "command:get_session", "command:set_session", "command:clear_session",
        "command:open_chat_window"}},
  };
  return grants;
}

shell::WindowConfig main_window_config() {
  shell::WindowConfig w;
  w.label = kMainWindow;
  w.page = "index.html";
  w.title = kProductName;
  w.width = 1280;
  w.height = 800;
  w.min_width = 800;
  w.min_height = 600;
  w.decorations = false;
  w.transparent = true;
  w.automatable = true;
  return w;
}

const Result<ServiceAddresses>& run_time_addresses() {
  static const Result<ServiceAddresses> addresses = service_addresses([](const char* name) -> const char* { return std::getenv(name); });
  return addresses;
}

const shell::Manifest& product_manifest() {
  static const shell::Manifest manifest = build();
  return manifest;
}

}  // namespace kova
