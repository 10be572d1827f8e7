// HTTP client for pages, on the desktop's network stack (the shell's open_http): fetch prepares a
// request and either takes a small body along as base64 or opens the id a larger body is posted
// under (request_bodies.h); fetch_send takes the body, sends the request and answers the response
// head, fetch_read_body streams the body over a page channel, fetch_cancel abandons it. Only the
// manifest's destinations may be reached.
#include <map>
#include <memory>
#include <optional>

#include "shell/base64.h"
#include "shell/core_operations.h"
#include "shell/http_scope.h"
#include "shell/plugins/plugins.h"
#include "shell/request_bodies.h"

namespace kova::shell {
namespace {

struct Request {
  std::unique_ptr<HttpExchange> exchange;
  std::string body_id;  // the id its body is posted under, until fetch_send takes it
  std::optional<std::string> carried_body;  // a small body that came in the message itself
  bool answered = false;  // the response head arrived
};

// A body this small rides in the message as base64: posting it to its address costs a round trip
// of its own (about 3 ms a request on the two-core test machine), more than carrying it as text.
constexpr std::size_t kMaxCarriedBody = 16 * 1024;

struct HttpClient {
  HttpClient(Shell& s, std::vector<std::string> a) : shell(s), allowed(std::move(a)) {}

  Shell& shell;
  std::vector<std::string> allowed;
  std::map<std::uint64_t, std::shared_ptr<Request>> requests;
  std::uint64_t next_rid = 1;

