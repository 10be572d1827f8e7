/*
 * Passes a launch from a second instance of the program to the one already running, over a Unix
 * socket whose path both derive from the same identifier. A starting process first tries
 * hand_over_launch; when that returns false, nobody is listening and it may call
 * listen_for_launches. Both refuse to go on unless the socket's folder belongs to the user and is
 * closed to others. The listener checks the sender's user again for each connection before it
 * reads a message.
 */
#include "shell/gtk/instance_socket.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "shell/gtk/gobject_ptr.h"

namespace kova::shell::gtk {
namespace {

using OnLaunch = std::function<void(LaunchMessage)>;

std::filesystem::path socket_path(const std::string& identifier) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    return std::filesystem::path(runtime) / (identifier + ".sock");
  }
  // No runtime folder: a private folder of ours in the temporary folder.
  const auto folder = std::filesystem::path(g_get_tmp_dir()) / (identifier + "-" + std::to_string(getuid()));
  // The result is ignored because the folder usually exists from an earlier run; private_folder
  // then decides whether what is there can be used.
  mkdir(folder.c_str(), 0700);
  return folder / "instance.sock";
}

// lstat does not follow links, so a symbolic link fails the directory test even when it points to
// a proper folder. The mask rejects permissions for group or others: 0700 & 077 is 0 and passes,
// 0750 & 077 is 050 and fails.
bool private_folder(const std::filesystem::path& folder) {
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

Result<std::filesystem::path> private_socket_path(const std::string& identifier) {
  const auto path = socket_path(identifier);
  if (!private_folder(path.parent_path())) {
    return fail("the folder of " + path.string() + " must belong to this user and be private");
  }
  return path;
}

// Runs on a worker of the socket service; malformed or foreign messages are dropped.
gboolean on_connection(GThreadedSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  GSocket* socket = g_socket_connection_get_socket(connection);
  // Two seconds per blocking operation, so a silent peer cannot hold one of the two workers for
  // good.
  g_socket_set_timeout(socket, 2);
  GCredentials* credentials = g_socket_get_credentials(socket, nullptr);
  // Missing credentials count as a different user, so the connection is dropped when the platform
  // cannot tell who is calling.
  const bool same_user = credentials != nullptr && g_credentials_get_unix_user(credentials, nullptr) == getuid();
  if (credentials != nullptr) g_object_unref(credentials);
  if (!same_user) return TRUE;

  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  // g_input_stream_read_all also succeeds when the stream ends early, so the byte count has to be
  // compared to detect a message that was cut short.
  auto message = read_launch_message([in](char* buffer, std::size_t size) {
    gsize read = 0;
    return g_input_stream_read_all(in, buffer, size, &read, nullptr, nullptr) && read == size;
  });
  if (message) (*static_cast<OnLaunch*>(data))(std::move(*message));
  return TRUE;
}

}  // namespace

Result<bool> hand_over_launch(const std::string& identifier, const LaunchMessage& launch) {
  const auto path = private_socket_path(identifier);
  if (!path) return fail(path.error());
  GObjectPtr<GSocketClient> client(g_socket_client_new());
  GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(path->c_str()));
  GObjectPtr<GSocketConnection> connection(
      g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address.get()), nullptr, nullptr));
  // A failed connection is the normal case for the first instance, so it is reported as false and
  // not as an error.
  if (!connection) return false;
  const std::string framed = encode_launch_message(launch);
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
  // True means that the whole message was written; no reply is read back.
  const bool sent = g_output_stream_write_all(out, framed.data(), framed.size(), nullptr, nullptr, nullptr);
  g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
  return sent;
}

// With two workers, on_launch may run twice at the same time and must cope with that.
Status listen_for_launches(const std::string& identifier, OnLaunch on_launch) {
  const auto path = private_socket_path(identifier);
  if (!path) return fail(path.error());
  // Binding fails while a file exists at the path, even if its process is long gone.
  unlink(path->c_str());  // nobody answered there: a stale socket
  GSocketService* service = g_threaded_socket_service_new(2);
  GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(path->c_str()));
  GError* error = nullptr;
  const bool bound = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address.get(), G_SOCKET_TYPE_STREAM,
                                                   G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
  if (!bound) {
    // The text is built before the error is freed, since it takes in error->message.
    Status failed = fail("cannot listen on " + path->string() + ": " + error->message);
    g_error_free(error);
    g_object_unref(service);
    return failed;
  }
  chmod(path->c_str(), 0600);
  // the service and its handler live as long as the process
  g_signal_connect(service, "run", G_CALLBACK(on_connection), new OnLaunch(std::move(on_launch)));
  g_socket_service_start(service);
  return {};
}

}  // namespace kova::shell::gtk
