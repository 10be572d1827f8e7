/*
 * Builds the media services' JSON answers and the CORS headers that let pages read them. success
 * and refusal fill the same four-field envelope and hand it to json_answer, which takes the reason
 * phrase from status_reason. allow_page adds headers to an answer that is already built, and
 * preflight uses it too, so one rule decides which origins are let in.
 */
#include "media/answers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kova::media {

// A status without a case keeps its number but gets the phrase of 500, so a new status needs a
// line here.
std::string status_reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    default: return "Internal Server Error";
  }
}

net::Response json_answer(int status, const nlohmann::json& document) {
  net::Response response;
  response.status = status;
  response.reason = status_reason(status);
  response.content_type = "application/json";
  response.body = document.dump();
  return response;
}

net::Response success(const nlohmann::json& result) {
  return json_answer(200, {{"success", true}, {"result", result}, {"errors", nlohmann::json::array()},
                           {"messages", nlohmann::json::array()}});
}

// The HTTP status is repeated as the error's code: a 404 carries `"code": 404` in its body.
net::Response refusal(int status, std::string_view message) {
  const nlohmann::json error = {{"code", status}, {"message", message}};
  return json_answer(status, {{"success", false}, {"result", nullptr}, {"errors", nlohmann::json::array({error})},
                              {"messages", nlohmann::json::array()}});
}

void allow_page(net::Response& response, std::string_view origin, const std::vector<std::string>& allowed) {
  // The match is exact, scheme and port included. For any other origin no header is added, and the
  // browser then withholds the answer from the page.
  if (std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  response.headers.emplace_back("Access-Control-Expose-Headers", "Range, ETag");
  // The allowed origin echoes the request, so a cache must not reuse one origin's answer for
  // another.
  response.headers.emplace_back("Vary", "Origin");
}

net::Response preflight(std::string_view origin, const std::vector<std::string>& allowed) {
  net::Response response;
  response.status = 204;
  response.reason = status_reason(204);
  // An unlisted origin also gets a 204, but without Access-Control-Allow-Origin the browser does
  // not send the real request.
  allow_page(response, origin, allowed);
  response.headers.emplace_back("Access-Control-Allow-Methods", "PUT, POST, GET, HEAD");
  response.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type, Content-Range");
  // Browsers may reuse this answer for 600 seconds, ten minutes, before asking again.
  response.headers.emplace_back("Access-Control-Max-Age", "600");
  return response;
}

}  // namespace kova::media
