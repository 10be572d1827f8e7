// libFuzzer target for the service's route entry: the first byte picks a route, the second
// whether the caller is signed in, the rest is the request body. Any bytes must end in an answer
// the caller can read — never a crash and never a 500, which would mean a route let bad input
// reach a failure it should have refused with a 4xx. The service runs over the demo community so
// that well-formed requests reach real rows.
#include <sodium.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "auth/secrets.h"
#include "outbox.h"
#include "routes/route_names.h"
#include "seed/demo.h"
#include "service.h"
#include "store/database.h"
#include "store/ids.h"
#include "store/migrations.h"
#include "store/sessions.h"
#include "store/users.h"
#include "streams/hub.h"

namespace {

using namespace kova;

struct DiscardingSink : net::StreamSink {
  void push(net::ConnectionId, std::shared_ptr<const std::string>) override {}
  void close(net::ConnectionId, uint16_t, std::string) override {}
};

constexpr char kSessionId[] = "fuzz-session-identifier-0123456789";

struct Harness {
  std::filesystem::path dir;
  std::unique_ptr<store::Database> db;
  std::unique_ptr<store::IdGenerator> ids;
  std::unique_ptr<Outbox> outbox;
  DiscardingSink sink;
  streams::Hub hub;
  int64_t clock = 1700000000000;
  std::unique_ptr<routes::Context> ctx;
  std::unique_ptr<Service> service;
  std::vector<std::string> paths;

  Harness() {
    if (sodium_init() < 0) std::abort();
    dir = std::filesystem::temp_directory_path() / ("kova-route-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    db = std::make_unique<store::Database>(dir / "kova.db");
    store::migrate(*db);
    ids = std::make_unique<store::IdGenerator>(*db);
    outbox = std::make_unique<Outbox>(dir / "outbox.jsonl");
    hub.attach(sink);
    ctx = std::make_unique<routes::Context>(routes::Context{*db, *ids, *outbox, hub, {}, [this] { return clock; }});
    ctx->settings.calls = {"wss://calls.test", "fuzz-key", "fuzz-secret"};
    seed::load_demo_data(*ctx, std::nullopt);
    sign_in_first_user();
    service = std::make_unique<Service>(*ctx);
    for (auto name : routes::all_route_names()) paths.push_back(routes::route_path(name));
  }

  ~Harness() {
    service.reset();
    db.reset();
    std::filesystem::remove_all(dir);
  }

  void sign_in_first_user() {
    const auto user = store::find_user_by_username(*db, "nova");
    if (!user) std::abort();
    store::insert_session(*db, auth::digest(kSessionId), user->id, clock, clock + 365LL * 24 * 3600 * 1000);
  }
};

Harness& harness() {
  static Harness instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  auto& h = harness();
  net::Request request;
  request.path = h.paths[data[0] % h.paths.size()];
  if (data[1] & 1) request.authorization = std::string("Bearer ") + kSessionId;
  request.body.assign(reinterpret_cast<const char*>(data + 2), size - 2);
  request.content_type = "application/x-msgpack";
  request.client_address = "127.0.0.1";
  h.clock += 1000;
  const auto response = h.service->handle_post(request);
  if (response.status >= 500 && response.status != 501) {
    std::fprintf(stderr, "%s answered %d\n", request.path.c_str(), response.status);
    std::abort();
  }
  return 0;
}
