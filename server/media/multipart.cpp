/*
 * Finds one named field in a multipart/form-data body by walking from boundary to boundary. The
 * boundary comes from the Content-Type header, and each part's Content-Disposition header tells
 * which field it is. The content is returned as a view into the body, so the caller must keep the
 * body alive while using it; the file name is a copy.
 */
#include "media/multipart.h"

#include <cctype>
#include <optional>

namespace kova::media {
namespace {

constexpr std::string_view kNotMultipart = "The upload is not multipart/form-data";
constexpr std::string_view kMalformed = "The upload's form is malformed";

// The prefix must be given in lower case, as only the text is folded.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The value of `name=` among the "; "-separated parameters of a header value, unquoted.
std::optional<std::string> parameter(std::string_view value, std::string_view name) {
  size_t start = value.find(';');
  while (start != std::string_view::npos) {
    const size_t end = value.find(';', start + 1);
    auto item = trim(value.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
    // The character after the name must be '=', so a search for "filename" passes over
    // "filename*=".
    if (starts_with_ignoring_case(item, name) && item.size() > name.size() && item[name.size()] == '=') {
      auto found = item.substr(name.size() + 1);
      if (found.size() >= 2 && found.front() == '"' && found.back() == '"') found = found.substr(1, found.size() - 2);
      return std::string(found);
    }
    start = end;
  }
  return std::nullopt;
}

// The Content-Disposition header's value among a part's header lines.
std::string_view disposition_of(std::string_view headers) {
  while (!headers.empty()) {
    const auto end = headers.find("\r\n");
    const auto line = headers.substr(0, end);
    // 20 is the length of "content-disposition:"; the value keeps its leading space, which
    // parameter() skips along with everything before the first ';'.
    if (starts_with_ignoring_case(line, "content-disposition:")) return line.substr(20);
    if (end == std::string_view::npos) break;
    headers.remove_prefix(end + 2);
  }
  return {};
}

}  // namespace

std::variant<FormPart, std::string> form_part(std::string_view content_type, std::string_view body,
                                              std::string_view field) {
  if (!starts_with_ignoring_case(content_type, "multipart/form-data")) return std::string(kNotMultipart);
  const auto boundary = parameter(content_type, "boundary");
  if (!boundary || boundary->empty() || boundary->size() > 200) return std::string(kNotMultipart);
  const std::string delimiter = "--" + *boundary;
  // Later boundaries are searched for with their leading line break, which belongs to the boundary
  // and not to the content. The first one may open the body, so it is looked for without.
  const std::string separator = "\r\n" + delimiter;
  size_t at = body.find(delimiter);
  if (at == std::string_view::npos) return std::string(kMalformed);
  at += delimiter.size();
  // With boundary X, the body "--X\r\n", a header block, "\r\n\r\nabc\r\n--X--" starts with at =
  // 3, just past "--X". The content found is "abc", and at then moves past the second "--X", where
  // "--" instead of a line break ends the loop.
  while (body.substr(at, 2) == "\r\n") {
    const size_t headers_end = body.find("\r\n\r\n", at + 2);
    if (headers_end == std::string_view::npos) return std::string(kMalformed);
    const size_t content_start = headers_end + 4;
    const size_t content_end = body.find(separator, content_start);
    if (content_end == std::string_view::npos) return std::string(kMalformed);
    const auto disposition = disposition_of(body.substr(at + 2, headers_end - at - 2));
    // A part without a name gives nullopt, which equals no field, so the walk goes on.
    if (parameter(disposition, "name") == std::string(field)) {
      return FormPart{body.substr(content_start, content_end - content_start),
                      parameter(disposition, "filename").value_or("")};
    }
    at = content_end + separator.size();
  }
  return "The upload has no " + std::string(field) + " field";
}

}  // namespace kova::media
