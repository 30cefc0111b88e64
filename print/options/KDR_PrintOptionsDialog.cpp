/*
 * The dialog is itself the layout record being edited: Load fills it from the profile, LoadPage
 * shows it on the pages, and SavePage brings their values back. Only then can the record be
 * compared or written, so the methods that judge or save edits store all pages first. A second
 * record, the baseline, is copied after each load and save, and edits are whatever differs from
 * it. Operations that end on another layout go through SelectLayout, which loads the record,
 * refreshes the pages and renews the baseline.
 */
#include "print/options/KDR_PrintOptionsDialog.h"

#include <cstdio>
#include <cstring>

#include "foundation/KDR_AppServices.h"

KDR_PrintOptionsDialog::KDR_PrintOptionsDialog() {
  baseline.SetDefaults(kLayoutPortrait);
  // The base destructor makes the layout the one in use when this is 1, so zero keeps a cancelled
  // dialog without effect.
  keepAsCurrent = 0;
}

KDR_PrintOptionsDialog::~KDR_PrintOptionsDialog() = default;

void KDR_PrintOptionsDialog::SetPage(Page which, KDR_POPageBase* page) {
  m_pages[which] = page;
  if (page != nullptr) page->InitializePage(this);
}

void KDR_PrintOptionsDialog::LoadCurrent() { KDR_PrintingOptions::LoadCurrent(); }

void KDR_PrintOptionsDialog::Initialize() {
  // This sets only layoutId; the other fields still belong to the earlier layout until
  // SelectLayout loads them.
  ReadCurrentLayout();
  int32_t remembered = layoutId;
  FillLayoutMenu();
  SelectLayout(remembered);
}

void KDR_PrintOptionsDialog::SelectLayout(int32_t id) {
  KDR_PrintSetupDialog::SelectLayout(id);
  LoadAllPages();
  // Only the options part of the dialog is copied, and it must follow the load, or the fresh
  // values would count as edits.
  baseline = *this;
  EnableUserLayoutButtons(IsUserLayout(layoutId));
}

void KDR_PrintOptionsDialog::LoadAllPages() {
  for (KDR_POPageBase* page : m_pages)
    if (page != nullptr) page->LoadPage();
}

// Pages before the refusing one have already written their values into the record by then.
bool KDR_PrintOptionsDialog::SaveAllPages() {
  for (KDR_POPageBase* page : m_pages)
    if (page != nullptr && page->SavePage() == 0) return false;
  return true;
}

void KDR_PrintOptionsDialog::EnterPage(KDR_POPageBase* page) {
  if (page != nullptr) page->LoadPage();
}

bool KDR_PrintOptionsDialog::LeavePage(KDR_POPageBase* page) {
  return page == nullptr || page->SavePage() != 0;
}

bool KDR_PrintOptionsDialog::HasChanges() const {
  // IsDifferent leaves the keep-formatting switch out, so it is compared here separately.
  return IsDifferent(baseline) || listKeepFormatting != baseline.listKeepFormatting;
}

void KDR_PrintOptionsDialog::ChangeLayout() {
  uint16_t index = 0;
  // The menu already stands on the new entry while layoutId still names the shown layout. Starting
  // from layoutId reloads the same layout when nothing is selected.
  unsigned int picked = static_cast<unsigned int>(layoutId);
  if (layoutMenu != nullptr && layoutMenu->GetSelectedIndex(index))
    layoutMenu->GetValue(index, picked);
  if (!SaveAllPages()) {
    if (layoutMenu != nullptr) layoutMenu->SelectValue(static_cast<unsigned int>(layoutId));
    return;
  }
  if (HasChanges()) {
    int answer = AskSaveChanges(KDR_String(layoutName));
    if (answer == 2) {
      if (layoutMenu != nullptr) layoutMenu->SelectValue(static_cast<unsigned int>(layoutId));
      return;
    }
    if (answer == 0 && !SaveLayout()) return;
  }
  // After No the edits are dropped here, because loading the picked layout overwrites the record.
  SelectLayout(static_cast<int32_t>(picked));
}

bool KDR_PrintOptionsDialog::SaveLayout() {
  KDR_BusyScope busy;
  if (!SaveAllPages()) return false;
  Save(layoutId);
  if (layoutId == Current().layoutId) StoreAsCurrent();
  baseline = *this;
  return true;
}

bool KDR_PrintOptionsDialog::Accept() {
  if (!SaveLayout()) return false;
  WriteCurrentLayout();
  return true;
}

