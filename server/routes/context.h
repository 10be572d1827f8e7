#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/value.h"
#include "net/application.h"
#include "outbox.h"
#include "store/database.h"
#include "store/ids.h"
#include "streams/hub.h"

namespace kova::routes {

class HotRanking;  // the hot list's kept order (routes/posts_hot.h)

// Settings of the conferencing service that call tokens are made for.
struct CallSettings {
  std::string url;
  std::string api_key;
  std::string api_secret;
};

// Where the media services answer (their own port) and keep their files.
struct MediaSettings {
  std::string base = "https://127.0.0.1:8444";
  std::filesystem::path folder;
};

struct Settings {
  CallSettings calls;
  MediaSettings media;
  int64_t session_lifetime_ms = 30LL * 24 * 60 * 60 * 1000;
  // Open streams per session and per user across their sessions; the interface opens two to
  // four per page.
  size_t max_streams_per_session = 16;
  size_t max_streams_per_user = 32;
  // The key the local GIF search answers to (empty: it is off).
  std::string gif_api_key;
};

// What every route works with.
struct Context {
  store::Database& db;
  store::IdGenerator& ids;
  Outbox& outbox;
  streams::Hub& hub;
  Settings settings;
  std::function<int64_t()> clock;
  std::shared_ptr<HotRanking> hot_ranking = nullptr;

  int64_t now() const { return clock(); }
  int64_t new_id() { return ids.next(now()); }
};

// One call of a route: the decoded request and who made it.
struct RouteCall {
  const codec::Value& request;
  std::optional<int64_t> signed_in_user;
  std::optional<std::string> session_hash;
  const net::Request& http;

  // The signed-in user; routes that need one are only called with one.
  int64_t user() const { return *signed_in_user; }
};

struct RouteReply {
  std::optional<codec::Value> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace kova::routes
