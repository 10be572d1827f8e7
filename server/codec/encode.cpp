/*
 * Serialises a Value tree to MessagePack bytes. encode creates one Writer, whose write visits the
 * variant and picks the put overload for the kind held; lists and records call write again for
 * their children, so nesting depth becomes recursion depth. Everything is appended to a single
 * string, which take moves out at the end, so a Writer serves one value.
 */
#include "codec/encode.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace kova::codec {
namespace {

class Writer {
 public:
  std::string take() { return std::move(out_); }

  void write(const Value& value) {
    std::visit([this](const auto& v) { put(v); }, value.storage());
  }

 private:
  std::string out_;

  void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }

  void big_endian(uint64_t v, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) byte(static_cast<uint8_t>(v >> shift));
  }

  void put(std::nullptr_t) { byte(0xc0); }
  // The length is passed explicitly because the text contains zero bytes, at which a plain C
  // string would end.
  void put(Absent) { out_.append("\xd4\x00\x00", 3); }
  void put(bool b) { byte(b ? 0xc3 : 0xc2); }

  void put(double n) {
    // The range test comes before the cast, which keeps infinities and large doubles out of an
    // undefined conversion. NaN fails the first comparison and falls through to the float form.
    if (std::trunc(n) == n && n >= -2147483648.0 && n <= 4294967295.0) return put_whole(static_cast<int64_t>(n));
    byte(0xcb);
    // All NaNs get one bit pattern, so their encoding does not depend on how they were computed.
    if (std::isnan(n)) return big_endian(0x7ff8000000000000, 8);
    uint64_t bits;
    static_assert(sizeof bits == sizeof n);
    std::memcpy(&bits, &n, sizeof bits);
    big_endian(bits, 8);
  }

  // Picks the shortest form: 200 becomes cc c8, 300 becomes cd 01 2c. The caller must keep n
  // within -2^31 to 2^32-1, since the widest form has four bytes.
  void put_whole(int64_t n) {
    if (n >= 0 && n <= 127) return byte(static_cast<uint8_t>(n));
    // The low byte of the two's complement is already the one-byte form: -1 gives 0xff, -32 gives
    // 0xe0.
    if (n >= -32 && n < 0) return byte(static_cast<uint8_t>(n));
    if (n > 0) {
      if (n <= 0xff) return byte(0xcc), big_endian(n, 1);
      if (n <= 0xffff) return byte(0xcd), big_endian(n, 2);
      return byte(0xce), big_endian(n, 4);
    }
    if (n >= -128) return byte(0xd0), big_endian(static_cast<uint64_t>(n), 1);
    if (n >= -32768) return byte(0xd1), big_endian(static_cast<uint64_t>(n), 2);
    byte(0xd2), big_endian(static_cast<uint64_t>(n), 4);
  }

  void put(Int64 i) { byte(0xd3), big_endian(static_cast<uint64_t>(i.value), 8); }

  void put(UInt64 u) {
    if (u.value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return put(Int64{static_cast<int64_t>(u.value)});
    byte(0xcf), big_endian(u.value, 8);
  }

  void sized(size_t size, uint8_t code8, uint8_t code16, uint8_t code32) {
    if (size < 0x100) return byte(code8), big_endian(size, 1);
    if (size < 0x10000) return byte(code16), big_endian(size, 2);
    byte(code32), big_endian(size, 4);
  }

  void put(const std::string& s) {
    if (s.size() < 32) {
      byte(static_cast<uint8_t>(0xa0 | s.size()));
    } else {
      sized(s.size(), 0xd9, 0xda, 0xdb);
    }
    out_.append(s);
  }

  void put(const Bytes& b) {
    sized(b.size(), 0xc4, 0xc5, 0xc6);
    out_.append(reinterpret_cast<const char*>(b.data()), b.size());
  }

  void put(const List& list) {
    if (list.size() < 16) {
      byte(static_cast<uint8_t>(0x90 | list.size()));
    } else if (list.size() < 0x10000) {
      byte(0xdc), big_endian(list.size(), 2);
    } else {
      byte(0xdd), big_endian(list.size(), 4);
    }
    for (const auto& item : list) write(item);
  }

  // Records are always map 16, whatever their size.
  void put(const Record& record) {
    // Checked before the header, whose two-byte count would wrap 65536 to 0.
    if (record.fields.size() > 0xffff) throw std::length_error("a record holds more than 65535 fields");
    byte(0xde), big_endian(record.fields.size(), 2);
    for (const auto& field : record.fields) {
      put(field.key);
      write(field.value);
    }
  }

  void put(Date date) {
    if (!date.valid) {
      out_.append("\xd4\xff\xff", 3);
      return;
    }
    int64_t seconds = date.milliseconds / 1000;
    int64_t millis = date.milliseconds % 1000;
    // Division truncates towards zero, but the nanoseconds must not be negative: -1500 ms splits
    // into -1 s and -500 ms, then becomes -2 s and 500 ms.
    if (millis < 0) millis += 1000, seconds -= 1;
    const uint64_t nanos = static_cast<uint64_t>(millis) * 1000000;
    const bool fits32 = seconds >= 0 && seconds < (int64_t{1} << 32);
    if (fits32 && nanos == 0) return out_.append("\xd6\xff", 2), big_endian(static_cast<uint64_t>(seconds), 4);
    if (fits32 && date.milliseconds > 0) {
      out_.append("\xd7\xff", 2);
      // The nanoseconds stay below 2^30, so they fit above the 34 bits kept for seconds.
      return big_endian((nanos << 34) | static_cast<uint64_t>(seconds), 8);
    }
    out_.append("\xc7\x0c\xff", 3);
    big_endian(nanos, 4);
    big_endian(static_cast<uint64_t>(seconds), 8);
  }
};

}  // namespace

std::string encode(const Value& value) {
  Writer writer;
  writer.write(value);
  return writer.take();
}

}  // namespace kova::codec
