/*
 * Keeps the fixed list of animations and looks entries up by scanning it. search cuts the query
 * into lower-case words and copies the matching entries in trending order, while find_by_slug
 * returns a pointer into the static list, which stays valid while the program runs.
 */
#include "gifs/catalogue.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kova::gifs {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative char values other
  // than EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Anything that is not a letter or digit separates words, so "Ball-bounce, fun!" gives ball,
// bounce and fun.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : lower(text)) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

bool matches(const Gif& gif, const std::vector<std::string>& words) {
  const auto haystack = lower(std::string(gif.title) + " " + std::string(gif.tags));
  // Words match as substrings, so "spin" also finds "spinning". With no words the test holds for
  // every entry.
  return std::all_of(words.begin(), words.end(), [&](const auto& word) { return haystack.find(word) != std::string::npos; });
}

}  // namespace

const std::vector<Gif>& trending() {
  static const std::vector<Gif> all{
      {"1001", "bouncing-ball", "Bouncing Ball", "ball bounce jump happy fun", "gif"},
      {"1002", "rainbow-wave", "Rainbow Wave", "rainbow wave colours pride party", "gif"},
      {"9001", "spinning-square", "Sponsored: Spin Deals", "spin square sponsored", "ad"},
      {"1003", "pulsing-heart", "Pulsing Heart", "heart love like thanks", "gif"},
      {"1004", "spinning-square", "Spinning Square", "spin square dizzy loading", "gif"},
      {"1005", "blinking-star", "Blinking Star", "star shine wow win gg", "gif"},
      {"1006", "loading-dots", "Loading Dots", "loading wait typing dots brb", "gif"},
  };
  return all;
}

std::vector<Gif> search(std::string_view query) {
  const auto words = words_of(query);
  std::vector<Gif> found;
  for (const auto& gif : trending()) {
    if (gif.type == "gif" && matches(gif, words)) found.push_back(gif);
  }
  return found;
}

const Gif* find_by_slug(std::string_view slug) {
  const auto& all = trending();
  // Slugs are not unique: "spinning-square" belongs to two entries, and the first in the list is
  // returned.
  const auto found = std::find_if(all.begin(), all.end(), [&](const Gif& gif) { return gif.slug == slug; });
  return found == all.end() ? nullptr : &*found;
}

}  // namespace kova::gifs