void KDR_PrintOptionsDialog::ResetLayout() {
  // Nothing is written and the baseline stays, so the reset values count as edits until they are
  // saved.
  SetDefaults(layoutId);
  LoadAllPages();
}

bool KDR_PrintOptionsDialog::ListHoldsName(const KDR_String& name) {
  if (layoutMenu == nullptr) return false;
  for (uint16_t i = 0; i < layoutMenu->GetItemCount(); ++i) {
    KDR_String text;
    layoutMenu->GetItemText(i, text);
    if (std::strcmp(text.GetBuffer(), name.GetBuffer()) == 0) return true;
  }
  return false;
}

int32_t KDR_PrintOptionsDialog::FirstFreeLayoutNumber() {
  for (int32_t n = 1; n <= kMaxUserLayout; ++n) {
    char name[kNameSize];
    ReadLayoutName(n, name, sizeof name);
    if (name[0] == '\0') return n;
  }
  return kMaxUserLayout + 1;
}

void KDR_PrintOptionsDialog::NewLayout() {
  KDR_BusyScope busy;
  if (!SaveAllPages()) return;
  KDR_String name;
  if (!AskNewLayoutName(name)) return;
  if (ListHoldsName(name)) {
    ShowLayoutExists(name);
    return;
  }
  int32_t shown = layoutId;
  // The edits go into this copy under the new name; the section of the layout shown so far stays
  // as last saved.
  KDR_PrintingOptions fresh = *this;
  std::snprintf(fresh.layoutName, sizeof fresh.layoutName, "%s", name.GetBuffer());
  int32_t number = 0;
  if (fresh.SaveAsNew(&number) != 0) {
    // Every user number is taken; nothing was written.
    ShowTooManyLayouts();
    SelectLayout(shown);
    return;
  }
  // The entry must be in the menu before SelectLayout looks the number up, or the portrait layout
  // would be shown instead.
  if (layoutMenu != nullptr)
    layoutMenu->Add(KDR_String(fresh.layoutName), static_cast<unsigned int>(number));
  SelectLayout(number);
}

void KDR_PrintOptionsDialog::RenameLayout() {
  if (!IsUserLayout(layoutId)) return;
  KDR_String name(layoutName);
  if (!AskRenameLayoutName(name)) return;
  if (ListHoldsName(name)) {
    ShowLayoutExists(name);
    return;
  }
  // Only the stored name changes: the section keeps what was saved, and
  // the edits shown stay in the dialog until they are saved.
  KDR_PrintingOptions stored;
  stored.Load(layoutId);
  std::snprintf(stored.layoutName, sizeof stored.layoutName, "%s", name.GetBuffer());
  stored.Save(layoutId);
  std::memcpy(layoutName, stored.layoutName, sizeof layoutName);
  std::memcpy(baseline.layoutName, stored.layoutName, sizeof baseline.layoutName);
  if (layoutMenu != nullptr) {
    uint16_t index = 0;
    if (layoutMenu->FindValue(static_cast<unsigned int>(layoutId), index))
      layoutMenu->DeleteItem(index);
    layoutMenu->Add(KDR_String(layoutName), static_cast<unsigned int>(layoutId));
    layoutMenu->SelectValue(static_cast<unsigned int>(layoutId));
  }
}

void KDR_PrintOptionsDialog::RemoveLayout() {
  if (!IsUserLayout(layoutId)) return;
  if (!ConfirmDelete(KDR_String(layoutName))) return;
  KDR_BusyScope busy;
  int32_t deleted = layoutId;
  // User numbers must stay without a gap, because the menu stops at the first empty name. With
  // layouts 1 to 4 and 2 deleted, 4 is kept in spare, sections 4 and 2 are emptied, and SaveAsNew
  // finds 2 as the first free number. Deleting 4 itself moves nothing.
  int32_t last = FirstFreeLayoutNumber() - 1;
  bool moveLast = last >= 1 && last != deleted;
  KDR_PrintingOptions spare;
  if (moveLast) {
    spare.Load(last);
    DeleteLayout(last);
  }
  DeleteLayout(deleted);
  if (moveLast) spare.SaveAsNew();
  // The layout shown next is the one remembered: a number that another
  // layout has moved into must not be picked up by the print dialog.
  layoutId = kLayoutPortrait;
  WriteCurrentLayout();
  FillLayoutMenu();
  SelectLayout(kLayoutPortrait);
}
