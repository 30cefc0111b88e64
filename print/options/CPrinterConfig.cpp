/*
 * Keeps printer configurations in sections of the printing profile, and one shared copy of the
 * configuration in use. The first LoadCurrent reads the stored id and its section and fills the
 * shared copy; later calls copy from it, until ResetCurrent forces a new read. Built-in
 * configurations have fixed ids that also serve as message ids, and user configurations are
 * numbered from 1. The popup works on its own object, loaded when it is created and stored as
 * current when it is destroyed.
 */
#include "print/options/CPrinterConfig.h"

#include <cstdio>
#include <cstring>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_String.h"
#include "print/options/KDR_PrintingOptions.h"

namespace {
const char kModule[] = "CPrinterConfig";
const char* const kKeys[] = {"UPR_PRINTER_NAME", "UPR_COMMAND", "UPR_PAPER_ID", "UPR_DEST"};
bool g_loaded = false;

void CopyCut(char* dest, size_t size, const char* src) {
  // A null source gives an empty string, and a long one is cut so that the terminating zero fits.
  std::snprintf(dest, size, "%s", src != nullptr ? src : "");
}
}  // namespace

CPrinterConfig::CPrinterConfig() : configId(kConfigDefaultLetter) {
  printerName[0] = '\0';
  SetDefaults(kConfigDefaultLetter);
}

CPrinterConfig& CPrinterConfig::Current() {
  static CPrinterConfig current;
  return current;
}

void CPrinterConfig::ResetCurrent() {
  Current() = CPrinterConfig();
  g_loaded = false;
}

void CPrinterConfig::LoadCurrent() {
  // The defaults stand for whatever the profile does not supply.
  SetDefaults(kConfigDefaultLetter);
  if (!g_loaded) {
    ReadCurrentId();
    Load(configId);
    StoreAsCurrent();
    g_loaded = true;
  } else {
    CopyFromCurrent();
  }
}

void CPrinterConfig::CopyFromCurrent() {
  if (this != &Current()) *this = Current();
}

void CPrinterConfig::StoreAsCurrent() {
  CPrinterConfig& current = Current();
  if (this == &current) return;
  current.configId = configId;
  std::memcpy(current.printerName, printerName, sizeof printerName);
  std::memcpy(current.command, command, sizeof command);
  current.paperId = paperId;
  current.destination = destination;
}

void CPrinterConfig::SetDefaults(uint16_t id) {
  // A user configuration has no built-in name, so the present one is saved around the nested call,
  // which would replace it. configId is left alone on every path.
  if (IsUserConfig(id)) {
    char name[kTextSize];
    std::memcpy(name, printerName, sizeof name);
    name[kTextSize - 1] = '\0';
    SetDefaults(kConfigDefaultLetter);
    std::memcpy(printerName, name, sizeof name);
    return;
  }
  if (id < kConfigDefaultLetter || id > kConfigFileA4) {
    ReportInternalError(kModule, 100);
    id = kConfigDefaultLetter;
  }
  KDR_String text;
  text.LoadString(id);
  SetPrinterName(text.GetBuffer());
  // The file configurations have no command and destination 1; the others print through lp with
  // destination 0.
  bool file = id == kConfigFileLetter || id == kConfigFileA4;
  CopyCut(command, sizeof command, file ? "" : "lp");
  paperId = (id == kConfigDefaultA4 || id == kConfigFileA4) ? kPaperA4 : kPaperLetter;
  destination = file ? 1 : 0;
}

void CPrinterConfig::SetCommand(const char* text) { CopyCut(command, sizeof command, text); }

void CPrinterConfig::SetPrinterName(const char* text) {
  CopyCut(printerName, sizeof printerName, text);
}

void CPrinterConfig::ReadCurrentId() {
  configId = kConfigDefaultLetter;
  KDR_Profile* p = KDR_PrintingOptions::GetProfile();
  if (p == nullptr) return;
  // The profile object works on one selected section at a time, so each method here selects its
  // own before reading or writing.
  p->SetSection("CONFIG");
  configId = p->GetUShort("PR_CONFIG", kConfigDefaultLetter);
}

void CPrinterConfig::WriteCurrentId() const {
  KDR_Profile* p = KDR_PrintingOptions::GetProfile();
  if (p == nullptr) return;
  p->SetSection("CONFIG");
  p->SetUShort("PR_CONFIG", configId);
}

int CPrinterConfig::GetSectionName(uint16_t id, char* buffer) {
  int number = id;
  if (id >= kConfigDefaultLetter && id <= kConfigFileA4) {
    // Built-in ids become numbers from 100 and user numbers stay as they are: the first built-in
    // id gives UPR100, user configuration 3 gives UPR3. At most 9 bytes are written, terminator
    // included, so the callers' 16 are enough.
    number = 100 + (id - kConfigDefaultLetter);
  } else if (!IsUserConfig(id)) {
    ReportInternalError(kModule, 300);
    number = kConfigDefaultLetter;
  }
  std::sprintf(buffer, "%s%d", "UPR", number);
  return number;
}

void CPrinterConfig::ReadPrinterName(uint16_t id, char* buffer, uint32_t size) {
  // Emptied first, so that without a profile the caller reads an empty name instead of leftover
  // bytes.
  if (size > 0) buffer[0] = '\0';
  KDR_Profile* p = KDR_PrintingOptions::GetProfile();
  if (p == nullptr || size == 0) return;
  char section[16];
  GetSectionName(id, section);
  p->SetSection(section);
  p->ReadString("UPR_PRINTER_NAME", buffer, size, "");
}

