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

// slice[k][b] is the CRC step of byte b followed by k zero bytes, so that
// eight bytes are folded in with eight table look-ups and no dependency
// between them (slicing by eight); slice[0] is the single-byte step.
struct CrcTable {
  uint16_t slice[8][256];
  constexpr CrcTable() : slice() {
    for (uint32_t i = 0; i < 256; ++i) slice[0][i] = CrcStepOfByte(static_cast<uint8_t>(i));
    for (uint32_t k = 1; k < 8; ++k)
      for (uint32_t i = 0; i < 256; ++i)
        slice[k][i] = static_cast<uint16_t>((slice[k - 1][i] >> 8) ^
                                            slice[0][slice[k - 1][i] & 0xFF]);
  }
};

constexpr CrcTable kCrcTable;

}  // namespace

uint16_t BK_Crc16(uint16_t seed, const void* buffer, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  const auto& t = kCrcTable.slice;
  uint32_t crc = seed;
  uint32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const uint8_t* q = p + i;
    crc = t[7][(crc ^ q[0]) & 0xFF] ^ t[6][((crc >> 8) ^ q[1]) & 0xFF] ^ t[5][q[2]] ^
          t[4][q[3]] ^ t[3][q[4]] ^ t[2][q[5]] ^ t[1][q[6]] ^ t[0][q[7]];
  }
  for (; i < length; ++i) crc = (crc >> 8) ^ t[0][(crc ^ p[i]) & 0xFF];
  return static_cast<uint16_t>(crc);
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
