// KDR_vCalImportDlg: the logic of the vCalendar import preview. The user
// goes through the pending entries of an import (events first, then
// to-dos) one at a time, wrapping around, and adds or rejects each; Done
// (or the last decision) writes the decisions into the importer's
// selection, entries left undecided rejected; Cancel writes nothing.
#ifndef QV_EXCHANGE_KDR_VCALIMPORTDLG_H
#define QV_EXCHANGE_KDR_VCALIMPORTDLG_H

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/KDR_ImportVCalendar.h"

// The texts of the entry in hand; an empty label hides its row.
struct KDR_PreviewTexts {
  KDR_String status, title;
  KDR_String startDateLabel, startDate, startTimeLabel, startTime;
  KDR_String endDateLabel, endDate, endTimeLabel, endTime;
  KDR_String locationLabel, location, importanceLabel, importance;
  KDR_String accessLabel, access;
};

class KDR_vCalImportDlg {
 public:
  KDR_vCalImportDlg();
  virtual ~KDR_vCalImportDlg();
  KDR_vCalImportDlg(const KDR_vCalImportDlg&) = delete;
  KDR_vCalImportDlg& operator=(const KDR_vCalImportDlg&) = delete;

  virtual const char* GetLineSeparator() = 0;
  virtual void ShowEntry() = 0;
  // Ends the dialog with result 2.
  virtual void Finish() = 0;
  virtual void ShowInfo(const KDR_String& occurrences, const KDR_String& comments) = 0;

  void Init(KDR_ImportVCalendar* importer);
  void ShowNext();
  void ShowPrevious();
  void Add();
  void Reject();
  void AddAll();
  void View();
  void ApplyDecisions();

  const KDR_PreviewTexts& GetTexts() const { return m_texts; }
  uint32_t GetPendingCount() const { return m_pending; }
  uint32_t GetPosition() const { return m_position; }
  // The icon of the entry in hand's kind (1080 to 1084).
  uint16_t GetIconId() const { return m_iconId; }

  // The value forms, open for the tests.
  static KDR_String AccessText(uint32_t cls, bool todo, bool present);
  static KDR_String TaskPriorityText(uint32_t priority, bool present);

 private:
  struct Element {
    bool todo;
    uint32_t index;
    bool add;
    bool pending;
  };
  void Decide(bool add);
  void Move(int step);
  void Load();
  void FillTexts();
  KDR_String FormatOccurrence(uint32_t start, uint32_t duration);
  KDR_String FormatTaskDates();

  KDR_ImportVCalendar* m_importer = nullptr;
  std::vector<Element> m_entries;
  KDR_PreviewTexts m_texts;
  PropertyParam m_record;
  bool m_loaded = false;
  size_t m_current = 0;
  uint32_t m_pending = 0;
  uint32_t m_position = 0;
  uint16_t m_iconId = 0;
};

#endif
