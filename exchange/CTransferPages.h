// The calendar pages of the export and import tab dialogs: the widgets over
// KDR_ExportCalendarPage and KDR_ImportCalendarPage.
//
// The export page's Search and Groups buttons run the multi-name directory
// search and the group choice through hooks the program fills; while a
// hook is empty its button does nothing.
#ifndef QV_EXCHANGE_CTRANSFERPAGES_H
#define QV_EXCHANGE_CTRANSFERPAGES_H

#include <X11/Intrinsic.h>

#include <functional>

#include "exchange/CCalendarRangeWidgets.h"
#include "exchange/KDR_ExportCalendarPage.h"
#include "exchange/KDR_ImportCalendarPage.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

class CNameAllBtn;
template <typename T>
class TListBox;

// The range part of a page's widgets: the pure operations of the range
// page filled over CCalendarRangeWidgets.
template <class Logic>
class CCalendarPageT : public BxUIComponent, public Logic, public CListener {
 public:
  explicit CCalendarPageT(const char* name);
  ~CCalendarPageT() override;

  bool ReadControls() override;
  bool WriteControls() override;
  void EnableFromDate() override;
  void DisableFromDate() override;
  void EnableToDate() override;
  void DisableToDate() override;
  void EnablePrevPeriod() override;
  void DisablePrevPeriod() override;
  void EnableNextPeriod() override;
  void DisableNextPeriod() override;
  void FocusFromDate() override;
  void FocusPrevPeriod() override;
  // False while a date range runs backwards.
  bool CanLeavePage();
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CCalendarRangeWidgets& Range() { return m_range; }

 protected:
  void CreateRange(Widget above, const char* kindsTitle);
  void OnRangeToggled(Widget toggle, bool set);

  CCalendarRangeWidgets m_range;
  bool m_writing = false;
};

class CExportCalendar : public CCalendarPageT<KDR_ExportCalendarPage> {
 public:
  using SearchHook = std::function<bool(Widget parent, KDR_ItemMap& chosen)>;
  using GroupHook = std::function<bool(Widget parent, VELAPI_xGroupId& group)>;
  static void SetSearchHook(SearchHook hook);
  static const SearchHook& GetSearchHook();
  static void SetGroupHook(GroupHook hook);
  static const GroupHook& GetGroupHook();

  CExportCalendar(const char* name, Widget tabStack);
  ~CExportCalendar() override;
  const char* className() override { return "CExportCalendar"; }

  void OnPageShown(const KDR_TransferType& type);
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  bool HasParticipantRow(const VELAPI_xItemId& id) override;
  void InsertParticipantRow(const KDR_String& text, const VELAPI_xItemId& id) override;
  std::vector<VELAPI_xItemId> RemoveSelectedRows() override;
  bool HasSelectedRows() override;
  bool ResolveName(VELAPI_xItemId& item, VELAPI_xGroupId& group, bool& isGroup) override;
  void ClearName() override;
  bool RunSearchDialog(KDR_ItemMap& chosen) override;
  bool RunGroupDialog(VELAPI_xGroupId& group) override;
  void EnableDelete(bool on) override;
  void EnableGroupAction(bool on) override { m_groupGate = on; }
  void EnableSearchAction(bool on) override { m_searchGate = on; }
  void SetKindToggles(bool events, bool tasks, bool sensitive) override;

  TListBox<VELAPI_xItemId>* GetParticipantList() const { return participantsListBox; }
  CNameAllBtn* GetNameCtrl() const { return searchParticipants; }

 private:
  void create(Widget tabStack);
  static void DeleteCB(Widget, XtPointer, XtPointer);

  CNameAllBtn* searchParticipants = nullptr;
  TListBox<VELAPI_xItemId>* participantsListBox = nullptr;
  Widget btn_Delete = nullptr;
  bool m_searchGate = false;
  bool m_groupGate = false;
};

class CImportCalendar : public CCalendarPageT<KDR_ImportCalendarPage> {
 public:
  CImportCalendar(const char* name, Widget tabStack);
  ~CImportCalendar() override;
  const char* className() override { return "CImportCalendar"; }

  void OnPageShown() { WriteControls(); }

 private:
  void create(Widget tabStack);
};

#endif
