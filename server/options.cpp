/*
 * Turns command-line arguments into Options, or into the text of the first error met. A leading
 * backup or restore command is taken first, together with its folder; the loop then reads the
 * options, which apart from help are pairs of name and value. An option given twice keeps its last
 * value. The data folder starts from the environment, and --data replaces it.
 */
#include "options.h"

#include <charconv>
#include <cstdlib>

namespace kova {
namespace {

std::optional<uint16_t> parse_port(const std::string& text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts no sign or leading space, and stopping early is refused too: "80a" ends
  // before the "a". "70000" fits in unsigned, so the range is checked before the cast, which would
  // wrap it to 4464.
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::filesystem::path default_data_dir() {
  // An empty XDG_DATA_HOME counts as unset. Without HOME the path is relative to the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "kova-local-service";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local" / "share" / "kova-local-service";
}

std::string usage() {
  // The data folder shown is worked out from the environment at each call; the other defaults are
  // plain text, so changing one in Options means changing it here too.
  return "usage: kova-server [--data DIR] [--port PORT] [--media-port PORT] [--ui DIR] [--seed demo] [--max-connections N]\n"
         "       kova-server backup FOLDER [--data DIR]\n"
         "       kova-server restore FOLDER [--data DIR]\n"
         "  backup FOLDER   copy the database and the media files into a new folder, also while the\n"
         "                  service runs\n"
         "  restore FOLDER  restore such a folder into an empty data folder\n"
         "  --data DIR    database, certificates and outbox (default: " +
         default_data_dir().string() +
         ")\n"
         "  --port PORT   port on 127.0.0.1 (default 8443; 0 lets the system choose)\n"
         "  --media-port PORT\n"
         "                port of the image and video services (default: the next port; 0 lets\n"
         "                the system choose)\n"
         "  --ui DIR      also serve the built interface from DIR\n"
         "  --seed demo   load the demo community into a new database\n"
         "  --max-connections N\n"
         "                open connections beyond which new ones get 503 (default: 256, or less\n"
         "                when the descriptor limit is low)\n"
         "  --max-streams-per-session N, --max-streams-per-user N\n"
         "                open streams per session (default 16) and per user (default 32)\n"
         "  --daily-snapshots on|off\n"
         "                back the data folder up into DIR/snapshots once a day, keeping the last\n"
         "                seven (default on)\n";
}

std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
  Options options;
  options.data_dir = default_data_dir();
  size_t first = 0;
  if (!args.empty() && (args[0] == "backup" || args[0] == "restore")) {
    // The folder must come right after the command: "backup --data /d" is refused rather than
    // taking "--data" as the folder.
    if (args.size() < 2 || args[1].starts_with("-")) return "missing backup folder after " + args[0];
    options.command = args[0] == "backup" ? Command::backup : Command::restore;
    options.backup_folder = args[1];
    first = 2;
  }
  for (size_t i = first; i < args.size(); ++i) {
    const auto& arg = args[i];
    // Help takes no value, so it is matched before the check for one. Parsing goes on afterwards,
    // and a later mistake still returns an error instead of the options.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (i + 1 >= args.size()) return "missing value after " + arg;
    // Advancing i consumes the value, even one that starts with a dash: "--port --ui" reports "not
    // a port: --ui".
    const auto& value = args[++i];
    if (arg == "--data") {
      options.data_dir = value;
    } else if (arg == "--port") {
      const auto port = parse_port(value);
      if (!port) return "not a port: " + value;
      options.port = *port;
    } else if (arg == "--media-port") {
      const auto port = parse_port(value);
      if (!port) return "not a port: " + value;
      options.media_port = *port;
    } else if (arg == "--ui") {
      options.ui_dir = value;
    } else if (arg == "--max-connections" || arg == "--max-streams-per-session" || arg == "--max-streams-per-user") {
      size_t count = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
      // Zero is refused because max_connections uses 0 for a cap derived from the descriptor
      // limit. A number too large for size_t fails through ec.
      if (ec != std::errc() || end != value.data() + value.size() || count == 0) return "not a count: " + value;
      if (arg == "--max-connections") options.max_connections = count;
      if (arg == "--max-streams-per-session") options.max_streams_per_session = count;
      if (arg == "--max-streams-per-user") options.max_streams_per_user = count;
    } else if (arg == "--daily-snapshots") {
      if (value != "on" && value != "off") return "--daily-snapshots takes on or off, not " + value;
      options.daily_snapshots = value == "on";
    } else if (arg == "--seed") {
      if (value != "demo") return "unknown seed: " + value + " (only \"demo\" exists)";
      options.seed_demo = true;
    } else {
      return "unknown option: " + arg;
    }
  }
  return options;
}

}  // namespace kova
