// kova-server: the local platform service.
#include <sodium.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "backup/daily_snapshots.h"
#include "backup/make_backup.h"
#include "backup/restore_backup.h"
#include "media/media_server.h"
#include "net/server.h"
#include "options.h"
#include "outbox.h"
#include "routes/context.h"
#include "seed/demo.h"
#include "service.h"
#include "store/database.h"
#include "store/ids.h"
#include "store/migrations.h"
#include "streams/hub.h"
#include "tls/certificates.h"

namespace {

// Wall-clock time in milliseconds since the Unix epoch, not a steady clock, so it can jump when
// the system time is set. The routes context and the media server are both given this function,
// which keeps their timestamps comparable.
int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A variable that is set but empty counts as unset: with `KOVA_LIVEKIT_URL=` the caller still gets
// its fallback.
std::string environment(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// Reads only what comes from the environment. The stream limits and the media folder are filled in
// by run(), and the media base address by serve(), once the media server exists.
kova::routes::Settings settings_from_environment() {
  kova::routes::Settings settings;
  settings.calls.url = environment("KOVA_LIVEKIT_URL", "ws://127.0.0.1:7880");
  settings.calls.api_key = environment("KOVA_LIVEKIT_API_KEY");
  settings.calls.api_secret = environment("KOVA_LIVEKIT_API_SECRET");
  settings.gif_api_key = environment("KOVA_GIF_API_KEY");
  return settings;
}

// nullopt, for a variable unset or empty, makes seed() skip its length check and tells
// load_demo_data that no password was chosen.
std::optional<std::string> demo_password() {
  auto password = environment("KOVA_DEMO_PASSWORD");
  if (password.empty()) return std::nullopt;
  return password;
}

// The image and video services' port: as asked, else the one after the API's (any, when the API's was).
uint16_t media_port_of(const kova::Options& options, uint16_t api_port) {
  if (options.media_port) return *options.media_port;
  // With the API asked for on 8443 the media services take 8444. The test is on options.port,
  // because api_port is the port really in use and no longer shows that 0 was asked for.
  return options.port == 0 ? 0 : static_cast<uint16_t>(api_port + 1);
}

// The password is checked before any data is loaded, so a bad length stops the start with nothing
// seeded; lengths of exactly 10 and 50 pass. When the database already holds users, the start
// simply goes on without demo data.
void seed(kova::routes::Context& ctx) {
  const auto password = demo_password();
  if (password && (password->size() < 10 || password->size() > 50)) {
    throw std::runtime_error("KOVA_DEMO_PASSWORD must be 10 to 50 characters long");
  }
  if (kova::seed::load_demo_data(ctx, password)) {
    std::cout << "Demo data loaded: sign in as nova@demo.test (or pixel, rune, juno, ember, sable @demo.test)"
              << std::endl;
  } else {
    std::cout << "Demo data not loaded: the database already holds users" << std::endl;
  }
}

// Serves until a signal stops the service; returns once both servers have written the answers
// they had in flight.
void serve(const kova::Options& options, const kova::tls::CertificateFiles& certificates, kova::routes::Context& ctx) {
  kova::Service service(ctx);
  kova::net::ServerConfig config;
  config.port = options.port;
  config.certificate_chain = certificates.chain;
  config.private_key = certificates.private_key;
  config.ui_root = options.ui_dir;
  config.max_connections = options.max_connections;
  kova::net::Server server(config, service);
  // Taken from the server rather than from options.port, which may be 0. The page origins below
  // must carry the real number, since a browser's Origin header includes the port.
  const auto port = std::to_string(server.port());
  const std::vector<std::string> page_origins = {"https://127.0.0.1:" + port, "https://localhost:" + port,
                                                 "kova-app://localhost"};
  server.allow_origins(page_origins);
  ctx.hub.attach(server.streams());
  // The media server gets the database's path, not the connection opened in run(). It is built
  // after the API server because its default port derives from that server's port.
  kova::media::MediaServer media(
      {options.data_dir / "kova.db", ctx.settings.media.folder, media_port_of(options, server.port()),
       certificates.chain, certificates.private_key, page_origins, now_ms});
  // The address is known only now, as the media port may have been picked by the system. It is set
  // before run() so that requests served there find it in the settings.
  ctx.settings.media.base = media.base();
  media.start();
  // The callback holds `media` by reference, so it may be called only while this function is still
  // running. `media` is declared after `server` and is therefore destroyed first.
  server.on_stopping([&media] { media.stop(); });
  server.stop_on_signals();

  std::cout << "KOVA local service listening on https://127.0.0.1:" << port << "\n"
            << "Certificate authority: " << certificates.authority.string() << "\n"
            << "KOVA media services listening on " << media.base() << "\n"
            << "Outbox (sign-in codes): " << ctx.outbox.file().string() << std::endl;
  server.run(true);
}

// Builds everything the service shares, serves, then winds down. Context is handed objects that
// live in this function, so they are declared before it and outlast serve(). The data folder comes
// first because the certificates, database and outbox are kept in it, and the schema is migrated
// before anything else is given the database.
int run(const kova::Options& options) {
  std::filesystem::create_directories(options.data_dir);
  // This replaces the permissions, also on a folder that already existed: the owner keeps full
  // access, group and others get none.
  std::filesystem::permissions(options.data_dir, std::filesystem::perms::owner_all);
  const auto certificates = kova::tls::ensure_certificates(options.data_dir);
  kova::store::Database db(options.data_dir / "kova.db");
  kova::store::migrate(db);
  kova::store::IdGenerator ids(db);
  kova::Outbox outbox(options.data_dir / "outbox.jsonl");
  kova::streams::Hub hub;
  auto settings = settings_from_environment();
  // A limit not given on the command line leaves the default from Settings in place.
  if (options.max_streams_per_session) settings.max_streams_per_session = *options.max_streams_per_session;
  if (options.max_streams_per_user) settings.max_streams_per_user = *options.max_streams_per_user;
  settings.media.folder = options.data_dir / "media";
  kova::routes::Context ctx{db, ids, outbox, hub, settings, now_ms};
  // Seeding comes before serve(), so the demo accounts exist before the first request; an
  // exception here ends the process without listening.
  if (options.seed_demo) seed(ctx);

  std::optional<kova::backup::DailySnapshots> snapshots;
  if (options.daily_snapshots) snapshots.emplace(options.data_dir);
  serve(options, certificates, ctx);
  // Ended by hand instead of at the end of the scope, so that it happens before the checkpoint: in
  // SQLite another connection still reading can keep the log from being truncated.
  snapshots.reset();
  // Every write is folded into the database file, so a stopped service leaves no write-ahead log.
  db.query("PRAGMA wal_checkpoint(TRUNCATE)").run();
  std::cout << "KOVA local service stopped" << std::endl;
  return 0;
}

// The summary is printed only after make_backup has returned; an exception skips it and becomes
// exit status 1 in main().
int back_up(const kova::Options& options) {
  const auto manifest =
      kova::backup::make_backup(options.data_dir, options.backup_folder, kova::backup::MediaCopy::copy);
  std::cout << "Backup of " << options.data_dir.string() << " written to " << options.backup_folder.string()
            << ": the database and " << manifest.media.size() << " media files" << std::endl;
  return 0;
}

// The folders swap places compared with back_up(): here the backup is the source and the data
// folder the target.
int restore(const kova::Options& options) {
  const auto manifest = kova::backup::restore_backup(options.backup_folder, options.data_dir);
  std::cout << "Backup of " << manifest.created << " restored into " << options.data_dir.string()
            << ": the database and " << manifest.media.size() << " media files" << std::endl;
  return 0;
}

// Any command other than backup or restore starts the service, so a new command needs its own line
// above the last one.
int perform(const kova::Options& options) {
  if (options.command == kova::Command::backup) return back_up(options);
  if (options.command == kova::Command::restore) return restore(options);
  return run(options);
}

}  // namespace

// Exit status 2 means the arguments could not be parsed, 1 that the work failed, 0 success or a
// request for help.
int main(int argc, char** argv) {
  const auto parsed = kova::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  // The parse result holds either an error text or the options, so std::get below cannot throw
  // once this branch is passed.
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "kova-server: " << *error << "\n" << kova::usage();
    return 2;
  }
  const auto& options = std::get<kova::Options>(parsed);
  if (options.help) {
    std::cout << kova::usage();
    return 0;
  }
  // sodium_init returns 1 when the library was already initialised, so only a negative value is a
  // failure. It must come before any other use of libsodium, hence before perform().
  if (sodium_init() < 0) {
    std::cerr << "kova-server: libsodium cannot start\n";
    return 1;
  }
  // Catching here unwinds the stack, so the destructors of the database, servers and snapshots run
  // before the process exits with 1.
  try {
    return perform(options);
  } catch (const std::exception& error) {
    std::cerr << "kova-server: " << error.what() << "\n";
    return 1;
  }
}
