// The codec against the vector file shared with the interface's codec.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "codec/decode.h"
#include "codec/encode.h"

namespace kova::codec {
namespace {

using json = nlohmann::ordered_json;

// Runs the codec over pairs of value and bytes read from a JSON file, then over inputs built in
// code that reach its limits on size and nesting. For a pair, tagged turns the JSON into a codec
// value and bytes_of turns the hex into bytes. The encoder's output is compared as hex text, the
// decoder's through same. The file is parsed anew by each test that needs it, so the tests share
// no state.
json load_vectors() {
  std::ifstream in(KOVA_VECTORS_FILE);
  return json::parse(in);
}

// Reads two digits at a time, so "93c0" gives the bytes 0x93 and 0xc0. An odd last digit is
// dropped, and a pair that does not start with a hex digit makes std::stoi throw.
std::string from_hex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Long inputs are stored in short form: hexPrefix "93", repeat "c0" and count 3 give 93 c0 c0 c0,
// with hexSuffix appended if present.
std::string bytes_of(const json& hex) {
  if (hex.is_string()) return from_hex(hex.get<std::string>());
  std::string out = from_hex(hex["hexPrefix"].get<std::string>());
  const std::string unit = from_hex(hex["repeat"].get<std::string>());
  for (int i = 0; i < hex["count"].get<int>(); ++i) out += unit;
  if (hex.contains("hexSuffix")) out += from_hex(hex["hexSuffix"].get<std::string>());
  return out;
}

std::string to_hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The loop variable must be unsigned: with a signed char, 0x91 would be negative and c >> 4
  // would index before the digits. Here it gives 9 and 1.
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

// Plain JSON kinds map directly, and an object is searched for a "$" tag before it counts as a
// record. Tags carry what JSON cannot express, and lists and records recurse, so a tag works at
// any depth.
Value tagged(const json& j) {
  if (j.is_null()) return nullptr;
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number()) return Value::number(j.get<double>());
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array()) {
    List list;
    for (const auto& item : j) list.push_back(tagged(item));
    return list;
  }
  // The 64-bit integers are written as text because a double holds whole numbers exactly only up
  // to 2^53.
  if (j.contains("$int64")) return Int64{std::stoll(j["$int64"].get<std::string>())};
  if (j.contains("$uint64")) return UInt64{std::stoull(j["$uint64"].get<std::string>())};
  if (j.contains("$float")) {
    const auto name = j["$float"].get<std::string>();
    if (name == "NaN") return Value::number(std::nan(""));
    if (name == "-0") return Value::number(-0.0);
    // Any name other than NaN, -0 and Infinity ends up as negative infinity.
    return Value::number(name == "Infinity" ? INFINITY : -INFINITY);
  }
  if (j.contains("$date")) return Date{j["$date"].get<int64_t>()};
  if (j.contains("$invalidDate")) return Date{0, false};
  if (j.contains("$absent")) return Absent{};
  if (j.contains("$bin")) {
    const auto raw = from_hex(j["$bin"].get<std::string>());
    return Bytes(raw.begin(), raw.end());
  }
  if (j.contains("$binRepeat")) {
    const auto byte = static_cast<uint8_t>(std::stoi(j["$binRepeat"]["byte"].get<std::string>(), nullptr, 16));
    return Bytes(j["$binRepeat"]["count"].get<size_t>(), byte);
  }
  if (j.contains("$str")) {
    std::string text;
    // The repeated unit is a string, so it may be a character of several UTF-8 bytes; count is
    // then not the length in bytes.
    for (int i = 0; i < j["$str"]["count"].get<int>(); ++i) text += j["$str"]["char"].get<std::string>();
    return text;
  }
  if (j.contains("$list")) return List(j["$list"]["count"].get<size_t>(), tagged(j["$list"]["item"]));
  Record record;
  // ordered_json keeps the keys in file order, which matters because same compares fields by
  // position and the encoded bytes are compared exactly.
  for (const auto& [key, value] : j.items()) record.add(key, tagged(value));
  return record;
}

