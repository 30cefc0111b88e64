// CLocalConfig: "Offline Agenda Configuration", shown at a user's first
// sign-in to "Off-line" over the logic of KDR_LocalConfigDlg.
//
// Widgets (resource names): the form `CLocalConfig`; `frame` ("User
// Name") with `edit_lastName`, `edit_firstName`, `edit_initials` and their
// labels; `frame1` ("Offline File Location") with `file_select`; `frame2`
// ("Time Zone Configuration") with `list_timeZones`, `data_timeZone`,
// `s_regions` and `data_regions`; `btn_ok`, `btn_cancel`, `btn_help`.
#ifndef QV_OFFLINE_CLOCALCONFIG_H
#define QV_OFFLINE_CLOCALCONFIG_H

#include <X11/Intrinsic.h>

#include "offline/core/KDR_LocalConfigDlg.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CFileSelectionField;
class CTextField;
template <class T>
class TListBox;

class CLocalConfig : public BxUIComponent, public CDialog, public KDR_LocalConfigDlg {
 public:
  enum { kResultOK = 2, kResultCancel = 3 };

  CLocalConfig(const char* name, Widget parent, KDR_Database* database);
  ~CLocalConfig() override;

  // The About-Server dialog, then this dialog over the record: true on OK.
  static bool Run(Widget parent, KDR_Database* database, lsConfig& record);
  // Called with each new dialog before it runs (tests).
  static void (*s_onCreated)(CLocalConfig* dialog);
  // Whether Run shows the About-Server dialog first (tests turn it off).
  static bool s_showAbout;

  const char* className() override { return "CLocalConfig"; }
  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override;

  Widget GetForm() const { return m_form; }
  Widget GetOKButton() const { return btn_ok; }
  Widget GetCancelButton() const { return btn_cancel; }
  CTextField* GetLastNameField() const { return edit_lastName; }
  CFileSelectionField* GetLocationField() const { return file_select; }
  TListBox<unsigned int>* GetZoneListBox() const { return list_timeZones; }
  Widget GetZoneNameText() const { return data_timeZone; }

 protected:
  void GetNameTexts(KDR_String& lastName, KDR_String& firstName, KDR_String& initials) override;
  void ShowNames(const lsConfig& record) override;
  void ShowZoneTexts(const KDR_String& zoneName, const KDR_String& zoneRegions) override;
  void SetOKSensitive(bool sensitive) override;
  KDR_String GetLocationText() override;
  void ShowLocation(const KDR_String& location) override;
  void InsertRegionRow(int position, const KDR_String& text) override;
  void SelectRegionRow(int position) override;
  int GetSelectedRegionRow() override;
  void ShowErrorText(const KDR_String& text) override;

 private:
  static void OKCallback(Widget, XtPointer, XtPointer);
  static void CancelCallback(Widget, XtPointer, XtPointer);
  static void HelpCallback(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_help = nullptr;
  Widget data_timeZone = nullptr;
  Widget data_regions = nullptr;
  CTextField* edit_lastName = nullptr;
  CTextField* edit_firstName = nullptr;
  CTextField* edit_initials = nullptr;
  CFileSelectionField* file_select = nullptr;
  TListBox<unsigned int>* list_timeZones = nullptr;
  bool m_selectionSeen = false;
  bool m_filling = false;
};

#endif
