#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "routes/app_paths.h"  // the links notifications carry
#include "routes/context.h"
#include "store/notifications.h"

// Notifications that one user's action sends another. They are stored with
// the action's own transaction and pushed to listeners once it is committed.
namespace kova::routes {

struct NotificationDraft {
  int64_t user;
  std::string title;  // 5 to 50 characters
  std::string body;   // at most 1000 characters
  std::string icon;   // a path of the platform's web address
  std::optional<std::string> href;  // an application path from routes/app_paths.h
  // What happened and the texts its words are made of, for the interface to word it in the
  // reader's language (title and body are the English wording, the fallback). The types and
  // their data are listed in docs/server.md.
  std::optional<std::string> type = std::nullopt;
  std::map<std::string, std::string> data = {};
};

store::NotificationRow store_notification(Context& ctx, NotificationDraft draft);
void publish_notifications(Context& ctx, const std::vector<store::NotificationRow>& notifications);

}  // namespace kova::routes
