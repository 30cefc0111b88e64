// The logic of the four rights pages of the access-rights dialog: each
// holds the selected person's word of its kind while it is shown, changes
// it bit by bit as the controls say, and hands it to the book when it is
// left. Designate (kind 0): a set bit denies; viewing (1): two bits per
// class of entry; tasks (2): bit 0 hides normal tasks, bits 1 and 2 show
// personal and confidential ones; scheduling (3): bit 0 refuses
// invitations.
#ifndef QV_PEOPLE_KDR_ACCR_PAGES_H
#define QV_PEOPLE_KDR_ACCR_PAGES_H

#include <cstdint>

#include "people/KDR_AccR_Book.h"

class KDR_AccR_Page : public KDR_AccR_PageBase {
 public:
  // The default entry's word, uses-defaults set.
  void Attach(KDR_AccR_Book* book, int kind);
  bool Apply() override;
  void Load() override;
  // Shows the word and the flags.
  virtual void Refresh() = 0;
  // True when the page may be left.
  virtual bool CommitWidgets() { return true; }
  virtual bool GetUseDefaults() = 0;
  void OnUseDefaults();

  uint32_t GetRights() const { return m_rights; }
  bool UsesDefaults() const { return m_usesDefaults; }
  bool IsDefault() const { return m_isDefault; }
  int GetKind() const { return m_kind; }

 protected:
  // Settles the word for display, then Refresh.
  virtual void Show() { Refresh(); }
  KDR_AccR_Book* m_book = nullptr;
  int m_kind = 0;
  uint32_t m_rights = 0;
  bool m_usesDefaults = true;
  bool m_isDefault = false;
};

class KDR_AccR_DesigPage : public KDR_AccR_Page {
 public:
  enum Row { kNormal, kPersonal, kConfidential };
  enum Level { kCanModify, kCanView, kSeeTimes, kSeeNothing };
  enum Task { kNormalTask, kPersonalTask, kConfidTask, kPublicTask };
  void OnLevel(int row, int level);
  void OnPublicModify(bool set);
  void OnTask(int task, bool set);
  void OnFullRights();
  void OnNoRights();
  // The level a row shows for a word.
  static int RowLevel(uint32_t rights, int row);
  // Whether the word lets the designate modify anything.
  static bool Modifiable(uint32_t rights);
  // Whether a task toggle shows set for a word.
  static bool TaskAllowed(uint32_t rights, int task);

 protected:
  // With nothing modifiable every row denies all, as See Nothing does.
  void Show() override;
};

class KDR_AccR_ViewPage : public KDR_AccR_Page {
 public:
  enum Row { kNormal, kConfidential, kPersonal };
  enum Level { kDetails = 1, kTimesOnly = 2, kNone = 3 };
  void OnLevel(int row, int level);
  void OnFullRights();
  void OnNoRights();
  static int RowLevel(uint32_t rights, int row);
};

class KDR_AccR_TasksPage : public KDR_AccR_Page {
 public:
  virtual bool GetNormal() = 0;
  virtual bool GetConfidential() = 0;
  virtual bool GetPersonal() = 0;
  void OnFullRights();
  void OnNoRights();
  // Rebuilds the word from the toggles (bits 0 to 2 only).
  bool CommitWidgets() override;
};

class KDR_AccR_SchedPage : public KDR_AccR_Page {
 public:
  void OnCanInvite(bool set);
};

#endif
