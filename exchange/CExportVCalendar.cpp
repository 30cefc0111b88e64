#include "exchange/CExportVCalendar.h"

#include <string>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Stream.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_writer.h"

namespace {

const char kModule[] = "CExportVCalendar";
const char kVersion[] = "1.0";

uint32_t PutByte(void* stream, int byte) {
  static_cast<std::string*>(stream)->push_back(static_cast<char>(byte));
  return 0;
}

// Frees the tree however the conversion ends.
struct TreeHolder {
  ParseTreeHandle* tree = nullptr;
  ~TreeHolder() {
    if (tree != nullptr) DestroyParseTree(&tree);
  }
};

void ReportThrown(int kind) {
  if (kind == KDR_EXCEPT_SERVICE)
    ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  else
    ReportInternalError(kModule, 20);
}

}  // namespace

CExportVCalendar::CExportVCalendar(KDR_Database* database, KDR_OutStream& out)
    : m_database(database), m_out(out) {}

CExportVCalendar::~CExportVCalendar() { m_out.Sync(); }

// The whole object is made in memory first, so a failure writes nothing.
bool CExportVCalendar::Write(ParseTreeHandle* tree) {
  std::string text;
  uint32_t code = vCal_ParseTreeToStreamPutEx(tree, &text, PutByte, kVersion,
                                              VCAL_PRODUCT_NAME, nullptr);
  if (code != 0) {
    ReportError(kModule, 10, code);
    return false;
  }
  uint32_t size = static_cast<uint32_t>(text.size());
  if (m_out.Write(text.data(), size) != size) {
    ReportInternalError(kModule, 30);
    return false;
  }
  return size != 0;
}

bool CExportVCalendar::ExportEntry(KDR_Event* entry) {
  if (entry == nullptr || m_database == nullptr) return false;
  TreeHolder h;
  try {
    m_database->InstanceToParseTree(&h.tree, 0, entry->GetEvent(), entry->GetInstance(),
                                    kVersion);
  } catch (int kind) {
    ReportThrown(kind);
    return false;
  }
  return Write(h.tree);
}

bool CExportVCalendar::ExportTask(KDR_Task* task) {
  if (task == nullptr || m_database == nullptr) return false;
  TreeHolder h;
  try {
    VELAPI_Task record;
    task->GetTask(record);
    m_database->TaskToParseTree(&h.tree, 0, record, kVersion);
  } catch (int kind) {
    ReportThrown(kind);
    return false;
  }
  return Write(h.tree);
}
