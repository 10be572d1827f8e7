#pragma once

#include <string>
#include <string_view>
#include <variant>

// The one part of a multipart/form-data body that a form's field names.
namespace kova::media {

struct FormPart {
  std::string_view content;
  std::string filename;
};

// The part named `field`, or why the body holds none (a readable message).
std::variant<FormPart, std::string> form_part(std::string_view content_type, std::string_view body,
                                              std::string_view field);

}  // namespace kova::media
