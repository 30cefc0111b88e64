// The in-tray preferences pages' logic.
#include "prefs/KDR_IPPages.h"

#include "data/KDR_Database.h"
#include "prefs/KDR_IntrayPrefsDlog.h"

// m_database is declared before m_profile in the class, so it is already set when the profile is
// asked for. Without a database both are null and the page can still be built.
KDR_IPPageBase::KDR_IPPageBase()
    : m_database(KDR_Database::GetDatabase()),
      m_profile(m_database ? m_database->GetProfile() : nullptr) {}

KDR_IPPageBase::~KDR_IPPageBase() = default;

// The members are filled first and then shown by WriteControls; AfterLoad comes last, when the
// members already hold the block's values.
void KDR_IPPageAccept::Load(const KDR_IntrayPrefs& p) {
  Value = p.AcceptValue;
  Period = p.AcceptPeriod;
  ShowCustom = p.AcceptShowCustom;
  WriteControls();
  AfterLoad();
}

bool KDR_IPPageAccept::Store(KDR_IntrayPrefs& p) {
  // The controls are read before the copy, so that the block gets what they hold now. AcceptWindow
  // is left alone, since ApplyIntrayPrefs computes it again.
  ReadControls();
  p.AcceptValue = Value;
  p.AcceptPeriod = Period;
  p.AcceptShowCustom = ShowCustom;
  return true;
}

void KDR_IPPageDecline::Load(const KDR_IntrayPrefs& p) {
  Value = p.DeclineValue;
  Period = p.DeclinePeriod;
  ShowCustom = p.DeclineShowCustom;
  WriteControls();
  AfterLoad();
}

bool KDR_IPPageDecline::Store(KDR_IntrayPrefs& p) {
  ReadControls();
  p.DeclineValue = Value;
  p.DeclinePeriod = Period;
  p.DeclineShowCustom = ShowCustom;
  return true;
}

void KDR_IPPageSentOut::Load(const KDR_IntrayPrefs& p) {
  ToValue = p.SentToValue;
  ToPeriod = p.SentToPeriod;
  FromValue = p.SentFromValue;
  FromPeriod = p.SentFromPeriod;
  ShowCustom = p.SentShowCustom;
  WriteControls();
  AfterLoad();
}

bool KDR_IPPageSentOut::Store(KDR_IntrayPrefs& p) {
  ReadControls();
  p.SentToValue = ToValue;
  p.SentToPeriod = ToPeriod;
  p.SentFromValue = FromValue;
  p.SentFromPeriod = FromPeriod;
  p.SentShowCustom = ShowCustom;
  return true;
}

void KDR_IntrayPrefsDlog::LoadPage(KDR_IPPageBase* page) {
  if (page) page->Load(m_prefs);
}

bool KDR_IntrayPrefsDlog::StorePage(KDR_IPPageBase* page) {
  // No page counts as stored, so null may be passed.
  return page ? page->Store(m_prefs) : true;
}
