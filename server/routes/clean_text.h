#pragma once

#include <string_view>

// What may stand in text that people show to each other. Every text: no C0 or C1 control characters
// and no DEL. Text shown on one line (names, labels, options): also no line or paragraph separators
// and no bidirectional embeddings, overrides or isolates, which could reorder what follows the name.
// Text of several lines (bios, descriptions, bodies) keeps its line feeds and tabs.
namespace kova::routes {

enum class TextShape { one_line, lines };

// `text` is valid UTF-8 (the request reader has checked it).
bool is_clean_text(std::string_view text, TextShape shape);

}  // namespace kova::routes
