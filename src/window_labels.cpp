/*
 * Turns the arguments of one call into a complete set of window texts. read_window_labels checks
 * the language first, then walks kTextKeys in order, reading each key with its own limit and
 * storing it through the row's accessor. The first failure ends the call with that key's error, so
 * a caller gets every text or none.
 */
#include "window_labels.h"

#include <algorithm>
#include <string_view>

#include "page_texts.h"
#include "shell/args.h"

namespace kova {
namespace {

using shell::WindowTexts;

// One row of the table: the argument's name, its limit in bytes, and an accessor for the text it
// fills. The accessor returns a reference into the WindowTexts it is given, so the reference is
// good only as long as that object.
struct TextKey {
  std::string_view key;
  std::size_t max_bytes;
  std::string& (*field)(WindowTexts&);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. A new text needs a row here: without one it keeps its default and the page's words
// for it are never read. The row order decides which of several bad keys is reported.
constexpr TextKey kTextKeys[] = {
    {"permissionTitle", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.media.title; }},
    {"permissionDeny", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.media.deny; }},
    {"permissionAllow", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.media.allow; }},
    {"microphoneQuestion", kMaxSentenceBytes, [](WindowTexts& t) -> std::string& { return t.media.microphone.question; }},
    {"microphoneDetail", kMaxSentenceBytes, [](WindowTexts& t) -> std::string& { return t.media.microphone.detail; }},
    {"cameraQuestion", kMaxSentenceBytes, [](WindowTexts& t) -> std::string& { return t.media.camera.question; }},
    {"cameraDetail", kMaxSentenceBytes, [](WindowTexts& t) -> std::string& { return t.media.camera.detail; }},
    {"microphoneAndCameraQuestion", kMaxSentenceBytes,
     [](WindowTexts& t) -> std::string& { return t.media.microphone_and_camera.question; }},
    {"microphoneAndCameraDetail", kMaxSentenceBytes,
     [](WindowTexts& t) -> std::string& { return t.media.microphone_and_camera.detail; }},
    {"screenQuestion", kMaxSentenceBytes, [](WindowTexts& t) -> std::string& { return t.media.screen.question; }},
    {"screenDetail", kMaxSentenceBytes, [](WindowTexts& t) -> std::string& { return t.media.screen.detail; }},
    {"menuCut", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.menu.cut; }},
    {"menuCopy", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.menu.copy; }},
    {"menuPaste", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.menu.paste; }},
    {"menuDelete", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.menu.remove; }},
    {"menuSelectAll", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.menu.select_all; }},
    {"menuCopyLink", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.menu.copy_link; }},
    {"menuCopyImage", kMaxLabelBytes, [](WindowTexts& t) -> std::string& { return t.menu.copy_image; }},
};

constexpr std::size_t kMaxLanguageBytes = 35;

// Compares ASCII ranges, so the result does not depend on the locale and every byte of a non-ASCII
// letter is refused.
bool is_code_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// A language code as the page names its books: letters, digits and hyphens.
Result<std::string> read_language(const shell::Args& args) {
  auto code = args.string("language");
  if (!code) return fail(code.error());
  // Checks length and characters, not the structure: "de" and "de-DE" pass, "d" is too short and
  // "de_DE" fails at the underscore.
  const bool sound = code->size() >= 2 && code->size() <= kMaxLanguageBytes &&
                     std::all_of(code->begin(), code->end(), is_code_character);
  if (!sound) return args.invalid("language", "expected a language code such as \"de-DE\"");
  return *code;
}

}  // namespace

Result<WindowLabels> read_window_labels(const shell::Args& args) {
  auto language = read_language(args);
  if (!language) return fail(language.error());
  // The texts start with their defaults, and each row below overwrites one of them.
  WindowLabels labels{*language, {}};
  for (const TextKey& key : kTextKeys) {
    auto text = read_page_text(args, key.key, key.max_bytes);
    if (!text) return fail(text.error());
    key.field(labels.texts) = std::move(*text);
  }
  return labels;
}

}  // namespace kova
