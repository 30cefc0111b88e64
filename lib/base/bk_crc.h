// Checksums: the reflected CRC-CCITT used by the local store for its cells
// and change records, and a 32-bit checksum built from two such CRCs.
//
// The CRC is polynomial 0x1021 processed least significant bit first
// (0x8408), without a final XOR: from seed 0 it is CRC-16/KERMIT (0x2189 over
// "123456789"), from seed 0xFFFF CRC-16/MCRF4XX (0x6F91). The 16-bit result
// is a plain number in native order. None of these calls fails or logs.
#ifndef QV_LIB_BASE_BK_CRC_H
#define QV_LIB_BASE_BK_CRC_H

#include <cstdint>

// One step of the CRC over one byte.
uint16_t BK_CrcByte(uint16_t crc, uint8_t byte);
// The CRC of `length` bytes starting from `seed`; zero bytes give the seed.
uint16_t BK_Crc16(uint16_t seed, const void* buffer, uint32_t length);
uint16_t BK_Crc16Short(uint16_t seed, const void* buffer, uint16_t length);

// Low 16 bits: the CRC of the bytes first to last from the seed's low half;
// high 16 bits: the CRC of the bytes last to first from the seed's high half.
// Chain calls (result as the next seed) to cover several fields; chains start
// from 0xFFFFFFFF. Zero bytes give the seed.
uint32_t BK_CheckSum32(uint32_t seed, const void* buffer, uint32_t length);

#endif
