// When the agenda views' Delete offers the attendees' notice.
#include "scheduling/core/KDR_DeleteNotice.h"

#include "data/KDR_ItemRights.h"
#include "prefs/KDR_CalPrefsDlog.h"

bool KDR_OffersDeleteNotice(KDR_Database* database, KDR_Event* entry,
                            const VELAPI_xItemId& agenda) {
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  // The pointers are tested before anything is read through them, and each unmet condition answers
  // false.
  if (database == nullptr || entry == nullptr || database->GetMailEnabled() == 0 ||
      prefs == nullptr || prefs->MailOnDelete == 0)
    return false;
  VELAPI_xItemId shown = agenda;
  // A null agenda stands for the database's own item, and it must be replaced before the rights
  // are read.
  if (xItemIdIsNull(&shown)) shown = database->GetItemId();
  const uint32_t perms = entry->GetPerms(database->GetSharedData(), database->GetItemId(), shown,
                                         database->HasNodeWideRightFlag());
  return IsEventEditable(static_cast<KDD_EVENTPERMS>(perms));
}
