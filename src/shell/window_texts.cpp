/*
 * Builds GTK mnemonic labels: "a_b" becomes "_a__b", and empty text becomes "_".
 */
#include "shell/window_texts.h"

namespace kova::shell {

std::string with_access_key(std::string_view text) {
  std::string marked = "_";
  for (const char c : text) {
    if (c == '_') marked += '_';
    marked += c;
  }
  return marked;
}

}  // namespace kova::shell
