/*
 * Turns field types that SQLite does not hold directly, such as lists and maps, into one column
 * value and back; each bind writes the form that its read expects.
 */
#include "store/columns.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace kova::store {

void Blob::bind(Query& q, int index, const std::optional<std::string>& bytes) {
  if (bytes) {
    q.bind_blob(index, *bytes);
  } else {
    q.bind(index, std::optional<std::string>());
  }
}

void JsonTexts::bind(Query& q, int index, const std::vector<std::string>& texts) {
  q.bind(index, nlohmann::json(texts).dump());
}

void JsonTexts::read(const Query& q, int column, std::vector<std::string>& out) {
  out = nlohmann::json::parse(q.text(column)).get<std::vector<std::string>>();
}

void JsonTextMap::bind(Query& q, int index, const std::map<std::string, std::string>& texts) {
  // An empty map is stored as NULL rather than as an empty JSON object, and read turns NULL back
  // into an empty map.
  if (texts.empty()) {
    q.bind(index, std::optional<std::string>());
  } else {
    q.bind(index, nlohmann::json(texts).dump());
  }
}

void JsonTextMap::read(const Query& q, int column, std::map<std::string, std::string>& out) {
  const auto text = q.optional_text(column);
  out = text ? nlohmann::json::parse(*text).get<std::map<std::string, std::string>>()
             : std::map<std::string, std::string>();
}

void CommaTexts::bind(Query& q, int index, const std::vector<std::string>& names) {
  std::string text;
  // A name must not hold a comma, as read would split it in two.
  for (const auto& name : names) text += (text.empty() ? "" : ",") + name;
  q.bind(index, text);
}

void CommaTexts::read(const Query& q, int column, std::vector<std::string>& out) {
  out.clear();
  std::istringstream in(q.text(column));
  // Empty pieces are dropped, so an empty text gives an empty list and "a,,b" gives a and b.
  for (std::string name; std::getline(in, name, ',');) {
    if (!name.empty()) out.push_back(name);
  }
}

}  // namespace kova::store