  std::shared_ptr<Request> find(const Args& args, Reply& reply) {
    auto rid = args.u64("rid");
    if (!rid) {
      reply(fail(rid.error()));
      return nullptr;
    }
    const auto it = requests.find(*rid);
    if (it == requests.end()) {
      reply(fail("unknown request " + std::to_string(*rid)));
      return nullptr;
    }
    return it->second;
  }
};

// The network stack takes a header as C strings, which would end at a NUL.
bool is_header_text(const nlohmann::json& value) {
  return value.is_string() && value.get_ref<const std::string&>().find('\0') == std::string::npos;
}

Result<HttpHeaders> request_headers(const Args& fields) {
  HttpHeaders headers;
  const auto* list = fields.find("headers");
  if (list == nullptr || !list->is_array()) return headers;
  for (const auto& pair : *list) {
    if (!pair.is_array() || pair.size() != 2 || !is_header_text(pair[0]) || !is_header_text(pair[1])) {
      return fail("headers must be [name, value] pairs of strings without NUL characters");
    }
    headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return headers;
}

// "body": {base64} for a small body carried along; {id, size} for one the page posts to the id's
// address next.
Status open_body(Request& request, const Args& args) {
  const auto* body = args.find("body");
  if (body == nullptr || body->is_null()) return {};
  if (!body->is_object()) return fail("body must be {base64} or {id, size}");
  if (const auto text = body->find("base64"); text != body->end()) {
    if (!text->is_string()) return fail("body.base64 must be a string");
    const std::string& encoded = text->get_ref<const std::string&>();
    const std::string too_large = "a body over 16 KiB is posted to its body address";
    if (encoded.size() > (kMaxCarriedBody + 2) / 3 * 4) return fail(too_large);
    auto bytes = base64_decode(encoded);
    if (!bytes) return fail("body.base64 is not base64");
    if (bytes->size() > kMaxCarriedBody) return fail(too_large);
    request.carried_body = std::move(*bytes);
    return {};
  }
  const auto id = body->find("id");
  const auto size = body->find("size");
  if (id == body->end() || size == body->end() || !id->is_string() || !size->is_number_unsigned()) {
    return fail("body must be {base64} or {id, size}");
  }
  const Status opened = request_bodies().open(id->get<std::string>(), size->get<std::size_t>());
  if (opened) request.body_id = id->get<std::string>();
  return opened;
}

// The carried or posted bytes, once; none when the request has no body.
Result<std::optional<std::string>> take_body(Request& request) {
  if (request.carried_body) return std::exchange(request.carried_body, std::nullopt);
  if (request.body_id.empty()) return std::optional<std::string>();
  auto bytes = request_bodies().take(std::exchange(request.body_id, {}));
  if (!bytes) return fail(bytes.error());
  return std::optional<std::string>(std::move(*bytes));
}

Result<nlohmann::json> start_request(HttpClient& client, const Args& args) {
  auto config = args.value("clientConfig");
  if (!config) return fail(config.error());
  const Args fields(**config, "plugin:http|fetch");
  auto method = fields.string("method");
  if (!method) return fail(method.error());
  auto url = fields.string("url");
  if (!url) return fail(url.error());
  if (!url_allowed(client.allowed, *url)) return fail("url not allowed on the configured scope: " + *url);
  auto headers = request_headers(fields);
  if (!headers) return fail(headers.error());
  if (const auto* data = fields.find("data"); data != nullptr && !data->is_null()) {
    return fail("request bodies travel as \"body\", not as \"data\"");
  }
  const auto* max = fields.find("maxRedirections");
  const bool follow_redirects = !(max != nullptr && max->is_number() && max->get<double>() == 0);

  auto exchange = client.shell.open_http(HttpRequest{*method, *url, std::move(*headers), follow_redirects});
  if (!exchange) return fail(exchange.error());
  auto request = std::make_shared<Request>();
  request->exchange = std::move(*exchange);
  if (const Status opened = open_body(*request, args); !opened) return fail(opened.error());
  const std::uint64_t rid = client.next_rid++;
  client.requests.emplace(rid, std::move(request));
  return nlohmann::json(rid);
}

nlohmann::json head_json(const HttpResponseHead& head, std::uint64_t rid) {
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [name, value] : head.headers) headers.push_back({name, value});
  return {{"status", head.status},
          {"statusText", head.status_text},
          {"url", head.url},
          {"headers", std::move(headers)},
          {"rid", rid}};
}

void send(HttpClient& client, std::uint64_t rid, Request& request, Reply reply) {
  auto body = take_body(request);
  if (!body) {
    client.requests.erase(rid);
    return reply(fail(body.error()));
  }
  request.exchange->send(std::move(*body), [&client, rid, reply = std::move(reply)](Result<HttpResponseHead> head) {
    const auto it = client.requests.find(rid);
    if (!head) {
      if (it != client.requests.end()) client.requests.erase(it);
      return reply(fail(head.error()));
    }
    if (it != client.requests.end()) it->second->answered = true;
    reply(head_json(*head, rid));
  });
}

struct BodyStream {
  HttpClient& client;
  std::uint64_t rid;
  std::shared_ptr<Request> request;
  std::string window;
  std::uint64_t channel;
  std::uint64_t index = 0;
  Reply reply;
};

// Each piece goes to the page as one channel message whose last byte flags it: 1 ends the body,
// 0 carries a piece.
void read_next(std::shared_ptr<BodyStream> stream) {
  stream->request->exchange->read([stream](Result<std::string> piece) {
    if (!piece) {
      stream->client.requests.erase(stream->rid);
      return stream->reply(fail(piece.error()));
    }
    const bool ended = piece->empty();
    *piece += ended ? '\x01' : '\x00';
    stream->client.shell.send_channel(stream->window, stream->channel, stream->index++, *piece);
    if (!ended) return read_next(stream);
    stream->client.requests.erase(stream->rid);
    stream->reply(nlohmann::json(nullptr));
  });
}

}  // namespace

PluginInit http_plugin() {
  return [](PluginContext& ctx) -> Status {
    auto* client = new HttpClient(ctx.shell, ctx.manifest.http_allow);  // lives as long as the process
    auto& router = ctx.router;
    router.add_operation("http", "fetch", [client](const Call& call, Reply reply) {
      reply(start_request(*client, Args(call.args, call.command)));
    });
    router.add_operation("http", "fetch_send", [client](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto request = client->find(args, reply);
      if (!request) return;
      send(*client, *args.u64("rid"), *request, std::move(reply));
    });
    router.add_operation("http", "fetch_read_body", [client](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto request = client->find(args, reply);
      if (!request) return;
      const auto* channel_arg = args.find("streamChannel");
      const auto channel = channel_arg != nullptr ? channel_id(*channel_arg) : std::nullopt;
      if (!channel) return reply(args.invalid("streamChannel", "expected a channel"));
      if (!request->answered) return reply(fail("the request has not been sent"));
      read_next(std::make_shared<BodyStream>(
          BodyStream{*client, *args.u64("rid"), request, call.window, *channel, 0, std::move(reply)}));
    });
    router.add_operation("http", "fetch_cancel", [client](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto request = client->find(args, reply);
      if (!request) return;
      request->exchange->cancel();
      request_bodies().forget(request->body_id);
      client->requests.erase(*args.u64("rid"));
      reply(nlohmann::json(nullptr));
    });
    return {};
  };
}

}  // namespace kova::shell
