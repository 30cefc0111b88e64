// The directory search's logic: KDR_SearchDialog (the found list, the
// count label, the single choice or the chosen map) and its pages
// KDR_SearchPeoplePage (X.400 patterns, paging by start ids),
// KDR_SearchResourcePage and KDR_SearchGroupPage (groups and their
// members). Every page selects into the dialog's one result set; at most
// LIMITS maxsearchresult rows of it are listed.
//
// Each user action catches a data-layer failure and reports it
// (ReportError with the failure's source and location); KDR_CODE_CANCELLED, which
// marks a failure already shown, is passed over. Other failure kinds go on.
#ifndef QV_PEOPLE_KDR_SEARCHDIALOG_H
#define QV_PEOPLE_KDR_SEARCHDIALOG_H

#include <cstdint>
#include <functional>
#include <vector>

#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lists/KDR_TListBox.h"

class KDR_SearchPageBase;

class KDR_SearchDialog {
 public:
  enum : uint16_t { kPeople = 1, kResources = 2, kGroups = 4 };
  enum : uint32_t { kHelpOne = 12500, kHelpMany = 12600 };

  KDR_SearchDialog(KDR_Database* database, bool singleChoice);
  virtual ~KDR_SearchDialog();

  void InitOne(uint32_t helpContext, uint16_t kinds, uint32_t ownNodeOnly,
               uint32_t withForeignNodes);
  // Empties the caller's map, which then follows the chosen list.
  void InitMany(uint32_t helpContext, uint16_t kinds, uint32_t ownNodeOnly,
                uint32_t withForeignNodes, KDR_ItemMap* chosen);
  void GetChosenItem(VELAPI_xItemId& id) const { id = m_selectedItem; }
  void ShowResults(uint32_t count);
  // The selected row (single choice) or the first selected row: 1 with its
  // text and id, else 0 with both untouched.
  int GetSingleSelection(KDR_TListBox<VELAPI_xItemId>* list, KDR_String& text,
                         VELAPI_xItemId& id);
  void ShowInformation();
  void AddSelected();
  void AddAll();
  void RemoveSelected();
  void ActivatePage(KDR_SearchPageBase* page);
  int DeactivatePage(KDR_SearchPageBase* page);

  virtual void Reset();
  virtual void FillResults(bool first);
  virtual void UpdateCountLabel();
  virtual void UpdateSelectedItem();
  virtual void UpdateChosenCount();
  virtual KDR_TListBox<VELAPI_xItemId>* GetResultList() = 0;
  virtual KDR_TListBox<VELAPI_xItemId>* GetChosenList() { return nullptr; }
  virtual KDR_TListBox<VELAPI_xItemId>* GetInfoList() = 0;
  virtual void SetCountLabel(const KDR_String& text) = 0;
  virtual void SetSelectedLabel(const KDR_String& text) = 0;
  virtual void OnResultsFilled() {}
  // Whether the result list keeps its rows in order of their text without
  // regard to case, a new row after the equal ones (as every result list of
  // the dialogs does). The batch is then handed to it in that order, so
  // that each row lands at its end; a list that keeps the order of the
  // enumeration answers false.
  virtual bool IsResultListSorted() { return true; }
  virtual void UpdateButtons() = 0;
  virtual void ShowResourceInfo(const KDR_String& text, const VELAPI_Item& record) = 0;
  virtual void ShowUserInfo(const KDR_String& text, const VELAPI_Item& record) = 0;

  KDR_Database* GetDatabase() const { return m_database; }
  KDR_AutoSet& GetResultSet() { return m_set; }
  uint32_t GetBatchSize() const { return m_batchSize; }
  uint32_t GetHelpContext() const { return m_helpContext; }
  uint16_t GetKinds() const { return m_kinds; }
  uint32_t IsOwnNodeOnly() const { return m_ownNodeOnly; }
  uint32_t WithForeignNodes() const { return m_withForeignNodes; }
  bool IsSingleChoice() const { return m_single != 0; }
  // Runs an action; a data-layer failure is reported (KDR_CODE_CANCELLED passed
  // over), other kinds go on.
  static void Guarded(const std::function<void()>& action);

