/*
 * Serves the local GIF search over HTTP: JSON listings under one path prefix and image files under
 * another. answer_gif_request chooses the branch by prefix and returns nullopt for other paths, so
 * the caller can handle them. In the JSON branch the key is checked first, then the query is
 * decoded, the catalogue searched and one page cut out. Bad parameters are thrown as BadRequest
 * from the helpers and become a 400 answer in api_answer.
 */
#include "gifs/gif_api.h"

#include <charconv>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "gifs/catalogue.h"

namespace kova::gifs {
namespace {

constexpr std::string_view kApiPrefix = "/api/v1/";
constexpr std::string_view kFilePrefix = "/local-gifs/";
constexpr size_t kMaxQuery = 100;
constexpr int kMaxPerPage = 50;
constexpr int kMaxPage = 100;

using Parameters = std::map<std::string, std::string, std::less<>>;

// Not derived from std::exception, so a handler for that type would miss it. Code that can throw
// it has to run inside the try block of api_answer.
struct BadRequest {
  std::string message;
};

net::Response with_cors(net::Response response) {
  response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  return response;
}

net::Response json_answer(int status, const nlohmann::json& body) {
  net::Response response;
  response.status = status;
  // Any status other than 200, 400 and 401 gets the reason "Not Found", so a new status needs its
  // own case here.
  response.reason = status == 200 ? "OK" : status == 400 ? "Bad Request" : status == 401 ? "Unauthorized" : "Not Found";
  response.content_type = "application/json";
  response.body = body.dump();
  response.headers.emplace_back("Cache-Control", "no-store");
  return with_cors(std::move(response));
}

net::Response failure(int status, std::string_view message) {
  return json_answer(status, {{"result", false}, {"message", message}});
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XY" and "+" decoded; a broken escape is refused.
std::string url_decoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] != '%') {
      out += text[i];
    } else {
      // Both digits must lie inside the text: "%41" passes with i + 2 = 2 below size 3, while "%4"
      // is refused.
      const int high = i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
      if (high < 0 || low < 0) throw BadRequest{"Malformed query"};
      out += static_cast<char>(high * 16 + low);
      // Skips the two digits; the loop's own increment steps past the percent sign.
      i += 2;
    }
  }
  return out;
}

Parameters parameters_of(std::string_view query) {
  Parameters out;
  while (!query.empty()) {
    const auto end = query.find('&');
    const auto pair = query.substr(0, end);
    const auto equals = pair.find('=');
    if (!pair.empty()) {
      // The pair is split before decoding, so escaped separators stay part of the value: "q=a%26b"
      // gives q the value "a&b". A name without "=" gets an empty value, and a repeated name keeps
      // its last one.
      out[url_decoded(pair.substr(0, equals))] = equals == pair.npos ? "" : url_decoded(pair.substr(equals + 1));
    }
    // Each round removes the pair just read and its "&", which is what ends the loop.
    query = end == query.npos ? std::string_view() : query.substr(end + 1);
  }
  return out;
}

int whole_number(const Parameters& parameters, std::string_view name, int fallback, int max) {
  const auto found = parameters.find(name);
  if (found == parameters.end()) return fallback;
  int value = 0;
  const auto& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end pointer must be compared as
  // well, or "5x" would pass as 5. An empty text or an overflowing number sets the error instead.
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > max) {
    throw BadRequest{std::string(name) + " must be a whole number from 1 to " + std::to_string(max)};
  }
  return value;
}

nlohmann::json item_json(const Gif& gif) {
  nlohmann::json file = nlohmann::json::object();
  for (const auto& rendition : kRenditions) {
    // The address must keep the shape file_answer takes apart, for example
    // "/local-gifs/rainbow-wave/md.gif".
    const auto url = std::string(kFilePrefix) + std::string(gif.slug) + "/" + std::string(rendition.name) + ".gif";
    file[std::string(rendition.name)] = {{"gif", {{"url", url}, {"width", rendition.size}, {"height", rendition.size}}}};
  }
  // The id goes out as a JSON number, so catalogue ids must be all digits; std::stoll throws on
  // text it cannot convert, and api_answer does not catch that.
  return {{"id", std::stoll(std::string(gif.id))}, {"slug", gif.slug}, {"title", gif.title}, {"type", gif.type},
          {"file", std::move(file)}};
}

