#include "foundation/KDR_StringsFile.h"

#include <cstring>
#include <new>

namespace {

uint32_t LittleEndian(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}

}  // namespace

KDR_StringsFile::KDR_StringsFile()
    : m_file(nullptr), m_slots(nullptr), m_count(0), m_error(false) {}

KDR_StringsFile::~KDR_StringsFile() {
  delete[] m_slots;
  if (m_file != nullptr) fclose(m_file);
}

uint32_t KDR_StringsFile::Open(const char* path) {
  Close();
  m_error = true;
  m_file = fopen(path, "rb");
  if (m_file == nullptr) return KDR_HF_OPEN_READ;
  unsigned char header[12];
  if (fread(header, 1, sizeof header, m_file) != sizeof header)
    return KDR_HF_HEADER;
  uint32_t offset = LittleEndian(header);
  uint32_t count = LittleEndian(header + 4);
  // The slot table must lie inside the file: an absurd count in a damaged
  // file must not become a huge allocation.
  if (fseek(m_file, 0, SEEK_END) != 0) return KDR_HF_SEEK_TABLE;
  long fileSize = ftell(m_file);
  if (count == 0 || fileSize < 0 || offset > uint64_t(fileSize) ||
      uint64_t(count) * 12 > uint64_t(fileSize) - offset)
    return KDR_HF_TABLE;
  if (fseek(m_file, long(offset), SEEK_SET) != 0) return KDR_HF_SEEK_TABLE;
  m_slots = new (std::nothrow) Slot[count];
  if (m_slots == nullptr) return KDR_HF_TABLE;
  for (uint32_t i = 0; i < count; ++i) {
    unsigned char raw[12];
    if (fread(raw, 1, sizeof raw, m_file) != sizeof raw) return KDR_HF_TABLE;
    m_slots[i] = {LittleEndian(raw), LittleEndian(raw + 4),
                  LittleEndian(raw + 8)};
  }
  m_count = count;
  m_error = false;
  return 0;
}

const KDR_StringsFile::Slot* KDR_StringsFile::FindSlot(uint32_t id) const {
  if (id == 0 || m_count == 0) return nullptr;
  uint32_t step = ((id >> 1) + 77777) % m_count;
  if (step % 2 == 0) ++step;
  uint64_t i = id % m_count;
  // At most one visit per slot: a full table or an odd slot count whose
  // step equals the count would otherwise probe forever.
  for (uint32_t probes = 0; probes < m_count; ++probes) {
    const Slot& s = m_slots[i];
    if (s.id == id) return &s;
    if (s.id == 0) return nullptr;
    i = (i + step) % m_count;
  }
  return nullptr;
}

uint32_t KDR_StringsFile::Read(uint32_t id, char* buffer, uint32_t size) {
  if (m_error || m_file == nullptr) return KDR_HF_READ_ERROR;
  if (buffer == nullptr || size == 0) return KDR_HF_NO_BUFFER;
  const Slot* s = FindSlot(id);
  if (s == nullptr) return KDR_HF_ABSENT;
  if (fseek(m_file, long(s->value), SEEK_SET) != 0) return KDR_HF_SEEK_ENTRY;
  int flag = fgetc(m_file);
  if (flag == EOF) return KDR_HF_EOF_FLAG;
  if (flag == 0) return KDR_HF_ABSENT;
  uint32_t n = s->length < size - 1 ? s->length : size - 1;
  size_t got = fread(buffer, 1, n, m_file);
  buffer[got] = '\0';
  if (got != n) return KDR_HF_SHORT;
  return 0;
}

uint32_t KDR_StringsFile::Close() {
  delete[] m_slots;
  m_slots = nullptr;
  m_count = 0;
  if (m_error) {
    // A failed open leaves the file as it is; the error is reported once.
    m_error = false;
    if (m_file != nullptr) fclose(m_file);
    m_file = nullptr;
    return KDR_HF_CLOSE_ERROR;
  }
  if (m_file == nullptr) return 0;
  int rc = fclose(m_file);
  m_file = nullptr;
  return rc == 0 ? 0u : uint32_t(KDR_HF_CLOSE);
}
