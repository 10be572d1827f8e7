/*
 * Reduces markup to its words and normalises text into a key for searching. plain_text makes one
 * pass, dropping tags and decoding a small set of entities; search_key then evens out case and
 * spacing in whatever text it is given. Both build a new string and keep no state.
 */
#include "routes/plain_text.h"

#include <array>
#include <cctype>

namespace kova::routes {
namespace {

// Tags that end a line or a block, so the words on either side stay apart.
bool parts_words(std::string_view tag) {
  // Whole names are compared, so "param" does not match "p".
  static constexpr std::array<std::string_view, 16> kBlocks = {
      "p", "br", "li", "ul", "ol", "div", "blockquote", "pre", "hr", "h1", "h2", "h3", "h4", "h5", "h6", "tr"};
  if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
  // Cuts the name off before attributes or a closing slash: "/DIV" and "br/" become "div" and
  // "br".
  const auto end = tag.find_first_of(" \t\n/>");
  std::string name(tag.substr(0, end));
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto block : kBlocks) {
    if (name == block) return true;
  }
  return false;
}

struct Entity {
  std::string_view name;
  std::string_view text;
};

constexpr std::array<Entity, 7> kEntities = {
    {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&#x27;", "'"}, {"&nbsp;", " "}}};

// Appends the entity at the start of rest, or a plain "&"; returns the bytes
// used.
size_t append_entity(std::string_view rest, std::string& out) {
  // Matching is exact, including case and the final semicolon. An entity outside the table keeps
  // its text, starting with the plain "&" added below.
  for (const auto& entity : kEntities) {
    if (rest.substr(0, entity.name.size()) == entity.name) {
      out += entity.text;
      return entity.name.size();
    }
  }
  out += '&';
  return 1;
}

}  // namespace

std::string plain_text(std::string_view markup) {
  std::string out;
  out.reserve(markup.size());
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == '<') {
      const auto close = markup.find('>', i);
      // A "<" that is never closed drops the rest of the text: "a < b" gives "a ".
      if (close == std::string_view::npos) break;
      // "one<br>two" becomes "one two", while an inline tag leaves no gap: "b<i>ol</i>d" becomes
      // "bold".
      if (parts_words(markup.substr(i + 1, close - i - 1))) out += ' ';
      i = close + 1;
    } else if (markup[i] == '&') {
      // Decoded text is not scanned again, so "&amp;lt;" yields "&lt;" and not "<".
      i += append_entity(markup.substr(i), out);
    } else {
      out += markup[i++];
    }
  }
  return out;
}

// "  Hello \n World " becomes "hello world".
std::string search_key(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool space = false;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::isspace(byte)) {
      // The space is only remembered and gets written before the next visible character. Leading
      // and trailing whitespace therefore vanish, and a run of it becomes one space.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    // Only ASCII is lowered. Bytes from 0x80 up pass unchanged, which keeps multi-byte UTF-8
    // characters whole.
    out += byte < 0x80 ? static_cast<char>(std::tolower(byte)) : c;
  }
  return out;
}

}  // namespace kova::routes
