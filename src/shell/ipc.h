#pragma once
// The one channel from pages to the host. A message is a JSON object
// {"cmd": name, "args": {...}} (the backend reads it from the page: gtk/page_calls.h).
// Every call is checked against the calling
// window's permission set first: a host command <name> needs "command:<name>",
// a plug-in operation ("plugin:<plugin>|<op>") needs "<plugin>:<op>". Host
// commands then run on a worker.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/args.h"
#include "shell/permissions.h"
#include "shell/result.h"

namespace kova::shell {

using Reply = std::function<void(Result<nlohmann::json>)>;

struct Call {
  std::string window;   // label of the calling window
  std::string command;  // e.g. "plugin:window|hide"
  nlohmann::json args;  // always an object
};

using CommandHandler = std::function<Result<nlohmann::json>(const Args&)>;
using OperationHandler = std::function<void(const Call&, Reply)>;
using Task = std::function<void()>;

class IpcRouter {
 public:
  // run_in_worker runs host commands off the main thread; the reply it passes
  // on must itself be safe to call from there (the backend hands it back).
  explicit IpcRouter(const Permissions& permissions, std::function<void(Task)> run_in_worker)
      : permissions_(permissions), run_in_worker_(std::move(run_in_worker)) {}

  void add_command(std::string name, CommandHandler handler);
  // Registers "plugin:<plugin>|<op>", governed by the permission "<plugin>:<op>".
  void add_operation(std::string_view plugin, std::string_view op, OperationHandler handler);

  // Replies exactly once, on this thread or later from another.
  void dispatch(std::string_view window, nlohmann::json message, Reply reply) const;

 private:
  void run_operation(Call call, Reply reply) const;

  const Permissions& permissions_;
  std::function<void(Task)> run_in_worker_;
  std::map<std::string, CommandHandler, std::less<>> commands_;
  std::map<std::string, OperationHandler, std::less<>> operations_;
};

}  // namespace kova::shell
