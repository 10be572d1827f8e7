#pragma once

#include <string>
#include <string_view>

// Message content is the composer's markup. Searching compares the text a
// person reads: tags removed (block tags and line breaks part words), the
// entities the composer writes decoded, white space collapsed to one space.
namespace kova::routes {

std::string plain_text(std::string_view markup);
// Folds ASCII letters to lower case and collapses white space, for comparing.
std::string search_key(std::string_view text);

}  // namespace kova::routes
