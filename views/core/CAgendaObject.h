// CAgendaObject: the common base of the agenda views and of the folder
// list box. It keeps eight words of data; words 0 to 3 are the selection
// flags behind CanDelete, CanDuplicate, CanEdit (open) and CanPrint, which
// the owners keep up to date with SetDataWord. Its selection operations do
// nothing here; the views and the folder list box fill them.
#ifndef QV_VIEWS_CAGENDAOBJECT_H
#define QV_VIEWS_CAGENDAOBJECT_H

#include <cstdint>

#include "data/CAgendaObjectBase.h"

class CAgendaObject : public CAgendaObjectBase {
 public:
  enum : uint16_t {
    kWordDelete = 0,
    kWordDuplicate = 1,
    kWordOpen = 2,
    kWordPrint = 3,
    kWordCount = 8,
  };

  CAgendaObject() = default;
  ~CAgendaObject() override;

  void DeleteSelection() override {}
  virtual void DuplicateSelection() {}
  virtual void OpenSelection() {}
  virtual void PrintSelection() {}
  // Moves the selected entry (RESCHEDULESELECTION); marks the selected
  // tasks complete or incomplete. Nothing here.
  virtual void RescheduleSelection() {}
  virtual void SetCompleted(bool completed) { (void)completed; }
  // Answers the selected invitation (answered flag, will-attend flag):
  // the selected entry's attendance is written and the views are told. A
  // failure is reported here.
  virtual void Reply(int confirmed, int attending);
  void ClearSelection() override {}
  bool IsMultipleSelection() override { return false; }
  // A task list's selection (the window's popup takes its task branch),
  // and whether every selected task may have its completion toggled, be
  // marked completed, be marked not completed. False here.
  virtual bool IsTaskList() { return false; }
  virtual bool CanToggleCompletion() { return false; }
  virtual bool CanMarkCompleted() { return false; }
  virtual bool CanMarkNotCompleted() { return false; }

  bool CanDelete() override { return m_words[kWordDelete] != 0; }
  bool CanDuplicate() override { return m_words[kWordDuplicate] != 0; }
  bool CanEdit() override { return m_words[kWordOpen] != 0; }
  bool CanPrint() override { return m_words[kWordPrint] != 0; }

  // Words beyond 7 are ignored (reads answer 0).
  uint32_t GetDataWord(uint16_t index) const;
  void SetDataWord(uint16_t index, uint32_t value);

 private:
  uint32_t m_words[kWordCount] = {};
};

#endif
