// KDR_MultiDeleteDialog: the logic of "Delete Entries". Fill lists the
// selected instances sorted by start, a repeating entry as a header row
// (its event id null, its instance number the row's own) followed by
// every instance of it; the selection of a header and of its instance
// rows is kept consistent. Delete and DeleteAll put the chosen instance
// ids into the caller's answer set; DeleteInstances deletes such a set.
//
// Failures: the reads of Fill and GetTitle pass out as the data layer's
// service failures. DeleteInstances reports each failed instance
// (module "KDR_MultiDeleteDialog", label 100; a failure already shown,
// KDR_CODE_CANCELLED, in silence) and goes on with the next; a failed deletion of a
// whole event passes out. The views are told on every path, and only
// what the server deleted is marked deleted in the cache.
#ifndef QV_SCHEDULING_CORE_KDR_MULTIDELETEDIALOG_H
#define QV_SCHEDULING_CORE_KDR_MULTIDELETEDIALOG_H

#include <cstdint>
#include <vector>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_TSimpleSet.h"
#include "lib/api/velapi_event.h"
#include "lists/KDR_TListBox.h"

typedef KDR_TSimpleSet<VELAPI_xInstanceId> KDR_InstanceSet;

class KDR_MultiDeleteDialog {
 public:
  explicit KDR_MultiDeleteDialog(KDR_Database* database);
  virtual ~KDR_MultiDeleteDialog();
  KDR_MultiDeleteDialog(const KDR_MultiDeleteDialog&) = delete;
  KDR_MultiDeleteDialog& operator=(const KDR_MultiDeleteDialog&) = delete;

  // One instance: reads it and fills. Answers whether the dialog is
  // needed (more than one instance selected, or a repeating entry).
  bool Init(const VELAPI_xInstanceId& instance, KDR_InstanceSet& answer);
  bool Fill(KDR_InstanceMap& selected, KDR_InstanceSet& answer);
  // The instance's own title, else its event's.
  KDR_String GetTitle(const VELAPI_xInstanceId& instance);
  // Keeps headers and their instance rows consistent; with first the
  // remembered states are not trusted.
  void SyncSelection(bool first);
  // After the user's Yes: the selected (every) instance ids into the
  // answer; 1 for Yes.
  int Delete();
  int DeleteAll();

  // Deletes the instances of the set: the whole event with one call when
  // the set holds every instance of one event, else one by one.
  static void DeleteInstances(KDR_InstanceSet& answer);

  // The class icons of a single row and of a repeating entry's header.
  static uint16_t SingleIcon(uint16_t eventClass);
  static uint16_t HeaderIcon(uint16_t eventClass);

 protected:
  virtual KDR_TIconArrayListBox<VELAPI_xInstanceId>& GetList() = 0;
  // A Yes/No question; 1 for Yes.
  virtual int AskQuestion(uint16_t messageId) = 0;
  virtual void EnableDelete() = 0;
  virtual void DisableDelete() = 0;

  KDR_Database* m_database;

 private:
  bool IsHeader(uint16_t row);
  // The rows of the header's group: those after it of the event of the
  // first row after it.
  uint16_t GroupEnd(uint16_t header);
  static void DeleteInstance(KDR_Database* database, const VELAPI_xInstanceId& id);

  KDR_InstanceSet* m_answer = nullptr;
  std::vector<uint32_t> m_states;
};

#endif
