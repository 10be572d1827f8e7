/*
 * Hands out one shared KvStore per file name, created on first open; one mutex guards both the
 * folder and the map.
 */
#include "shell/plugins/store_registry.h"

namespace kova::shell {

void StoreRegistry::set_folder(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  // Affects only names opened later; stores already in the map are returned unchanged.
  folder_ = std::move(folder);
}

Result<std::shared_ptr<KvStore>> StoreRegistry::open(const std::string& file_name) {
  const std::filesystem::path name(file_name);
  // Refuses names such as "a/b" or "..", which would lead out of the folder.
  if (file_name.empty() || name.has_parent_path() || file_name == "." || file_name == "..") {
    return fail("store name must be a plain file name: " + file_name);
  }
  std::lock_guard lock(mutex_);
  auto& store = stores_[file_name];
  if (!store) store = std::make_shared<KvStore>(folder_ / name);
  return store;
}

}  // namespace kova::shell