net::Response page_of(const std::vector<Gif>& gifs, const Parameters& parameters) {
  const int per_page = whole_number(parameters, "per_page", 20, kMaxPerPage);
  const int page = whole_number(parameters, "page", 1, kMaxPage);
  // The limits on both parameters keep this at 99 * 50 = 4950 or less. With 7 entries and 5 per
  // page, page 2 starts at 5, holds two items and has no next page. A page past the end is an
  // empty list with status 200, not an error.
  const size_t first = static_cast<size_t>(page - 1) * per_page;
  nlohmann::json items = nlohmann::json::array();
  for (size_t i = first; i < gifs.size() && i < first + per_page; ++i) items.push_back(item_json(gifs[i]));
  const bool has_next = gifs.size() > first + per_page;
  return json_answer(200, {{"result", true},
                           {"data", {{"data", std::move(items)}, {"current_page", page}, {"per_page", per_page},
                                     {"has_next", has_next}}}});
}

net::Response search_answer(const Parameters& parameters) {
  const auto q = parameters.find("q");
  if (q == parameters.end() || q->second.find_first_not_of(" \t") == std::string::npos) {
    throw BadRequest{"Missing search query"};
  }
  // The length is counted in bytes after decoding, so an escape such as "%20" counts once.
  if (q->second.size() > kMaxQuery) throw BadRequest{"The search query is too long"};
  return page_of(search(q->second), parameters);
}

// Equal texts, compared in time that does not depend on where they differ.
bool same_key(std::string_view given, std::string_view key) {
  if (given.size() != key.size()) return false;
  unsigned char difference = 0;
  // Differences are gathered with OR and looked at only after the loop, so a mismatch does not end
  // it early.
  for (size_t i = 0; i < key.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ key[i]);
  return difference == 0;
}

net::Response api_answer(const GifApiSettings& settings, std::string_view rest, std::string_view query) {
  // An unset key switches the API off before any comparison, since an empty path segment would
  // equal an empty key.
  if (settings.key.empty()) return failure(404, "GIF search is not configured");
  const auto slash = rest.find('/');
  if (slash == rest.npos || !same_key(rest.substr(0, slash), settings.key)) return failure(401, "Invalid API key");
  // Keeps the leading slash, which the endpoint names below include.
  const auto endpoint = rest.substr(slash);
  try {
    if (endpoint == "/gifs/search") return search_answer(parameters_of(query));
    if (endpoint == "/gifs/trending") return page_of(trending(), parameters_of(query));
  } catch (const BadRequest& bad) {
    return failure(400, bad.message);
  }
  return failure(404, "Not Found");
}

// "<slug>/<rendition>.gif" of a known animation, read from the data folder.
net::Response file_answer(const GifApiSettings& settings, std::string_view rest) {
  const auto slash = rest.find('/');
  const auto* gif = slash == rest.npos ? nullptr : find_by_slug(rest.substr(0, slash));
  const auto file_name = slash == rest.npos ? std::string_view() : rest.substr(slash + 1);
  for (const auto& rendition : kRenditions) {
    // Without a slash or a known slug gif is null, so every rendition is skipped and the answer is
    // 404.
    if (!gif || file_name != std::string(rendition.name) + ".gif") continue;
    // The path is built from the catalogue's slug and the matched rendition name, not from the
    // request text. On disk the two are joined by a hyphen, as in "rainbow-wave-md.gif", where the
    // address has a slash.
    std::ifstream in(settings.data_dir / (std::string(gif->slug) + "-" + std::string(rendition.name) + ".gif"),
                     std::ios::binary);
    // A catalogue entry whose file cannot be opened ends in the same 404 as an unknown one.
    if (!in) break;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    net::Response response;
    response.content_type = "image/gif";
    response.body = bytes.str();
    // Clients may keep the file for 604800 seconds, which is seven days, so a redrawn animation
    // under the same address can go unnoticed that long.
    response.headers.emplace_back("Cache-Control", "public, max-age=604800, immutable");
    return with_cors(std::move(response));
  }
  return failure(404, "Not Found");
}

}  // namespace

std::filesystem::path default_data_dir() { return KOVA_GIF_DATA_DIR; }

std::optional<net::Response> answer_gif_request(const GifApiSettings& settings, const net::Request& request) {
  const std::string_view path = request.path;
  if (path.starts_with(kApiPrefix)) return api_answer(settings, path.substr(kApiPrefix.size()), request.query);
  if (path.starts_with(kFilePrefix)) return file_answer(settings, path.substr(kFilePrefix.size()));
  return std::nullopt;
}

}  // namespace kova::gifs
