#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kova {

// What the program is asked to do: serve, or back up or restore its data folder.
enum class Command { serve, backup, restore };

struct Options {
  Command command = Command::serve;
  std::filesystem::path backup_folder;  // for backup and restore
  std::filesystem::path data_dir;
  uint16_t port = 8443;
  std::optional<uint16_t> media_port;  // default: the next port (or any, when port is 0)
  std::optional<std::filesystem::path> ui_dir;
  bool seed_demo = false;
  size_t max_connections = 0;  // 0: derived from the descriptor limit
  std::optional<size_t> max_streams_per_session;
  std::optional<size_t> max_streams_per_user;
  bool daily_snapshots = true;
  bool help = false;
};

// The command line, or the text of what is wrong with it.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args);
std::string usage();
// ${XDG_DATA_HOME:-$HOME/.local/share}/kova-local-service
std::filesystem::path default_data_dir();

}  // namespace kova
