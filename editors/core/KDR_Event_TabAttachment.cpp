/*
 * Passes the user's attachment actions to the editor and keeps the name shown in step with the
 * result. The widgets are read before an action and filled after it. SetContext must have set
 * window and editor first.
 */
#include "editors/core/KDR_Event_TabAttachment.h"

#include "data/KDR_Database.h"
#include "editors/core/KDR_Event_Editor.h"
#include "editors/core/KDR_Event_Window.h"

KDR_Event_TabAttachment::KDR_Event_TabAttachment() = default;

KDR_Event_TabAttachment::~KDR_Event_TabAttachment() = default;

void KDR_Event_TabAttachment::Attach() {
  m_window->SetAttachmentTab(this);
  m_name = m_editor->GetAttachmentName();
}

void KDR_Event_TabAttachment::AttachFile() {
  ReadUI();
  // The name changes only when the editor reports success; otherwise the old one stays on show.
  if (m_editor->AttachFile()) m_name = m_editor->GetAttachmentName();
  FillUI();
}

void KDR_Event_TabAttachment::RemoveAttachment() {
  ReadUI();
  m_editor->RemoveAttachment();
  m_name = "";
  FillUI();
}

void KDR_Event_TabAttachment::FetchAttachment() {
  ReadUI();
  m_editor->FetchAttachment();
  FillUI();
}

void KDR_Event_TabAttachment::LaunchAttachment() {
  if (m_database == nullptr || !m_database->IsOnline()) return;
  ReadUI();
  m_editor->LaunchAttachment();
  FillUI();
}
