// Scoped busy-cursor markers. Markers nest; only the outermost one switches
// the cursor, through the busy hooks of the installed application services
// (the application broadcasts "busy on" / "busy off" to its windows there).
#ifndef QV_DATA_CBUSYCURSOR_H
#define QV_DATA_CBUSYCURSOR_H

#include <cstdint>

class CBusyCursor {
 public:
  explicit CBusyCursor(bool keepBusy = false);
  ~CBusyCursor();
  CBusyCursor(const CBusyCursor&) = delete;
  CBusyCursor& operator=(const CBusyCursor&) = delete;

  void Begin();
  // Begin again after a dialog interrupted the operation.
  void Resume();
  // Long loops call it between steps.
  void Poll();
  void End();

  // Forgets every marker: the next marker is the outermost one.
  static void ResetChain();
  // Switches the display of the busy cursor on or off for all markers.
  static void Enable(bool on);

 private:
  static void Broadcast(const CBusyCursor* marker, bool on);

  CBusyCursor* m_previous;
  uint8_t m_endInDestructor;

  static CBusyCursor* s_head;
  static uint32_t s_enabled;
};

#endif
