// Key-value store operations for pages; each store is a JSON file in the
// application-data folder.
#include "shell/plugins/plugins.h"
#include "shell/plugins/store_registry.h"

namespace kova::shell {
namespace {

using StoreAction = std::function<Result<nlohmann::json>(KvStore&, const Args&)>;

// Turns an action into a handler that answers once: with the error of reading "path", the error of
// opening that store, or the action's own result. The registry is captured by reference, so it
// must outlive the router's handlers.
OperationHandler store_operation(StoreRegistry& stores, StoreAction action) {
  return [&stores, action](const Call& call, Reply reply) {
    const Args args(call.args, call.command);
    auto path = args.string("path");
    if (!path) return reply(fail(path.error()));
    auto store = stores.open(*path);
    if (!store) return reply(fail(store.error()));
    reply(action(**store, args));
  };
}

// Success becomes a JSON null reply; a failure keeps its text.
Result<nlohmann::json> null_or(const Status& status) {
  if (!status) return fail(status.error());
  return nlohmann::json(nullptr);
}

}  // namespace

PluginInit store_plugin(StoreRegistry& stores) {
  return [&stores](PluginContext& ctx) -> Status {
    // Set before the operations are added, since the registry joins this folder to a store's name
    // when the store is first opened.
    stores.set_folder(ctx.app_data);
    auto& router = ctx.router;
    router.add_operation("store", "get", store_operation(stores, [](KvStore& s, const Args& a) -> Result<nlohmann::json> {
      auto key = a.string("key");
      if (!key) return fail(key.error());
      auto value = s.get(*key);
      // The value passes as text from the store's JSON type to the reply's. A key not found is
      // answered with null rather than an error; "has" tells whether a value was found.
      return value ? nlohmann::json::parse(value->dump()) : nlohmann::json(nullptr);
    }));
    router.add_operation("store", "has", store_operation(stores, [](KvStore& s, const Args& a) -> Result<nlohmann::json> {
      auto key = a.string("key");
      if (!key) return fail(key.error());
      return nlohmann::json(s.get(*key).has_value());
    }));
    router.add_operation("store", "set", store_operation(stores, [](KvStore& s, const Args& a) -> Result<nlohmann::json> {
      auto key = a.string("key");
      if (!key) return fail(key.error());
      auto value = a.value("value");
      if (!value) return fail(value.error());
      // Reached only once both arguments were read, so a bad call leaves the store untouched.
      s.set(*key, KvStore::Json::parse((*value)->dump()));
      return nlohmann::json(nullptr);
    }));
    router.add_operation("store", "delete", store_operation(stores, [](KvStore& s, const Args& a) -> Result<nlohmann::json> {
      auto key = a.string("key");
      if (!key) return fail(key.error());
      s.remove(*key);
      // The reply is null whether or not the key existed.
      return nlohmann::json(nullptr);
    }));
    router.add_operation("store", "save", store_operation(stores, [](KvStore& s, const Args&) { return null_or(s.save()); }));
    return {};
  };
}

}  // namespace kova::shell
