#include "exchange/KDR_ImportBase.h"

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

KDR_ImportBase::~KDR_ImportBase() = default;

namespace {

// A thrown failure as a code, reported where it was raised.
uint32_t ReportThrown(int kind, const char* module, int label) {
  if (kind == KDR_EXCEPT_SERVICE) {
    uint32_t code = KDR_Except::s_code;
    if (code != kImportCancelled) ReportError(KDR_Except::s_file, KDR_Except::s_line, code);
    return code != 0 ? code : static_cast<uint32_t>(kind);
  }
  ReportInternalError(module, label);
  return static_cast<uint32_t>(kind);
}

}  // namespace

uint32_t KDR_ImportBase::Run() {
  KDR_BusyScope busy;
  uint32_t (KDR_ImportBase::*steps[])() = {&KDR_ImportBase::Open, &KDR_ImportBase::Read,
                                           &KDR_ImportBase::Store, &KDR_ImportBase::Finish};
  uint32_t code = 0;
  for (int i = 0; i < 4 && code == 0; ++i) {
    int label = (i + 1) * 10;
    try {
      code = (this->*steps[i])();
      if (code != 0 && code != kImportCancelled) ReportError(GetModule(), label, code);
    } catch (int kind) {
      code = ReportThrown(kind, GetModule(), label);
    }
  }
  try {
    Close();
  } catch (int kind) {
    ReportThrown(kind, GetModule(), 50);
  }
  return code;
}
