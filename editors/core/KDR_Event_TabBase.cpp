/*
 * Holds the database, window and editor pointers shared by the tabs; window and editor are null
 * until SetContext, which must precede any call using them.
 */
#include "editors/core/KDR_Event_TabBase.h"

#include "data/KDR_Database.h"

KDR_Event_TabBase::KDR_Event_TabBase()
    : m_database(KDR_Database::GetDatabase()), m_window(nullptr), m_editor(nullptr), m_enabled(1) {}

KDR_Event_TabBase::~KDR_Event_TabBase() = default;

void KDR_Event_TabBase::SetContext(KDR_Event_Window* window, KDR_Event_Editor* editor) {
  m_window = window;
  m_editor = editor;
}

void KDR_Event_TabBase::Refresh() {
  Load();
  FillUI();
}

void KDR_Event_TabBase::Reset() {
  Load();
  FillUI();
}