 protected:
  KDR_AutoSet m_set;
  uint32_t m_single;
  uint32_t m_helpContext = 0;
  uint16_t m_kinds = 0;
  uint32_t m_ownNodeOnly = 0;
  uint32_t m_withForeignNodes = 0;
  uint32_t m_batchSize;
  uint32_t m_shown = 0;
  uint32_t m_total = 0;
  uint32_t m_batchCount = 0;
  uint16_t m_allMessage = 0;
  uint16_t m_partMessage = 0;
  uint32_t m_selectionShown = 0;
  KDR_Database* m_database;
  KDR_String m_selectedText;
  VELAPI_xItemId m_selectedItem{0, 0};
  KDR_ItemMap* m_chosen = nullptr;
};

class KDR_SearchPageBase {
 public:
  explicit KDR_SearchPageBase(KDR_SearchDialog* dialog);
  virtual ~KDR_SearchPageBase() = default;
  virtual void GetCountMessages(uint16_t& all, uint16_t& part) = 0;
  virtual void Activate() {}
  virtual int Deactivate();
  void ResetResults() { m_dialog->Reset(); }
  void ShowResults(uint32_t count) { m_dialog->ShowResults(count); }

 protected:
  KDR_Database* m_database;
  KDR_SearchDialog* m_dialog;
  KDR_AutoSet& m_set;
  uint32_t m_maximum;
};

class KDR_SearchPeoplePage : public KDR_SearchPageBase {
 public:
  explicit KDR_SearchPeoplePage(KDR_SearchDialog* dialog);
  void GetCountMessages(uint16_t& all, uint16_t& part) override;
  virtual void EnableNext(bool) {}
  virtual void EnablePrevious(bool) {}
  virtual KDR_String GetSurname() = 0;
  virtual KDR_String GetGivenName() = 0;
  virtual KDR_String GetInitials() = 0;
  virtual KDR_String GetOrgUnit1() = 0;
  virtual KDR_String GetOrgUnit2() = 0;
  virtual KDR_String GetOrgUnit3() = 0;
  virtual KDR_String GetOrgUnit4() = 0;
  virtual KDR_String GetOrganization() = 0;
  virtual KDR_String GetPrivateDomain() = 0;
  virtual KDR_String GetAdminDomain() = 0;
  virtual KDR_String GetCountry() { return KDR_String(); }
  // 0: the surname is too short; 1: nothing found.
  virtual void ShowSearchMessage(int kind) = 0;

  void Search();
  // The X.400 pattern of the fields; a surname shorter than LIMITS
  // mincharsearch is told and raises KDR_CODE_CANCELLED.
  KDR_String BuildPattern();
  void NextPage();
  void PreviousPage();
  void ResetPaging();
  // The selection flags of the search.
  uint32_t GetFlags() const;
  const KDR_String& GetLastPattern() const { return m_lastPattern; }

 protected:
  void DoSearch();
  std::vector<VELAPI_xItemId> m_starts;  // most recent last
  VELAPI_xItemId m_start{0, 0};
  VELAPI_xItemId m_next{0, 0};
  uint32_t m_ownNodeOnly;
  uint32_t m_withForeignNodes;
  KDR_String m_lastPattern;
};

class KDR_SearchResourcePage : public KDR_SearchPageBase {
 public:
  explicit KDR_SearchResourcePage(KDR_SearchDialog* dialog);
  void GetCountMessages(uint16_t& all, uint16_t& part) override;
  virtual KDR_String GetName() = 0;
  virtual KDR_String GetNumber() = 0;
  virtual bool IsLocalOnly() = 0;
  // 0: nothing found; 1: more than LIMITS maxsearchresult.
  virtual void ShowSearchMessage(int kind) = 0;
  void Search();
  void BuildCriteria(KDR_String& name, KDR_String& number);

 protected:
  void DoSearch();
  uint32_t m_ownNodeOnly;
};

class KDR_SearchGroupPage : public KDR_SearchPageBase {
 public:
  explicit KDR_SearchGroupPage(KDR_SearchDialog* dialog) : KDR_SearchPageBase(dialog) {}
  void GetCountMessages(uint16_t& all, uint16_t& part) override;
  void Activate() override { Search(); }
  virtual KDR_TListBox<VELAPI_xGroupId>* GetGroupList() = 0;
  virtual void GetGroupKinds(bool& others, bool& privateOnes) = 0;
  virtual void SetSelectedGroupLabel(const KDR_String& text) = 0;
  virtual void SetOwnerLabel(const KDR_String& text) = 0;
  void Search();
  void ShowMembers();

 protected:
  void DoSearch();
  void DoShowMembers();
};

#endif
