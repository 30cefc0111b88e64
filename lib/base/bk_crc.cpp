#include "lib/base/bk_crc.h"

uint16_t BK_CrcByte(uint16_t crc, uint8_t byte) {
  uint8_t x = static_cast<uint8_t>((crc & 0xFF) ^ byte);
  x = static_cast<uint8_t>(x ^ (x << 4));
  return static_cast<uint16_t>(((static_cast<uint16_t>(x) << 8) | (crc >> 8)) ^
                               (x >> 4) ^ (static_cast<uint16_t>(x) << 3));
}

namespace {

// The step is linear: BK_CrcByte(crc, b) == (crc >> 8) ^ BK_CrcByte(0, (crc ^ b) & 0xFF),
// so a table of the 256 single-byte steps gives the same CRC a byte at a time.
// BK_CrcByte(0, byte), at compile time.
constexpr uint16_t CrcStepOfByte(uint8_t byte) {
  uint8_t x = static_cast<uint8_t>(byte ^ (byte << 4));
  return static_cast<uint16_t>((static_cast<uint16_t>(x) << 8) ^ (x >> 4) ^
                               (static_cast<uint16_t>(x) << 3));
}

struct CrcTable {
  uint16_t step[256];
  constexpr CrcTable() : step() {
    for (uint32_t i = 0; i < 256; ++i) step[i] = CrcStepOfByte(static_cast<uint8_t>(i));
  }
};

constexpr CrcTable kCrcTable;

}  // namespace

uint16_t BK_Crc16(uint16_t seed, const void* buffer, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  const uint16_t* step = kCrcTable.step;
  uint16_t crc = seed;
  for (uint32_t i = 0; i < length; ++i)
    crc = static_cast<uint16_t>((crc >> 8) ^ step[(crc ^ p[i]) & 0xFF]);
  return crc;
}

uint16_t BK_Crc16Short(uint16_t seed, const void* buffer, uint16_t length) {
  return BK_Crc16(seed, buffer, length);
}

uint32_t BK_CheckSum32(uint32_t seed, const void* buffer, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  uint16_t low = static_cast<uint16_t>(seed & 0xFFFF);
  uint16_t high = static_cast<uint16_t>(seed >> 16);
  for (uint32_t i = 0; i < length; ++i) {
    low = BK_CrcByte(low, p[i]);
    high = BK_CrcByte(high, p[length - 1 - i]);
  }
  return (static_cast<uint32_t>(high) << 16) | low;
}
