#pragma once
// Key-value stores by file name in the application-data folder, opened once
// and shared by every user in the process.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "shell/plugins/kv_store.h"

namespace kova::shell {

class StoreRegistry {
 public:
  explicit StoreRegistry(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Opens (loading an existing file) or returns the already open store. The
  // name must be a plain file name.
  Result<std::shared_ptr<KvStore>> open(const std::string& file_name);
  void set_folder(std::filesystem::path folder);

 private:
  std::mutex mutex_;
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<KvStore>> stores_;
};

}  // namespace kova::shell
