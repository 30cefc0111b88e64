// InstallSchedulingHooks: hands the scheduling dialogs to the windows that
// use them: the Send Mail command, the agenda views' delete of the
// selection, and the event window's and entry lists' hooks of the
// scheduling aids. Called once at start-up, after the agenda windows',
// the editors' and the entry lists' own installers.
#ifndef QV_SCHEDULING_INSTALLSCHEDULINGHOOKS_H
#define QV_SCHEDULING_INSTALLSCHEDULINGHOOKS_H

#include <X11/Intrinsic.h>

#include "lib/api/velapi_ids.h"

class CAgendaObject;
class CPopupOwner;

void InstallSchedulingHooks();

// The agenda views' delete: the choice of instances, the mail notice when
// the server and the user's preference ask for it, then the deletion.
// Failures are reported.
void DeleteSelectedEntry(CPopupOwner* owner, CAgendaObject* object);

// The mail dialog "Message regarding:" the instance, for its attendees.
void SendMailAboutInstance(Widget parent, const VELAPI_xInstanceId& instance);

#endif