// Equality that tells -0 from 0 and holds NaN equal to NaN.
bool same(const Value& a, const Value& b) {
  // An Int64 1 and a double 1 differ here. Past this check both hold the same alternative, so the
  // dereferences of b below cannot hit null.
  if (a.storage().index() != b.storage().index()) return false;
  if (auto x = a.get<double>()) {
    const double y = *b.get<double>();
    if (std::isnan(*x)) return std::isnan(y);
    return *x == y && std::signbit(*x) == std::signbit(y);
  }
  if (auto x = a.get<List>()) {
    const auto& y = *b.get<List>();
    if (x->size() != y.size()) return false;
    // Recursing, rather than comparing the lists with ==, carries the NaN and -0 rules down to
    // nested values.
    for (size_t i = 0; i < x->size(); ++i) {
      if (!same((*x)[i], y[i])) return false;
    }
    return true;
  }
  if (auto x = a.get<Record>()) {
    const auto& y = *b.get<Record>();
    if (x->fields.size() != y.fields.size()) return false;
    for (size_t i = 0; i < x->fields.size(); ++i) {
      if (x->fields[i].key != y.fields[i].key || !same(x->fields[i].value, y.fields[i].value)) return false;
    }
    return true;
  }
  return a == b;
}

// Looks at the top level only; a "$map" deeper inside would be read by tagged as an ordinary
// record field.
bool uses_any_key_map(const json& value) { return value.is_object() && value.contains("$map"); }

TEST(CodecVectors, EncodesAndDecodesEveryVector) {
  const auto file = load_vectors();
  // With no vectors the loop would check nothing and the test would still pass.
  ASSERT_FALSE(file["vectors"].empty());
  for (const auto& vector : file["vectors"]) {
    const auto name = vector["name"].get<std::string>();
    const auto direction = vector["direction"].get<std::string>();
    // The service never writes maps with non-text keys, so its codec has no such kind.
    if (uses_any_key_map(vector["value"])) continue;
    const Value expected = tagged(vector["value"]);
    const std::string bytes = bytes_of(vector["hex"]);
    if (direction != "decode") {
      EXPECT_EQ(to_hex(encode(expected)), to_hex(bytes)) << name;
    }
    if (direction == "encode") continue;
    // A DecodeError is reported under the vector's name and the loop goes on, so one run shows
    // each vector that fails this way.
    try {
      EXPECT_TRUE(same(decode(bytes), expected)) << name;
    } catch (const DecodeError& error) {
      ADD_FAILURE() << name << ": " << error.what();
    }
  }
}

TEST(CodecVectors, RejectsEveryFailureWithItsKind) {
  const std::map<std::string, DecodeError::Kind> kinds = {
      {"truncated", DecodeError::Kind::truncated},
      {"trailing", DecodeError::Kind::trailing},
      {"extension", DecodeError::Kind::extension},
      {"key", DecodeError::Kind::key},
      {"utf8", DecodeError::Kind::utf8},
  };
  const auto file = load_vectors();
  ASSERT_FALSE(file["failures"].empty());
  for (const auto& failure : file["failures"]) {
    const auto name = failure["name"].get<std::string>();
    try {
      decode(bytes_of(failure["hex"]));
      ADD_FAILURE() << name << " decoded";
    } catch (const DecodeError& error) {
      // An error name that is not in kinds makes at throw, so a new kind in the file fails the
      // test until it is added here.
      EXPECT_EQ(error.kind(), kinds.at(failure["error"].get<std::string>())) << name;
    }
  }
}

TEST(Codec, RefusesRecordsBeyondMap16) {
  Record record;
  // A map16 header has a 16-bit count, at most 65535; the keys 0 to 65535 make one field too many.
  for (int i = 0; i < 65536; ++i) record.add(std::to_string(i), nullptr);
  EXPECT_THROW(encode(record), std::length_error);
}

TEST(Codec, RefusesNestingThatWouldExhaustTheStack) {
  // 0x91 opens a list of one element, so this is 100000 lists, each inside the one before.
  const std::string deep(100000, '\x91');
  try {
    // The nil at the centre completes the data, so the depth is the only reason left to refuse it.
    decode(deep + '\xc0');
    FAIL() << "decoded";
  } catch (const DecodeError& error) {
    EXPECT_EQ(error.kind(), DecodeError::Kind::too_deep);
  }
}

TEST(Codec, RefusesCountsBeyondTheData) {
  // A list claiming four billion elements in five bytes must fail fast, not allocate.
  EXPECT_THROW(decode(std::string("\xdd\xff\xff\xff\xff", 5)), DecodeError);
  // 0xdf opens a map with a 32-bit count, so the same rule is checked for records.
  EXPECT_THROW(decode(std::string("\xdf\xff\xff\xff\xff", 5)), DecodeError);
}

}  // namespace
}  // namespace kova::codec
