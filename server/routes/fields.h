#pragma once

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "codec/value.h"

// Reading requests. Anything of the wrong kind, length or pattern ends the
// route with 400 before it touches the database.
namespace kova::routes {

// A 64-bit identifier: only the 64-bit integer kind is accepted.
int64_t read_id(const codec::Value& value);
std::vector<int64_t> read_id_list(const codec::Value& value, size_t max_items);
// Text of min to max characters (counted in Unicode code points) in valid UTF-8.
std::string read_text(const codec::Value& value, size_t min, size_t max);
// A value that is missing, nil or absent counts as not given.
bool is_given(const codec::Value* value);

class Fields {
 public:
  // The request must be a record.
  explicit Fields(const codec::Value& request);

  int64_t id(std::string_view key) const;
  std::optional<int64_t> optional_id(std::string_view key) const;
  std::optional<std::vector<int64_t>> optional_id_list(std::string_view key, size_t max_items) const;
  std::string text(std::string_view key, size_t min, size_t max) const;
  std::optional<std::string> optional_text(std::string_view key, size_t min, size_t max) const;
  // Text as read by text(), and clean for its shape (see clean_text.h): 400 naming the field otherwise.
  std::string line(std::string_view key, size_t min, size_t max) const;
  std::optional<std::string> optional_line(std::string_view key, size_t min, size_t max) const;
  std::string lines(std::string_view key, size_t min, size_t max) const;
  std::optional<std::string> optional_lines(std::string_view key, size_t min, size_t max) const;
  std::string matching(std::string_view key, const std::regex& pattern, size_t max) const;
  bool boolean(std::string_view key) const;
  std::optional<bool> optional_boolean(std::string_view key) const;
  std::optional<int64_t> optional_integer(std::string_view key, int64_t min, int64_t max) const;
  const codec::Value* find(std::string_view key) const;

 private:
  const codec::Record& record_;
  const codec::Value& required(std::string_view key) const;
};

// The e-mail address form shared by the sign-in routes.
const std::regex& email_pattern();

}  // namespace kova::routes
