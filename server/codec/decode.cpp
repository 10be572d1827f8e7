/*
 * Decodes exactly one MessagePack value from a byte string. A reader moves one position forward
 * through the data, and each read goes through a single bounds check. The first byte of a value
 * selects its form; lists and maps read their children by the same route, one level deeper. Input
 * that is cut short, nested too deeply, malformed or followed by more bytes ends in a DecodeError
 * of the matching kind, and no partial value is returned.
 */
#include "codec/decode.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace kova::codec {
namespace {

// Nesting deeper than this is refused rather than risking the stack.
constexpr int kMaxDepth = 512;

DecodeError truncated() { return DecodeError(DecodeError::Kind::truncated, "unexpected end of data"); }

// Holds only a view, so the bytes must outlive the reader. Text and binary values are copied out
// of it.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : data_(bytes) {}

  Value read_value(int depth) {
    // The outermost value has depth 0, so a value at depth 512 is still read and one at 513 is
    // refused.
    if (depth > kMaxDepth) throw DecodeError(DecodeError::Kind::too_deep, "value nested too deeply");
    const uint8_t code = byte();
    // Small values sit in the format byte itself: 2a is 42, ff is -1, a3 starts a text of three
    // bytes, 92 a list of two and 81 a map of one entry. The two range tests come first, leaving
    // 80 to df for the masks.
    if (code <= 0x7f) return Value::number(code);
    if (code >= 0xe0) return Value::number(static_cast<int8_t>(code));
    if ((code & 0xe0) == 0xa0) return text(code & 0x1f);
    if ((code & 0xf0) == 0x90) return list(code & 0x0f, depth);
    if ((code & 0xf0) == 0x80) return record(code & 0x0f, depth);
    return read_formatted(code, depth);
  }

