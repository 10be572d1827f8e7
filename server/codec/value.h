/*
 * Defines the in-memory form of a message as a tree: a Value wraps one variant, and List and
 * Record hold further Values. Callers build it through the constructors, number, id and add, and
 * read it with is, get and find, while the encoder visits storage. Equality compares the kind as
 * well as the content, so a number and an Int64 of the same size differ.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kova::codec {

// A value of the wire profile. Numbers and 64-bit integers are distinct kinds:
// identifiers always travel as 64-bit integers, plain counts as numbers.
struct Absent {
  bool operator==(const Absent&) const = default;
};

// When valid is false the encoder writes a fixed marker and ignores milliseconds, yet equality
// still compares both fields.
struct Date {
  int64_t milliseconds = 0;
  bool valid = true;
  bool operator==(const Date&) const = default;
};

struct Int64 {
  int64_t value = 0;
  bool operator==(const Int64&) const = default;
};

struct UInt64 {
  uint64_t value = 0;
  bool operator==(const UInt64&) const = default;
};

using Bytes = std::vector<uint8_t>;

// Value, Record and Field contain one another, so they are declared first, and the members that
// need complete types are defined at the end of the header.
struct Field;
class Value;

using List = std::vector<Value>;

// A record keeps its fields in insertion order.
struct Record {
  std::vector<Field> fields;

  Record& add(std::string key, Value value);
  const Value* find(std::string_view key) const;
  bool operator==(const Record&) const;
};

class Value {
 public:
  using Storage =
      std::variant<std::nullptr_t, Absent, bool, double, Int64, UInt64, std::string, Bytes, List, Record, Date>;

  // Defined below Field: the storage is complete only there.
  Value();
  Value(std::nullptr_t);
  Value(Absent a);
  Value(bool b);
  Value(double n);
  Value(Int64 i);
  Value(UInt64 u);
  Value(std::string s);
  // Without this overload a string literal would convert to bool. The pointer must refer to a
  // null-terminated string.
  Value(const char* s);
  Value(Bytes b);
  Value(List l);
  Value(Record r);
  Value(Date d);
  // Plain integers are ambiguous between a number and an identifier; callers say which.
  Value(int) = delete;
  Value(int64_t) = delete;

  static Value number(double n);
  // id(7) encodes as 0xd3 and eight bytes, number(7) as the single byte 0x07.
  static Value id(int64_t i);

  template <typename T>
  bool is() const {
    return std::holds_alternative<T>(storage_);
  }
  // Gives null when another kind is held; otherwise the pointer refers into this Value and lasts
  // only while that alternative does.
  template <typename T>
  const T* get() const {
    return std::get_if<T>(&storage_);
  }
  template <typename T>
  T* get() {
    return std::get_if<T>(&storage_);
  }
  const Storage& storage() const { return storage_; }
  bool operator==(const Value&) const = default;

 private:
  Storage storage_;
};

struct Field {
  std::string key;
  Value value;
  bool operator==(const Field&) const = default;
};

inline Value::Value() : storage_(nullptr) {}
inline Value::Value(std::nullptr_t) : storage_(nullptr) {}
inline Value::Value(Absent a) : storage_(a) {}
inline Value::Value(bool b) : storage_(b) {}
inline Value::Value(double n) : storage_(n) {}
inline Value::Value(Int64 i) : storage_(i) {}
inline Value::Value(UInt64 u) : storage_(u) {}
inline Value::Value(std::string s) : storage_(std::move(s)) {}
inline Value::Value(const char* s) : storage_(std::string(s)) {}
inline Value::Value(Bytes b) : storage_(std::move(b)) {}
inline Value::Value(List l) : storage_(std::move(l)) {}
inline Value::Value(Record r) : storage_(std::move(r)) {}
inline Value::Value(Date d) : storage_(d) {}
inline Value Value::number(double n) { return Value(n); }
inline Value Value::id(int64_t i) { return Value(Int64{i}); }

inline Record& Record::add(std::string key, Value value) {
  // Duplicate keys are not checked here, and find returns the first match. Appending may
  // reallocate, which invalidates pointers obtained from find.
  fields.push_back(Field{std::move(key), std::move(value)});
  return *this;
}

inline const Value* Record::find(std::string_view key) const {
  for (const auto& field : fields) {
    if (field.key == key) return &field.value;
  }
  return nullptr;
}

// Order counts: the same fields added in a different order compare unequal.
inline bool Record::operator==(const Record& other) const { return fields == other.fields; }

}  // namespace kova::codec
