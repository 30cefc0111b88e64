// The pages of the general-preferences dialog, as logic: Name, Date and
// Time, Mail Client and Time Zone. Each page keeps its copies of the
// fields it edits, loads them from the dialog's working state (block,
// zone name, permanence flag) and stores them back; reading and writing
// the controls is left to the Motif pages.
#ifndef QV_PREFS_KDR_GPPAGES_H
#define QV_PREFS_KDR_GPPAGES_H

#include <cstdint>

#include "controls/core/KDR_TPopupMenu.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_date.h"
#include "prefs/KDR_GenPrefs.h"

class KDR_Database;
class KDR_Profile;
class KDR_ProfileBase;
class KDR_TimeZones;

class KDR_GPPageBase {
 public:
  KDR_GPPageBase();
  virtual void Load(const KDR_GenPrefs& prefs, const KDR_String& zone, uint32_t permanent) = 0;
  // False keeps the user on the page.
  virtual bool Store(KDR_GenPrefs& prefs, KDR_String& zone, uint32_t& permanent) = 0;
  virtual ~KDR_GPPageBase();
  KDR_GPPageBase(const KDR_GPPageBase&) = delete;
  KDR_GPPageBase& operator=(const KDR_GPPageBase&) = delete;

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
};

class KDR_GPPageName : public KDR_GPPageBase {
 public:
  void Load(const KDR_GenPrefs& prefs, const KDR_String& zone, uint32_t permanent) override;
  bool Store(KDR_GenPrefs& prefs, KDR_String& zone, uint32_t& permanent) override;
  virtual void ReadControls() = 0;
  virtual void WriteControls() = 0;
  virtual void SetNameSample(const KDR_String& text) = 0;
  virtual void SetResourceSample(const KDR_String& text) = 0;

  void UpdateNameSample();
  void UpdateResourceSample();
  // The sample person in the name format with the organisation parts.
  static void BuildNameSample(uint32_t nameFormat, uint32_t orgFormat, uint16_t orgUnits,
                              KDR_String& out);

  uint32_t NameFormat = 0;
  uint16_t OrgUnits = 0;
  uint32_t OrgFormat = 0;
  uint32_t ResFormat = 0;
};

class KDR_GPPageDate : public KDR_GPPageBase {
 public:
  // Sets the sample date (1 October 1997); a failure is a service
  // failure ("KDR_GPPageDate.cpp", 100).
  KDR_GPPageDate();
  void Load(const KDR_GenPrefs& prefs, const KDR_String& zone, uint32_t permanent) override;
  bool Store(KDR_GenPrefs& prefs, KDR_String& zone, uint32_t& permanent) override;
  virtual void ReadControls() = 0;
  virtual void WriteControls() = 0;
  virtual void SetCenturyLabel(const KDR_String& text) = 0;
  virtual void SetShortDateSample(const KDR_String& text) = 0;
  virtual void SetLongDateSample(const KDR_String& text) = 0;
  virtual void SetTimeSample(const KDR_String& text) = 0;
  virtual KDR_TPopupMenu<unsigned int>* GetWeekDayCombo() = 0;
  virtual KDR_TPopupMenu<unsigned int>* GetDayCombo() = 0;
  virtual KDR_TPopupMenu<unsigned int>* GetMonthCombo() = 0;
  virtual KDR_TPopupMenu<unsigned int>* GetYearCombo() = 0;

  // The Century label and two items per combo box from the sample date
  // (the weekday box gets "(none)" first).
  void FillPartCombos();
  void UpdateShortDateSample();
  void UpdateLongDateSample();
  void UpdateTimeSample();

  uint32_t ShortDateOrder = 0;
  KDR_String DateSeperator;
  uint32_t Century = 0;
  uint32_t LongDateOrder = 0;
  uint32_t LongDateWeekDay = 0;
  uint32_t LongDateDay = 0;
  uint32_t LongDateMonth = 0;
  uint32_t LongDateYear = 0;
  uint32_t Use24Hour = 0;
  BK_DATE SampleDate;
};

class KDR_GPPageMail : public KDR_GPPageBase {
 public:
  void Load(const KDR_GenPrefs& prefs, const KDR_String& zone, uint32_t permanent) override;
  bool Store(KDR_GenPrefs& prefs, KDR_String& zone, uint32_t& permanent) override;
  virtual void ReadControls() = 0;
  virtual void WriteControls() = 0;

  uint32_t StartMail = 0;
  KDR_String MailAppPath;
};

// The region list of the time-zone page: sorted rows of a text and a
// zone index.
class KDR_RegionList {
 public:
  virtual ~KDR_RegionList();
  virtual void DeleteAllRows() = 0;
  virtual void AddRow(const KDR_String& text, uint32_t zoneIndex) = 0;
  virtual uint32_t GetRowCount() = 0;
  virtual void GetRowText(uint32_t row, KDR_String& text) = 0;
  virtual uint32_t GetRowData(uint32_t row) = 0;
  // False when no row is selected.
  virtual bool GetSelectedRow(uint32_t& row) = 0;
  virtual void SelectRow(uint32_t row) = 0;
};

class KDR_GPPageZone : public KDR_GPPageBase {
 public:
  KDR_GPPageZone();
  void Load(const KDR_GenPrefs& prefs, const KDR_String& zone, uint32_t permanent) override;
  bool Store(KDR_GenPrefs& prefs, KDR_String& zone, uint32_t& permanent) override;
  virtual void ReadControls() = 0;
  virtual void WriteControls() = 0;
  virtual KDR_TPopupMenu<unsigned int>* GetZoneCombo() = 0;
  virtual KDR_RegionList* GetRegionList() = 0;
  virtual bool ConfirmPermanentChange() = 0;

  // Called by the Motif page once its combo box exists: fills it, reads
  // the host zone and finds the saved zone's position.
  void FillZoneCombo();
  void UpdateZoneDetails(bool resetRegion);
  void OnZoneChanged();
  void OnRegionSelected();
  void RevertToHostZone();
  void RestoreSavedZone();
  void LoadRegions();
  static void AddRegions(KDR_RegionList* list, const KDR_String& text, uint32_t zoneIndex);
  // The zone's "country" text (first comma of "YST9YDT" made a blank).
  void ReadZoneKey(const KDR_String& zone, const char* key, KDR_String& out);
  // What the controls show, for the Motif page's WriteControls.
  bool PermanentSensitive() const;
  bool RestoreSensitive(uint16_t selected) const { return selected != SavedZoneIndex; }
  bool RevertSensitive() const;
  // Finds the zone's item; false (index unchanged) when it is not listed.
  bool FindZone(const KDR_String& zone, uint16_t& index);

  KDR_ProfileBase* TimeZoneProfile = nullptr;
  KDR_ProfileBase* ServerProfile = nullptr;
  KDR_TimeZones* TimeZones = nullptr;
  uint32_t Permanent = 0;
  uint16_t ZoneIndex = 0;
  KDR_String Zone;
  KDR_String ZoneName;
  KDR_String ZoneCountries;
  KDR_String Region;
  KDR_String HostZone;
  uint32_t RegionZone = 0;
  uint32_t Changed = 0;
  uint32_t Confirmed = 0;
  uint16_t SavedZoneIndex = 0xFFFF;
  // Set by the Motif page's ReadControls.
  struct Controls {
    bool hasZone;
    uint16_t zoneIndex;
    KDR_String zone;
    bool permanent;
    bool hasRegion;
    KDR_String region;
    uint32_t regionZone;
  };
  void TakeControls(const Controls& c);
  const KDR_String& SavedZone() const;
};

#endif