  void expect_end() const {
    if (pos_ != data_.size()) throw DecodeError(DecodeError::Kind::trailing, "unexpected bytes after the value");
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;

  std::string_view take(size_t n) {
    // The position never passes the end, so the subtraction cannot wrap, whereas adding a huge
    // size to the position could.
    if (data_.size() - pos_ < n) throw truncated();
    auto part = data_.substr(pos_, n);
    pos_ += n;
    return part;
  }

  uint8_t byte() { return static_cast<uint8_t>(take(1)[0]); }

  uint64_t big_endian(int bytes) {
    uint64_t v = 0;
    // The bytes 01 02 give 1 * 256 + 2 = 258. The unsigned cast keeps a byte of 80 or more from
    // being sign-extended over the bits already read.
    for (char c : take(bytes)) v = (v << 8) | static_cast<uint8_t>(c);
    return v;
  }

  Value read_formatted(uint8_t code, int depth) {
    switch (code) {
      case 0xc0: return nullptr;
      case 0xc2: return false;
      case 0xc3: return true;
      case 0xc4: return bytes(big_endian(1));
      case 0xc5: return bytes(big_endian(2));
      case 0xc6: return bytes(big_endian(4));
      case 0xc7: return extension(big_endian(1));
      case 0xc8: return extension(big_endian(2));
      case 0xc9: return extension(big_endian(4));
      case 0xca: return float32();
      case 0xcb: return float64();
      case 0xcc: return Value::number(static_cast<double>(big_endian(1)));
      case 0xcd: return Value::number(static_cast<double>(big_endian(2)));
      case 0xce: return Value::number(static_cast<double>(big_endian(4)));
      // The 64-bit forms stay integers because a double is exact only up to 2^53; the shorter ones
      // fit a double without loss.
      case 0xcf: return unsigned64(big_endian(8));
      // The narrowing cast brings the sign back: fe is read as 254 and becomes -2.
      case 0xd0: return Value::number(static_cast<int8_t>(big_endian(1)));
      case 0xd1: return Value::number(static_cast<int16_t>(big_endian(2)));
      case 0xd2: return Value::number(static_cast<int32_t>(big_endian(4)));
      case 0xd3: return Int64{static_cast<int64_t>(big_endian(8))};
      case 0xd4: return extension(1);
      case 0xd5: return extension(2);
      case 0xd6: return extension(4);
      case 0xd7: return extension(8);
      case 0xd8: return extension(16);
      case 0xd9: return text(big_endian(1));
      case 0xda: return text(big_endian(2));
      case 0xdb: return text(big_endian(4));
      case 0xdc: return list(big_endian(2), depth);
      case 0xdd: return list(big_endian(4), depth);
      case 0xde: return record(big_endian(2), depth);
      case 0xdf: return record(big_endian(4), depth);
      default: throw DecodeError(DecodeError::Kind::extension, "the format byte c1 is never used");
    }
  }

  // A uint 64 within the signed range is the same 64-bit integer as its int 64 form.
  static Value unsigned64(uint64_t v) {
    if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Int64{static_cast<int64_t>(v)};
    return UInt64{v};
  }

  Value float32() {
    const auto bits = static_cast<uint32_t>(big_endian(4));
    float f;
    // Copies the bit pattern without converting the number. The integer was assembled by shifts,
    // so the host's byte order does not matter.
    std::memcpy(&f, &bits, sizeof f);
    return Value::number(f);
  }

  Value float64() {
    const uint64_t bits = big_endian(8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return Value::number(d);
  }

  Value text(uint64_t size) {
    const auto part = take(size);
    if (!valid_utf8(part)) throw DecodeError(DecodeError::Kind::utf8, "text that is not valid UTF-8");
    return std::string(part);
  }

  // Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above U+10FFFF.
  static bool valid_utf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
      const auto b0 = static_cast<uint8_t>(text[i]);
      if (b0 < 0x80) {
        ++i;
        continue;
      }
      size_t length;
      uint8_t low = 0x80, high = 0xbf;  // the allowed range of the second byte
      if (b0 >= 0xc2 && b0 <= 0xdf) {
        length = 2;
      } else if (b0 >= 0xe0 && b0 <= 0xef) {
        length = 3;
        if (b0 == 0xe0) low = 0xa0;   // overlong below U+0800
        if (b0 == 0xed) high = 0x9f;  // surrogates
      } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        length = 4;
        if (b0 == 0xf0) low = 0x90;   // overlong below U+10000
        if (b0 == 0xf4) high = 0x8f;  // above U+10FFFF
      } else {
        return false;  // a continuation byte, c0/c1 (overlong) or f5 and up
      }
      // A sequence that the end of the text cuts off is refused before its later bytes are read.
      if (n - i < length) return false;
      const auto b1 = static_cast<uint8_t>(text[i + 1]);
      if (b1 < low || b1 > high) return false;
      for (size_t k = 2; k < length; ++k) {
        const auto b = static_cast<uint8_t>(text[i + k]);
        if (b < 0x80 || b > 0xbf) return false;
      }
      i += length;
    }
    return true;
  }

  Value bytes(uint64_t size) {
    auto part = take(size);
    return Bytes(part.begin(), part.end());
  }

  Value list(uint64_t size, int depth) {
    // Every element takes at least one byte: a count beyond the data is truncation.
    if (size > data_.size() - pos_) throw truncated();
    List items;
    // Reserving is only sound after the check above: a header that claims four billion elements
    // with no data behind it is refused before memory is requested.
    items.reserve(size);
    for (uint64_t i = 0; i < size; ++i) items.push_back(read_value(depth + 1));
    return items;
  }

  Value record(uint64_t size, int depth) {
    // An entry takes at least two bytes, one for the key and one for the value, so five remaining
    // bytes allow two entries at most. Dividing avoids doubling the count.
    if (size > (data_.size() - pos_) / 2) throw truncated();
    Record result;
    result.fields.reserve(size);
    // Small maps are searched in place; large ones keep a set so a long map stays linear.
    std::unordered_set<std::string> seen;
    for (uint64_t i = 0; i < size; ++i) {
      // Keys are compared as text, so the number 1 and the text "1" count as the same key.
      std::string key = key_text(read_value(depth + 1));
      // A repeated key would mean one thing to a reader that keeps the first and another to
      // one that keeps the last: refused.
      const bool repeated = size <= 16 ? result.find(key) != nullptr : !seen.insert(key).second;
      if (repeated) throw DecodeError(DecodeError::Kind::key, "a map key appears twice");
      // The key is moved only after the duplicate check; the set keeps its own copy.
      result.add(std::move(key), read_value(depth + 1));
    }
    return result;
  }

  static std::string key_text(const Value& key) {
    // "__proto__" has a special meaning as a property name in JavaScript, so it is renamed. This
    // happens before the duplicate check, so a map holding both "__proto__" and "__proto_" is
    // refused.
    if (auto s = key.get<std::string>()) return *s == "__proto__" ? "__proto_" : *s;
    if (auto n = key.get<double>()) return number_text(*n);
    if (auto i = key.get<Int64>()) return std::to_string(i->value);
    if (auto u = key.get<UInt64>()) return std::to_string(u->value);
    if (auto b = key.get<bool>()) return *b ? "true" : "false";
    if (key.is<std::nullptr_t>()) return "null";
    throw DecodeError(DecodeError::Kind::key, "a map key must be text, a number, a boolean or nil");
  }

  // Numbers as keys read as their shortest decimal text, like the interface's codec writes them.
  static std::string number_text(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // Covers negative zero too, which to_chars would write as "-0".
    if (n == 0) return "0";
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double, at
    // most 24 characters. It writes no NUL, so the end comes from the result.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::string(buffer, result.ptr);
  }

  Value extension(uint64_t size) {
    // The type is signed, so ff is -1, the timestamp. It is not counted in the size and must be
    // read before the data.
    const auto type = static_cast<int8_t>(byte());
    auto data = take(size);
    if (type == 0) return Absent{};
    if (type == -1) return timestamp(data);
    throw DecodeError(DecodeError::Kind::extension, "unknown extension type " + std::to_string(type));
  }

  static uint64_t read_be(std::string_view data) {
    uint64_t v = 0;
    for (char c : data) v = (v << 8) | static_cast<uint8_t>(c);
    return v;
  }

  static Value date_from(int64_t seconds, int64_t nanos) {
    int64_t millis;
    // The 12-byte form can carry any 64-bit count of seconds, and a product that overflows gives
    // the same result as a timestamp of unknown length.
    if (__builtin_mul_overflow(seconds, 1000, &millis)) return Date{0, false};
    // Nanoseconds count forward even before 1970: -1 second and 500000000 ns give -1000 + 500 =
    // -500 ms.
    return Date{millis + nanos / 1000000};
  }

  static Value timestamp(std::string_view data) {
    if (data.size() == 4) return Date{static_cast<int64_t>(read_be(data)) * 1000};
    if (data.size() == 8) {
      const uint64_t word = read_be(data);
      // The low 34 bits hold the seconds and the upper 30 the nanoseconds.
      const auto seconds = static_cast<int64_t>(word & ((uint64_t{1} << 34) - 1));
      const auto nanos = static_cast<int64_t>(word >> 34);
      return date_from(seconds, nanos);
    }
    if (data.size() == 12) {
      // Here the nanoseconds come first, in four bytes, followed by eight bytes of signed seconds.
      const auto nanos = static_cast<int64_t>(read_be(data.substr(0, 4)));
      const auto seconds = static_cast<int64_t>(read_be(data.substr(4)));
      return date_from(seconds, nanos);
    }
    // Another length is not an error: its bytes are already consumed, so decoding goes on after
    // it.
    return Date{0, false};
  }
};

}  // namespace

Value decode(std::string_view bytes) {
  Reader reader(bytes);
  Value value = reader.read_value(0);
  // Without this, a valid value followed by leftover bytes would be accepted.
  reader.expect_end();
  return value;
}

}  // namespace kova::codec
