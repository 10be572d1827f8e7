/*
 * Picks the catalogue language in one pass over the comma-separated entries of the header. Each
 * entry is split at its semicolon into a tag and parameters, and weight_of turns the parameters
 * into a number. An entry takes the lead only when its language is offered and its weight beats
 * the best so far; if none does, the stored language is returned.
 */
#include "routes/caller_language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace kova::routes {
namespace {

constexpr std::array<std::string_view, 7> kCatalogueLanguages = {"en", "de", "es", "fr", "hi", "ru", "zh"};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The weight of one entry's parameters (";q=0.8"): 1 without one, nullopt when it cannot be read.
std::optional<double> weight_of(std::string_view parameters) {
  const auto q = parameters.find("q=");
  if (q == std::string_view::npos) return 1.0;
  const std::string number(trimmed(parameters.substr(q + 2)));
  char* end = nullptr;
  const double weight = std::strtod(number.c_str(), &end);
  // The number must fill the whole text: "0.8" gives 0.8, while "0.8x", an empty value or 1.5
  // gives nullopt.
  if (number.empty() || end != number.c_str() + number.size() || weight < 0 || weight > 1) return std::nullopt;
  return weight;
}

}  // namespace

std::string caller_language(const net::Request& request) {
  std::string best(kStoredLanguage);
  double best_weight = 0;
  std::string_view rest = request.accept_language;
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const auto entry = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const auto semicolon = entry.find(';');
    const auto tag = trimmed(entry.substr(0, semicolon));
    const auto weight = weight_of(semicolon == std::string_view::npos ? std::string_view{} : entry.substr(semicolon + 1));
    const auto language = lowercase(tag.substr(0, tag.find('-')));
    const bool offered = std::find(kCatalogueLanguages.begin(), kCatalogueLanguages.end(), language) != kCatalogueLanguages.end();
    // The strict comparison keeps the earlier of equal weights, and starting from 0 means "q=0"
    // cannot win. In "fr;q=0.5, de-AT;q=0.8, es;q=0.8", de replaces fr and es changes nothing.
    if (!offered || !weight || *weight <= best_weight) continue;
    best = language;
    best_weight = *weight;
  }
  return best;
}

}  // namespace kova::routes
