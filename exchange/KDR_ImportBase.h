// KDR_ImportBase: the import sequence shared by the vCalendar and vCard
// imports: open, read, store, finish, close, run under a busy cursor.
//
// Run answers 0, or the code of the step that failed; that failure has
// been reported to the user (ReportError with the import's module and the
// step's location: 10 open, 20 read, 30 store, 40 finish). A service
// failure thrown by the data layer is reported at its own site. Code
// 0x19A04 (the user cancelled) is never reported. Close always runs.
#ifndef QV_EXCHANGE_KDR_IMPORTBASE_H
#define QV_EXCHANGE_KDR_IMPORTBASE_H

#include <cstdint>

enum : uint32_t { kImportCancelled = 0x19A04 };

class KDR_ImportBase {
 public:
  virtual ~KDR_ImportBase();
  uint32_t Run();

 protected:
  KDR_ImportBase() = default;
  virtual uint32_t Open() { return 0; }
  virtual uint32_t Read() = 0;
  virtual uint32_t Store() = 0;
  virtual uint32_t Finish() { return 0; }
  virtual void Close() {}
  // The module named in the reports.
  virtual const char* GetModule() const = 0;
};

#endif
