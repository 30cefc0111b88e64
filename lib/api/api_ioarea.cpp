// The session's transfer-area size.
#include "lib/api/api_ioarea.h"

#include "lib/api/api_codes.h"

// Copies the size held in the session; a null size pointer is tolerated.
uint32_t SessionIoAreaSizeGet(BA_PTR session, uint32_t* size) {
  if (session == nullptr) return API_NULL_SESSION;
  if (size != nullptr) *size = session->file_io_area_size;
  return 0;
}
