#pragma once

#include <string>
#include <string_view>

#include "net/application.h"

// The language a caller reads the catalogue in (achievements, shop items, games), taken from the
// request's Accept-Language header. The interface sends its chosen language there on every call,
// from a browser and through the desktop program's HTTP plug-in alike.
namespace kova::routes {

// The language the catalogue is stored in, and what a caller gets without a better match.
inline constexpr std::string_view kStoredLanguage = "en";

// The most preferred language of the header ("q" weights honoured, equal weights in the header's
// order) that the catalogue has texts in: "de", "es", "fr", "hi", "ru", "zh", or "en". Regions are
// ignored ("de-AT" reads German); anything unreadable is skipped.
std::string caller_language(const net::Request& request);

}  // namespace kova::routes
