// KDR_ExportVCalendar: the vCalendar export. While the driver walks an
// agenda each occurrence and task at full access goes into a parse tree
// through the data layer; the close writes the tree as one vCalendar 1.0
// text ("BEGIN:VCALENDAR", PRODID, VERSION, the VEVENTs in start order,
// then the VTODOs). An output with nothing at full access gives no file.
// Entries that fail to convert are left out of the file and kept for the
// report that ends the run.
#ifndef QV_EXCHANGE_KDR_EXPORTVCALENDAR_H
#define QV_EXCHANGE_KDR_EXPORTVCALENDAR_H

#include "exchange/KDR_ExportASCII.h"

struct ParseTreeHandle;

enum : uint32_t { kVCalPutFailed = 95755 };

class KDR_ExportVCalendar : public KDR_ExportASCII {
 public:
  explicit KDR_ExportVCalendar(KDR_Database* database);
  KDR_ExportVCalendar(KDR_Database* database, KDR_OutStream& out);
  ~KDR_ExportVCalendar() override;

  // The writer's byte callback: the stream pointer is the driver.
  static uint32_t PutLineCallback(void* stream, int byte);

 protected:
  uint32_t OpenForItem(const VELAPI_xItemId& item) override;
  uint32_t OpenOutput() override;
  uint32_t CloseOutput() override;
  void DiscardOutput() override;
  void GetTasks(const VELAPI_xItemId& item, uint16_t startDay, uint16_t endDay,
                std::vector<KDR_Task*>& tasks) override;
  bool WriteEvent(const VELAPI_xItemId& item, KDR_Event& event) override;
  bool WriteTask(const VELAPI_xItemId& item, KDR_Task& task) override;
  virtual bool PutChar(int byte);
  virtual const char* GetProductName() const = 0;

 private:
  void FreeTree();

  ParseTreeHandle* m_tree = nullptr;
  char m_version[8] = "1.0";
};

#endif
