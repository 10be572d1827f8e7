// Single instance: the first launch listens on a per-user Unix socket; a
// second launch hands over its arguments and working folder there and ends.
#include "shell/plugins/single_instance.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/gtk/main_thread.h"
#include "shell/log.h"
#include "shell/plugins/plugins.h"

namespace kova::shell {

namespace {

struct Listener {
  Shell* shell;
  SecondLaunch on_second_launch;
};

std::filesystem::path socket_path(const std::string& identifier) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    return std::filesystem::path(runtime) / (identifier + ".sock");
  }
  // No runtime folder: a private folder of ours in the temporary folder.
  const auto folder = std::filesystem::path(g_get_tmp_dir()) / (identifier + "-" + std::to_string(getuid()));
  mkdir(folder.c_str(), 0700);
  return folder / "instance.sock";
}

bool private_folder(const std::filesystem::path& folder) {
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

bool read_exact(GInputStream* in, void* buffer, std::size_t size) {
  gsize read = 0;
  return g_input_stream_read_all(in, buffer, size, &read, nullptr, nullptr) && read == size;
}

// Runs on a worker of the socket service; malformed or foreign messages are dropped.
gboolean on_connection(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  auto* listener = static_cast<Listener*>(data);
  GSocket* socket = g_socket_connection_get_socket(connection);
  g_socket_set_timeout(socket, 2);
  GCredentials* credentials = g_socket_get_credentials(socket, nullptr);
  const bool same_user = credentials != nullptr && g_credentials_get_unix_user(credentials, nullptr) == getuid();
  if (credentials != nullptr) g_object_unref(credentials);
  if (!same_user) return TRUE;

  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  unsigned char prefix[4];
  if (!read_exact(in, prefix, sizeof prefix)) return TRUE;
  const std::size_t size = (std::size_t{prefix[0]} << 24) | (prefix[1] << 16) | (prefix[2] << 8) | prefix[3];
  if (size > kMaxLaunchMessage) return TRUE;
  std::string body(size, '\0');
  if (!read_exact(in, body.data(), size)) return TRUE;
  auto message = decode_launch_message(body);
  if (!message) return TRUE;
  gtk::post_to_main([listener, message = std::move(*message)] {
    listener->on_second_launch(*listener->shell, message.args, message.cwd);
  });
  return TRUE;
}

// True when a running instance took the message.
bool hand_over(const std::filesystem::path& path, const LaunchMessage& message) {
  GSocketClient* client = g_socket_client_new();
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  GSocketConnection* connection =
      g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr);
  bool sent = false;
  if (connection != nullptr) {
    const std::string framed = encode_launch_message(message);
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    sent = g_output_stream_write_all(out, framed.data(), framed.size(), nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    g_object_unref(connection);
  }
  g_object_unref(address);
  g_object_unref(client);
  return sent;
}

Status listen_on(const std::filesystem::path& path, Listener* listener) {
  unlink(path.c_str());  // nobody answered there: a stale socket
  GSocketService* service = g_threaded_socket_service_new(2);
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  GError* error = nullptr;
  const bool bound = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                                   G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
  g_object_unref(address);
  if (!bound) {
    Status failed = fail(std::string("cannot listen on ") + path.string() + ": " + error->message);
    g_error_free(error);
    g_object_unref(service);
    return failed;
  }
  chmod(path.c_str(), 0600);
  g_signal_connect(service, "run", G_CALLBACK(on_connection), listener);
  g_socket_service_start(service);
  return {};  // the service lives as long as the process
}

}  // namespace

PluginInit single_instance_plugin(SecondLaunch on_second_launch) {
  return [on_second_launch](PluginContext& ctx) -> Status {
    const auto path = socket_path(ctx.manifest.identifier);
    if (!private_folder(path.parent_path())) {
      return fail("the folder of " + path.string() + " must belong to this user and be private");
    }
    char* cwd = g_get_current_dir();
    const LaunchMessage message{ctx.args, cwd};
    g_free(cwd);
    if (hand_over(path, message)) std::exit(0);
    return listen_on(path, new Listener{&ctx.shell, on_second_launch});
  };
}

}  // namespace kova::shell
