// Transfer services installed for the life of a scope: the ones installed
// before come back when it ends.
#ifndef QV_TESTS_UI_TRANSFER_SERVICES_SCOPE_H
#define QV_TESTS_UI_TRANSFER_SERVICES_SCOPE_H

#include <string>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_Stream.h"
#include "ui/CClipboard.h"
#include "ui/CTransferServices.h"

class ScopedTransferServices {
 public:
  explicit ScopedTransferServices(CTransferServices* services) : before_(GetTransferServices()) {
    SetTransferServices(services);
  }
  ~ScopedTransferServices() { SetTransferServices(before_); }
  ScopedTransferServices(const ScopedTransferServices&) = delete;
  ScopedTransferServices& operator=(const ScopedTransferServices&) = delete;

 private:
  CTransferServices* before_;
};

// The clipboard's text, empty when it holds none.
inline std::string ClipboardText() {
  char* text = nullptr;
  uint32_t size = 0;
  ClipboardGetString(&text, &size);
  if (text == nullptr) return std::string();
  const std::string copied(text);
  XtFree(text);
  return copied;
}

// Standing in for the calendar import and export (the selection's text is
// what the tests look at): an entry is written as its title between the
// calendar's lines, a task as its title between the task's; text with both
// calendar lines counts as calendar text. Nothing is imported.
class TitleTransferStandIn : public CTransferServices {
 public:
  bool ExportEntry(KDR_Event* entry, KDR_OutStream& out) override {
    return Write(out, std::string("BEGIN:VCALENDAR\r\nSUMMARY:") +
                          static_cast<const VELAPI_Event&>(*entry).title + "\r\nEND:VCALENDAR\r\n");
  }
  bool ExportTask(KDR_Task* task, KDR_OutStream& out) override {
    return Write(out, std::string("BEGIN:VTODO\n") + static_cast<const VELAPI_Task&>(*task).title +
                          "\nEND:VTODO\n");
  }
  bool ExportCard(const VELAPI_AddressBookEntry&, KDR_OutStream&) override { return false; }
  bool IsVCalendarData(const char* bytes, uint32_t length, bool) override {
    const std::string text(bytes, length);
    return text.find("BEGIN:VCALENDAR") != std::string::npos &&
           text.find("END:VCALENDAR") != std::string::npos;
  }
  bool IsVCardData(const char*, uint32_t, bool) override { return false; }
  void ImportVCalendar(Widget, KDR_InStream&, KDR_OwnersMap&, int, int, int, uint32_t,
                       uint32_t) override {}
  void ImportVCard(const VELAPI_xAddressBookId&, const char*) override {}

 private:
  static bool Write(KDR_OutStream& out, const std::string& text) {
    out.Write(text.data(), static_cast<uint32_t>(text.size()));
    return true;
  }
};

#endif
