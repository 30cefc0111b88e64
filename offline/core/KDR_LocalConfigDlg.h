// KDR_LocalConfigDlg: the logic of "Offline Agenda Configuration", the
// dialog that prepares a user's first off-line work. It writes the
// built-in zone file to a private temporary file, lists every region of it
// (sorted, one row per region, the zone's index as the row's data), checks
// the typed directory through the data layer as it is read, and on OK
// writes "OfflineTimeZones" and "OfflineParameters" into that directory and
// makes it the off-line settings' directory. The window implements the pure
// operations over its widgets.
#ifndef QV_OFFLINE_CORE_KDR_LOCALCONFIGDLG_H
#define QV_OFFLINE_CORE_KDR_LOCALCONFIGDLG_H

#include <cstdint>
#include <memory>
#include <vector>

#include "data/KDR_LocalConfig.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_list.h"

class CFile;
class KDR_Database;

class KDR_LocalConfigDlg {
 public:
  explicit KDR_LocalConfigDlg(KDR_Database* database);
  // Removes the temporary zone file.
  virtual ~KDR_LocalConfigDlg();
  KDR_LocalConfigDlg(const KDR_LocalConfigDlg&) = delete;
  KDR_LocalConfigDlg& operator=(const KDR_LocalConfigDlg&) = delete;

  // Init, the per-user directory as the location, the controls shown, and
  // the default region (else the first row) selected.
  void Setup(lsConfig& record);
  void Init(lsConfig& record);
  void LoadRegions();
  // One row per region of a ", "-separated text ("NONE" names none).
  void AddRegions(uint32_t index, const KDR_String& text);
  // The window reports the selection of a row (its position).
  void OnZoneSelected(int row);
  // The last name changed: the record is read again and OK made sensitive
  // when the name is there.
  void OnLastNameChanged();
  // Names and location into the record, the location checked (and the
  // user asked about it when unusable); true when the dialog may close.
  bool ReadControls();
  // The names, the zone and the location into the widgets, OK's state.
  void UpdateControls();
  // OK: false keeps the dialog open.
  bool Save();

  // Reads the three name fields; true when the last name is not empty.
  bool ReadNameFields(lsConfig& record);

  const KDR_String& GetTimeZone() const { return m_timeZone; }
  const KDR_String& GetZoneName() const { return m_zoneName; }
  const KDR_String& GetZoneRegions() const { return m_zoneRegions; }
  const KDR_String& GetTempZoneFile() const { return m_tempZoneFile; }
  bool IsLocationAccepted() const { return m_locationAccepted; }
  struct Row {
    KDR_String text;
    uint32_t index;
  };
  const std::vector<Row>& GetRows() const { return m_rows; }

  // A directory as typed made absolute (relative to the working
  // directory, "~" expanded), ending in "/"; an empty text is the working
  // directory.
  static KDR_String AbsoluteDirectory(const KDR_String& typed);

 protected:
  // --- What the window does ----------------------------------------------------------------
  // The texts of the three name fields as they are.
  virtual void GetNameTexts(KDR_String& lastName, KDR_String& firstName, KDR_String& initials) = 0;
  virtual void ShowNames(const lsConfig& record) = 0;
  virtual void ShowZoneTexts(const KDR_String& zoneName, const KDR_String& zoneRegions) = 0;
  virtual void SetOKSensitive(bool sensitive) = 0;
  // The directory field's text and showing a directory in it.
  virtual KDR_String GetLocationText() = 0;
  virtual void ShowLocation(const KDR_String& location) = 0;
  // A row inserted at its position of the region list.
  virtual void InsertRegionRow(int position, const KDR_String& text) = 0;
  // Selects a row; the window reports it through OnZoneSelected.
  virtual void SelectRegionRow(int position) = 0;
  // -1 when no row is selected.
  virtual int GetSelectedRegionRow() = 0;
  // An error box with the text.
  virtual void ShowErrorText(const KDR_String& text) = 0;
  // A report of the error reporter (source KDR_LocalConfigDlg).
  virtual void ReportError(int label, uint32_t code);
  virtual KDR_String GetUserDirectory();
  virtual KDR_String GetCacheDirectory();
  // Creates the temporary file exclusively and writes the built-in zone
  // file into it; 0 or a CFile code.
  virtual int WriteDefaultTimeZoneFile(const KDR_String& path);

  KDR_Database* m_database;
  lsConfig* m_configuration = nullptr;

 private:
  void ReadZoneTexts(const char* section);

  bool m_locationAccepted = false;
  BK_LIST m_zones = nullptr;
  std::vector<Row> m_rows;
  KDR_String m_zoneName;
  KDR_String m_zoneRegions;
  KDR_String m_timeZone;
  KDR_String m_tempZoneFile;
  bool m_tempCreated = false;
};

#endif
