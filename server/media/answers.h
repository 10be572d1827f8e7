#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/application.h"

// The media services' answers: JSON documents shaped like the image delivery provider's
// ({"success", "result", "errors", "messages"}), with the readable message a tile shows.
namespace kova::media {

net::Response json_answer(int status, const nlohmann::json& document);
net::Response success(const nlohmann::json& result);
net::Response refusal(int status, std::string_view message);
std::string status_reason(int status);

// Lets the interface's pages read an answer: their origin when it is one of `allowed`.
void allow_page(net::Response& response, std::string_view origin, const std::vector<std::string>& allowed);
// The answer to a page's preflight before a PUT with Content-Range.
net::Response preflight(std::string_view origin, const std::vector<std::string>& allowed);

}  // namespace kova::media
