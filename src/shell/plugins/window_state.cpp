/*
 * Converts window placements between memory and a JSON file. Reading is forgiving: an unusable
 * file gives an empty map, and an unusable member is skipped while its neighbours are kept.
 * Writing formats the whole map and replaces the file's content, so a caller that wants to keep
 * older entries has to read them first and merge.
 */
#include "shell/plugins/window_state.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "shell/plugins/kv_store.h"

namespace kova::shell {
namespace {

using Json = nlohmann::ordered_json;

// Stores the number only if it is a JSON integer that fits T; otherwise out keeps its value. For a
// uint32 width, -1 is refused by the range check, and 800.0 is refused because it is a float.
template <typename T>
bool read_number(const Json& object, const char* key, T& out) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return false;
  const auto value = it->get<std::int64_t>();
  if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
    return false;
  }
  out = static_cast<T>(value);
  return true;
}

bool read_flag(const Json& object, const char* key, bool& out) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

std::optional<WindowPlacement> read_placement(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  WindowPlacement p;
  // All ten members are required: the chain stops at the first missing or mistyped one, and the
  // half-filled placement is then discarded instead of being mixed with defaults.
  const bool ok = read_number(object, "width", p.width) && read_number(object, "height", p.height) &&
                  read_number(object, "x", p.x) && read_number(object, "y", p.y) &&
                  read_number(object, "prev_x", p.prev_x) && read_number(object, "prev_y", p.prev_y) &&
                  read_flag(object, "maximized", p.maximized) && read_flag(object, "visible", p.visible) &&
                  read_flag(object, "decorated", p.decorated) && read_flag(object, "fullscreen", p.fullscreen);
  if (!ok) return std::nullopt;
  return p;
}

}  // namespace

WindowStates read_window_states(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
  // tests.
  const auto parsed = Json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return {};
  WindowStates states;
  for (const auto& [label, value] : parsed.items()) {
    if (auto placement = read_placement(value)) states.emplace(label, *placement);
  }
  return states;
}

std::string format_window_states(const WindowStates& states) {
  Json root = Json::object();
  // Labels come out sorted, as the map holds them, and the ordered JSON type keeps the members in
  // the order written here.
  for (const auto& [label, p] : states) {
    root[label] = Json{{"width", p.width},       {"height", p.height},       {"x", p.x},
                       {"y", p.y},               {"prev_x", p.prev_x},       {"prev_y", p.prev_y},
                       {"maximized", p.maximized}, {"visible", p.visible},     {"decorated", p.decorated},
                       {"fullscreen", p.fullscreen}};
  }
  return root.dump(2);
}

Status write_window_states(const std::filesystem::path& file, const WindowStates& states) {
  return write_file_atomically(file, format_window_states(states));
}

}  // namespace kova::shell
