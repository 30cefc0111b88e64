// CPrinterConfig: where printed output goes and on which paper: the name
// shown in the menus, the printer command that receives the PostScript
// file, the paper (as the message id of its name) and the destination
// (0 the printer command, 1 a file). Four configurations are built in
// (4170-4173, sections UPR100-UPR103); the user's are numbered 1-99 in the
// sections UPR1-UPR99, and a list of them ends at the first missing name.
// "CONFIG"/"PR_CONFIG" remembers the configuration last used; one
// process-wide record holds the configuration in use.
//
// CPrinterConfigPopup adds the menu of configurations that the print and
// setup dialogs show; its destructor makes its configuration the one in
// use and remembers its id.
//
// Reports (internal errors): "CPrinterConfig" 100 an id neither built in
// nor a user's (defaults of 4170), 300 an id without a section (UPR4170),
// 400 a paper id outside the table (defaults of 4170, index 0);
// "CPrinterConfigPopup" 100 a remembered id that is not offered and not a
// user's, 200 a user configuration the menu does not hold after adding it.
#ifndef QV_PRINT_OPTIONS_CPRINTERCONFIG_H
#define QV_PRINT_OPTIONS_CPRINTERCONFIG_H

#include <cstdint>

#include "controls/core/KDR_TPopupMenu.h"

enum : uint16_t {
  kConfigDefaultLetter = 4170,
  kConfigDefaultA4 = 4171,
  kConfigFileLetter = 4172,
  kConfigFileA4 = 4173,
  kPaperFirst = 4230,
  kPaperA4 = 4233,
  kPaperLetter = 4244,
  kPaperLast = 4266,
};

class CPrinterConfig {
 public:
  enum { kTextSize = 128, kMaxUserConfig = 99 };

  CPrinterConfig();

  void LoadCurrent();
  void CopyFromCurrent();
  void StoreAsCurrent();
  static bool IsUserConfig(uint16_t id) { return id <= kMaxUserConfig; }
  void SetDefaults(uint16_t id);
  void ReadCurrentId();
  void WriteCurrentId() const;
  static void ReadPrinterName(uint16_t id, char* buffer, uint32_t size);
  // The defaults of the id, then its section over them; configId stays.
  void Load(uint16_t id);
  void Save(uint16_t id) const;
  // Saves under the first free user number: 0 and the number, or 1 when
  // 1-99 are all taken (nothing is written then).
  int SaveAsNew(uint16_t* newId = nullptr) const;
  // The first user number without a name; 100 when all are taken.
  static uint16_t FirstFreeNumber();
  // Removes the section; the configuration in use falls back to 4170
  // when it was this one.
  static void Delete(uint16_t id);
  bool IsDifferent(const CPrinterConfig& other) const;
  static int GetSectionName(uint16_t id, char* buffer);
  int GetPaperIndex(uint16_t paperNameId);
  // Sets the command, cut to 127 characters.
  void SetCommand(const char* text);
  void SetPrinterName(const char* text);

  static CPrinterConfig& Current();
  static void ResetCurrent();

  uint16_t configId;
  char printerName[kTextSize];
  char command[kTextSize];
  uint16_t paperId;
  uint32_t destination;
};

class CPrinterConfigPopup : public CPrinterConfig {
 public:
  CPrinterConfigPopup();
  virtual ~CPrinterConfigPopup();
  CPrinterConfigPopup(const CPrinterConfigPopup&) = delete;
  CPrinterConfigPopup& operator=(const CPrinterConfigPopup&) = delete;

  void FillMenu();
  void SelectConfig(uint16_t id);

  KDR_TPopupMenu<unsigned int>* configMenu = nullptr;
};

#endif
