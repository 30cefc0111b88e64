/*
 * Fills in the editor model's hooks: each attachment request allocates a new object, and comment
 * text passes unchanged both ways.
 */
#include "editors/CEventEditor.h"

#include "controls/CAttachment.h"

CEventEditor::CEventEditor() = default;

CEventEditor::~CEventEditor() = default;

KDR_Attachment* CEventEditor::CreateAttachment() { return new CAttachment(); }

void CEventEditor::CommentLoaded(KDR_String& /*text*/) {}

void CEventEditor::CommentToStore(KDR_String& /*text*/) {}
