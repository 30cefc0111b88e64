#include "lib/base/bk_crc.h"

uint16_t BK_CrcByte(uint16_t crc, uint8_t byte) {
  uint8_t x = static_cast<uint8_t>((crc & 0xFF) ^ byte);
  x = static_cast<uint8_t>(x ^ (x << 4));
  return static_cast<uint16_t>(((static_cast<uint16_t>(x) << 8) | (crc >> 8)) ^
                               (x >> 4) ^ (static_cast<uint16_t>(x) << 3));
}

uint16_t BK_Crc16(uint16_t seed, const void* buffer, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  uint16_t crc = seed;
  for (uint32_t i = 0; i < length; ++i) crc = BK_CrcByte(crc, p[i]);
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
