#pragma once
// The texts of the program's own parts of a window: the question before a call
// may use a camera, microphone or screen, and the right-click menu of the web
// view. The page owns the language and hands them over; until it does they are English.
#include <string>
#include <string_view>

namespace kova::shell {

// One question of the permission dialog: the sentence in bold and the line under it.
struct MediaQuestion {
  std::string question;
  std::string detail;
};

struct MediaPermissionTexts {
  std::string title = "KOVA: camera, microphone and screen";
  std::string deny = "Deny";
  std::string allow = "Allow";
  MediaQuestion microphone{"Allow KOVA to use your microphone?",
                           "A call wants your microphone. Your answer holds until KOVA is closed."};
  MediaQuestion camera{"Allow KOVA to use your camera?",
                       "A call wants your camera. Your answer holds until KOVA is closed."};
  MediaQuestion microphone_and_camera{
      "Allow KOVA to use your microphone and camera?",
      "A call wants your microphone and camera. Your answer holds until KOVA is closed."};
  MediaQuestion screen{"Allow KOVA to share your screen?",
                       "A call wants to show your screen. Your answer holds until KOVA is closed."};
};

struct ContextMenuTexts {
  std::string cut = "Cut";
  std::string copy = "Copy";
  std::string paste = "Paste";
  std::string remove = "Delete";
  std::string select_all = "Select All";
  std::string copy_link = "Copy Link Address";
  std::string copy_image = "Copy Image";
};

struct WindowTexts {
  MediaPermissionTexts media;
  ContextMenuTexts menu;
};

// A text for a GTK button or menu item, whose underscores mark access keys: the
// text's own underscores are shown as they are, and its first character is the key.
std::string with_access_key(std::string_view text);

}  // namespace kova::shell
