// File system: exists, read and write text, only inside the application-data folder.
#include <fstream>
#include <sstream>

#include "shell/plugins/kv_store.h"
#include "shell/plugins/plugins.h"

namespace kova::shell {
namespace {

// A relative path that stays inside the folder; anything else is refused.
Result<std::filesystem::path> inside(const std::filesystem::path& folder, const Args& args) {
  auto path = args.string("path");
  if (!path) return fail(path.error());
  const std::filesystem::path relative(*path);
  // Joining an absolute path would drop the folder altogether: folder / "/tmp/x" is "/tmp/x". An
  // empty path would name the folder itself.
  if (path->empty() || relative.is_absolute()) {
    return fail("path must be relative to the application-data folder");
  }
  // Compares whole path parts, so "a/../b" is refused although it would end inside the folder,
  // while a file called "..a" passes.
  for (const auto& part : relative) {
    if (part == "..") return fail("path must stay inside the application-data folder");
  }
  return folder / relative;
}

}  // namespace

PluginInit fs_plugin() {
  return [](PluginContext& ctx) -> Status {
    // Each handler captures its own copy of the folder, so none depends on ctx once the
    // initialiser has returned.
    const auto folder = ctx.app_data;
    ctx.router.add_operation("fs", "exists", [folder](const Call& call, Reply reply) {
      auto file = inside(folder, Args(call.args, call.command));
      if (!file) return reply(fail(file.error()));
      // With an error code the lookup does not throw; a path that cannot be examined answers
      // false.
      std::error_code ec;
      reply(nlohmann::json(std::filesystem::exists(*file, ec)));
    });
    ctx.router.add_operation("fs", "read_text_file", [folder](const Call& call, Reply reply) {
      auto file = inside(folder, Args(call.args, call.command));
      if (!file) return reply(fail(file.error()));
      std::ifstream in(*file, std::ios::binary);
      if (!in) return reply(fail("cannot read " + file->filename().string()));
      std::stringstream text;
      // An empty file sets the fail bit on text here, but text.str() is still "", so the page gets
      // an empty string and no error.
      text << in.rdbuf();
      reply(nlohmann::json(text.str()));
    });
    ctx.router.add_operation("fs", "write_text_file", [folder](const Call& call, Reply reply) {
      const Args args(call.args, call.command);
      auto file = inside(folder, args);
      if (!file) return reply(fail(file.error()));
      auto contents = args.string("contents");
      if (!contents) return reply(fail(contents.error()));
      // Missing folders on the way are created too, so a page can write "notes/a.txt" straight
      // away.
      const Status written = write_file_atomically(*file, *contents);
      if (!written) return reply(fail(written.error()));
      reply(nlohmann::json(nullptr));
    });
    return {};
  };
}

}  // namespace kova::shell
