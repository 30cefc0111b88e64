// The Motif data object's progress popup for the store's long operations.
#include <new>

#include "ui/CDatabase.h"
#include "ui/CProgressPopup.h"
#include "ui/CWindowCore.h"

namespace {
constexpr uint16_t kMsgConversion = 4824;  // "Conversion in Progress"

enum : uint32_t { kPhaseStart = 1, kPhaseEnd = 2, kPhaseStep = 3 };

// The popup being shown; one for the whole process.
CProgressPopup* g_popup = nullptr;

void DropPopup() {
  if (g_popup == nullptr) return;
  CProgressPopup* popup = g_popup;
  g_popup = nullptr;
  popup->Hide();
  delete popup;
}
}  // namespace

uint16_t CDatabase::ProgressPercent(uint32_t total, uint32_t done) {
  uint64_t percent = static_cast<uint64_t>(done) * 100u / total;
  return static_cast<uint16_t>(percent > 100u ? 100u : percent);
}

int CDatabase::StoreProgress(uint32_t, uint32_t phase, uint32_t total, uint32_t done) {
  switch (phase) {
    case kPhaseStart:
      // A start before the last popup was hidden replaces that popup.
      DropPopup();
      g_popup = new (std::nothrow)
          CProgressPopup("Attachment Progress", CWindowCore::GetActiveShell(), kMsgConversion);
      if (g_popup != nullptr) g_popup->Show();
      break;
    case kPhaseStep:
      if (g_popup != nullptr && total != 0) g_popup->SetPercent(ProgressPercent(total, done));
      break;
    case kPhaseEnd:
      if (g_popup != nullptr) g_popup->SetPercent(100);
      break;
    default:
      break;
  }
  return 0;
}

KDR_StoreProgress CDatabase::GetProgressCallback() { return StoreProgress; }

void CDatabase::HideProgress() { DropPopup(); }

CProgressPopup* CDatabase::GetProgressPopup() { return g_popup; }