void CPrinterConfig::Load(uint16_t id) {
  // The fields set here are the fallback for each key read below, so a section with only some keys
  // still gives a complete configuration.
  SetDefaults(id);
  KDR_Profile* p = KDR_PrintingOptions::GetProfile();
  if (p == nullptr) return;
  char section[16];
  GetSectionName(id, section);
  p->SetSection(section);
  char buffer[kTextSize];
  p->ReadString("UPR_PRINTER_NAME", buffer, sizeof buffer, printerName);
  SetPrinterName(buffer);
  p->ReadString("UPR_COMMAND", buffer, sizeof buffer, command);
  SetCommand(buffer);
  paperId = p->GetUShort("UPR_PAPER_ID", paperId);
  destination = p->GetUShort("UPR_DEST", static_cast<uint16_t>(destination));
}

void CPrinterConfig::Save(uint16_t id) const {
  KDR_Profile* p = KDR_PrintingOptions::GetProfile();
  if (p == nullptr) return;
  char section[16];
  GetSectionName(id, section);
  p->SetSection(section);
  p->WriteString("UPR_PRINTER_NAME", printerName);
  p->WriteString("UPR_COMMAND", command);
  p->SetUShort("UPR_PAPER_ID", paperId);
  p->SetUShort("UPR_DEST", static_cast<uint16_t>(destination));
}

uint16_t CPrinterConfig::FirstFreeNumber() {
  for (uint16_t n = 1; n <= kMaxUserConfig; ++n) {
    char name[kTextSize];
    ReadPrinterName(n, name, sizeof name);
    // An empty name marks a number as unused. If all are taken, the result is one past the limit,
    // which SaveAsNew turns into its failure code 1.
    if (name[0] == '\0') return n;
  }
  return kMaxUserConfig + 1;
}

int CPrinterConfig::SaveAsNew(uint16_t* newId) const {
  uint16_t n = FirstFreeNumber();
  if (!IsUserConfig(n)) return 1;
  Save(n);
  if (newId != nullptr) *newId = n;
  return 0;
}

void CPrinterConfig::Delete(uint16_t id) {
  KDR_Profile* p = KDR_PrintingOptions::GetProfile();
  if (p != nullptr) {
    char section[16];
    GetSectionName(id, section);
    // The profile keeps what it read in its cache: the keys are emptied
    // first so that a later read of this section finds nothing.
    p->SetSection(section);
    for (const char* key : kKeys) p->WriteString(key, "");
    p->DeleteSection(section);
  }
  // The shared configuration must not go on naming a section that has just been deleted, so it
  // falls back to the default.
  CPrinterConfig& current = Current();
  if (current.configId == id) {
    current.configId = kConfigDefaultLetter;
    current.SetDefaults(kConfigDefaultLetter);
  }
}

bool CPrinterConfig::IsDifferent(const CPrinterConfig& other) const {
  // Name and id do not count: two configurations with the same command, paper and destination are
  // equal whatever they are called.
  return std::strncmp(command, other.command, kTextSize) != 0 || paperId != other.paperId ||
         destination != other.destination;
}

int CPrinterConfig::GetPaperIndex(uint16_t paperNameId) {
  if (paperNameId < kPaperFirst || paperNameId > kPaperLast) {
    ReportInternalError(kModule, 400);
    SetDefaults(kConfigDefaultLetter);
    return 0;
  }
  // The index starts at 1: kPaperFirst gives 1 and kPaperFirst + 2 gives 3. That leaves 0 for an
  // id out of range, which also resets this object to the defaults.
  return paperNameId - (kPaperFirst - 1);
}

CPrinterConfigPopup::CPrinterConfigPopup() { LoadCurrent(); }

CPrinterConfigPopup::~CPrinterConfigPopup() {
  // Stores the shared copy and the id only; the settings reach their profile section through Save.
  StoreAsCurrent();
  WriteCurrentId();
}

void CPrinterConfigPopup::FillMenu() {
  if (configMenu == nullptr) return;
  configMenu->DeleteAllItems();
  // Each item carries its configuration id as value, by which SelectConfig finds it again.
  for (uint16_t id = kConfigDefaultLetter; id <= kConfigFileA4; ++id) configMenu->AddMessage(id);
  for (uint16_t n = 1; n <= kMaxUserConfig; ++n) {
    char name[255];
    ReadPrinterName(n, name, sizeof name);
    if (name[0] == '\0') break;
    configMenu->Add(KDR_String(name), n);
    uint16_t index = 0;
    if (!configMenu->FindValue(n, index)) ReportInternalError("CPrinterConfigPopup", 200);
  }
}

void CPrinterConfigPopup::SelectConfig(uint16_t id) {
  uint16_t index = 0;
  if (configMenu != nullptr && configMenu->FindValue(id, index)) {
    configMenu->SelectIndex(index);
    configId = id;
  } else {
    // A user number may be missing from the menu without a report; a missing built-in id is an
    // internal error. Either way the default is selected and written to the profile at once.
    if (!IsUserConfig(id)) ReportInternalError("CPrinterConfigPopup", 100);
    if (configMenu != nullptr) configMenu->SelectValue(kConfigDefaultLetter);
    configId = kConfigDefaultLetter;
    WriteCurrentId();
  }
  // Loaded last, when configId is settled, so that the settings belong to the configuration really
  // chosen and not to the one asked for.
  Load(configId);
}
