/* The engine's floor: one WebKitGTK window on a trivial page, with the web-view settings the
 * desktop program uses (its own website-data folders, the document-viewer cache model, hardware
 * acceleration off, 1280x800, undecorated). It prints "App mounted successfully" when the page
 * has loaded, as the program's page does when it has mounted. An address given as its one argument
 * is loaded instead of the trivial page, and its title changes are printed (bench/host/message_floor.mjs
 * gives it a page of its own; bench/host/reference.mjs the interface from the local service, whose
 * certificate authority KOVA_SERVICE_CA names, as it does for the program). */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <glib-unix.h>
#include <signal.h>
#include <stdio.h>

static const char *kPage =
    "<!doctype html><html><head><meta charset=utf-8><title>KOVA</title></head>"
    "<body style=\"margin:0;background:#12121c;color:#fff;font:16px sans-serif\"><p>KOVA</p></body></html>";

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event != WEBKIT_LOAD_FINISHED) return;
  printf("App mounted successfully\n");
  fflush(stdout);
}

/* A page of its own tells the run its phases through its title. */
static void on_title_changed(WebKitWebView *view, GParamSpec *spec, gpointer data) {
  (void)spec;
  (void)data;
  printf("title: %s\n", webkit_web_view_get_title(view));
  fflush(stdout);
}

/* The local service's certificate (server.pem beside its authority's) is trusted for the address's
 * host, as the program trusts it. */
static void trust_local_service(WebKitWebContext *context, const char *address) {
  const char *authority = g_getenv("KOVA_SERVICE_CA");
  char *folder = authority != NULL ? g_path_get_dirname(authority) : NULL;
  char *file = folder != NULL ? g_build_filename(folder, "server.pem", NULL) : NULL;
  GUri *uri = g_uri_parse(address, G_URI_FLAGS_NONE, NULL);
  GTlsCertificate *certificate = file != NULL ? g_tls_certificate_new_from_file(file, NULL) : NULL;
  g_free(folder);
  g_free(file);
  if (certificate != NULL && uri != NULL && g_uri_get_host(uri) != NULL) {
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, g_uri_get_host(uri));
  }
  g_clear_object(&certificate);
  if (uri != NULL) g_uri_unref(uri);
}

static gboolean on_quit_signal(gpointer data) {
  (void)data;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  char *data = g_build_filename(g_get_user_data_dir(), "kova-minimal-window", "webview", NULL);
  char *cache = g_build_filename(g_get_user_data_dir(), "kova-minimal-window", "webview-cache", NULL);
  WebKitWebsiteDataManager *manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, NULL);
  WebKitWebContext *context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, NULL));
  g_object_unref(manager);
  g_free(data);
  g_free(cache);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  WebKitWebView *view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, NULL));
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "KOVA");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_unix_signal_add(SIGTERM, on_quit_signal, NULL);

  if (argc > 1) g_signal_connect(view, "notify::title", G_CALLBACK(on_title_changed), NULL);
  if (argc > 1) trust_local_service(context, argv[1]);
  if (argc > 1) webkit_web_view_load_uri(view, argv[1]);
  else webkit_web_view_load_html(view, kPage, "kova-minimal://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
