/*
 * Keeps the chosen layout in step with its menu, checks an agenda request before printing, and
 * forms output file names. A setup dialog copies the layout in use when built, loads another on
 * each selection, and may hand its own back when destroyed. The agenda half moves its days to and
 * from the date controls, and Validate reads them back before it judges the request.
 */
#include "print/options/KDR_PrintSetupDialog.h"

#include <cstdio>
#include <string>

#include "controls/core/KDR_DateControl.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"

namespace {
// The order here is the menu order. A built-in id left out, such as 21047, is not found by
// SelectLayout and ends as portrait.
const int32_t kListedLayouts[] = {21040, 21041, 21042, 21043, 21068, 21069, 21070, 21066,
                                  21067, 21044, 21045, 21049, 21050, 21053, 21054, 21055,
                                  21056, 21060, 21058, 21059, 21061, 21063, 21064, 21065};
}  // namespace

// During construction the virtual call reaches the base version, not an override in a derived
// dialog.
KDR_PrintSetupDialog::KDR_PrintSetupDialog() { LoadCurrent(); }

KDR_PrintSetupDialog::~KDR_PrintSetupDialog() {
  if (keepAsCurrent == 1) {
    StoreAsCurrent();
    WriteCurrentLayout();
  }
}

void KDR_PrintSetupDialog::FillLayoutMenu() {
  if (layoutMenu == nullptr) return;
  layoutMenu->DeleteAllItems();
  for (int32_t id : kListedLayouts) layoutMenu->AddMessage(static_cast<uint16_t>(id));
  for (int32_t n = 1; n <= kMaxUserLayout; ++n) {
    char name[255];
    ReadLayoutName(n, name, sizeof name);
    if (name[0] == '\0') break;
    layoutMenu->Add(KDR_String(name), static_cast<unsigned int>(n));
  }
}

void KDR_PrintSetupDialog::SelectLayout(int32_t id) {
  uint16_t index = 0;
  // The sign is tested first because a negative id would turn into a huge unsigned value.
  if (layoutMenu != nullptr && id >= 0 && layoutMenu->FindValue(static_cast<unsigned int>(id), index)) {
    layoutMenu->SelectIndex(index);
    layoutId = id;
  } else {
    if (!IsUserLayout(id)) ReportInternalError("KDR_PrintSetupDialog", 100);
    if (layoutMenu != nullptr) layoutMenu->SelectValue(kLayoutPortrait);
    layoutId = kLayoutPortrait;
    // The fallback is remembered at once, so the next dialog does not start from the missing
    // layout again.
    WriteCurrentLayout();
  }
  Load(layoutId);
}

KDR_AgendaPrintDialog::KDR_AgendaPrintDialog() { Reset(); }

KDR_AgendaPrintDialog::~KDR_AgendaPrintDialog() = default;

void KDR_AgendaPrintDialog::ShowDates() {
  // The controls count minutes: day 500 becomes 720000. ReadDates divides back and drops the time
  // of day, so 720090 is day 500 too.
  if (fromDateControl != nullptr) fromDateControl->SetMinutes(uint32_t{firstDay} * 1440);
  if (toDateControl != nullptr) toDateControl->SetMinutes(uint32_t{lastDay} * 1440);
}

void KDR_AgendaPrintDialog::ReadDates() {
  if (fromDateControl != nullptr)
    firstDay = static_cast<uint16_t>(fromDateControl->GetMinutes() / 1440);
  if (toDateControl != nullptr) lastDay = static_cast<uint16_t>(toDateControl->GetMinutes() / 1440);
}

int KDR_AgendaPrintDialog::Validate() {
  // Item lists and the address book have neither days nor page flags to check.
  if (requestKind != 1 && requestKind != 2) return 1;
  ReadDates();
  if (lastDay < firstDay) {
    ReportBadDateInterval();
    return 0;
  }
  if ((printDaily | printWeekly | printMonthly | printMultiWeek | printDayList |
       printGroupDayList | printGroupDaily | printCalendar) == 0) {
    ReportNoPageSelected();
    return 0;
  }
  return 1;
}

void KDR_MakePrintFileName(const char* name, char* buffer, size_t size) {
  std::string text = name != nullptr ? name : "";
  const char* blank = " \t\r\n";
  size_t first = text.find_first_not_of(blank);
  size_t last = text.find_last_not_of(blank);
  // Trimming matters for tabs and line ends, which the loop below does not drop; "Week plan_2"
  // gives "Weekplan2.ps", and a null or blank name gives ".ps".
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  std::string out;
  for (char c : text) {
    // Names come from other users: no separator may lead the proposed
    // file out of the working folder.
    if (c == ' ' || c == ',' || c == '.' || c == '_' || c == '/') continue;
    out += c;
  }
  out += ".ps";
  std::snprintf(buffer, size, "%s", out.c_str());
}
