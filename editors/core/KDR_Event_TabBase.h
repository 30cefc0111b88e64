// KDR_Event_TabBase: the logic common to the event window's tabs. A tab
// reads its state from the editor (Load) and shows it (FillUI); the Motif
// class fills ReadUI and FillUI. Refresh and Reset both load and show;
// the attendee and option tabs add to Reset.
#ifndef QV_EDITORS_CORE_KDR_EVENT_TABBASE_H
#define QV_EDITORS_CORE_KDR_EVENT_TABBASE_H

#include <cstdint>

class KDR_Database;
class KDR_Event_Editor;
class KDR_Event_Window;

class KDR_Event_TabBase {
 public:
  KDR_Event_TabBase();
  virtual ~KDR_Event_TabBase();
  KDR_Event_TabBase(const KDR_Event_TabBase&) = delete;
  KDR_Event_TabBase& operator=(const KDR_Event_TabBase&) = delete;

  virtual void SetContext(KDR_Event_Window* window, KDR_Event_Editor* editor);
  virtual void Refresh();
  virtual void Reset();
  virtual void Load() {}
  virtual void ReadUI() = 0;
  virtual void FillUI() = 0;

  uint32_t IsEnabled() const { return m_enabled; }

 protected:
  KDR_Database* m_database;
  KDR_Event_Window* m_window;
  KDR_Event_Editor* m_editor;
  uint32_t m_enabled;
};

#endif
