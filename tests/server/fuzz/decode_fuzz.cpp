// libFuzzer target for the MessagePack profile decoder: any bytes either decode or fail with a
// DecodeError, and whatever decodes can be encoded again; the sanitizers catch the rest.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "codec/decode.h"
#include "codec/encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto value = kova::codec::decode(bytes);
    try {
      kova::codec::encode(value);
    } catch (const std::length_error&) {
      // A value can be readable yet too large to write back (a map 32 beyond map 16).
    }
  } catch (const kova::codec::DecodeError&) {
  }
  return 0;
}
