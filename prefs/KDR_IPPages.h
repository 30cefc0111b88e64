// The pages of the in-tray preferences dialog, as logic. Each page keeps
// its copies of the block fields it shows; its controls are read and
// written by the Motif page. The pages refuse nothing.
#ifndef QV_PREFS_KDR_IPPAGES_H
#define QV_PREFS_KDR_IPPAGES_H

#include <cstdint>

#include "prefs/KDR_IntrayPrefs.h"

class KDR_Database;
class KDR_Profile;

class KDR_IPPageBase {
 public:
  KDR_IPPageBase();
  virtual void Load(const KDR_IntrayPrefs& prefs) = 0;
  virtual bool Store(KDR_IntrayPrefs& prefs) = 0;
  virtual ~KDR_IPPageBase();
  KDR_IPPageBase(const KDR_IPPageBase&) = delete;
  KDR_IPPageBase& operator=(const KDR_IPPageBase&) = delete;

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
};

// Accepted and refused folders: one window.
class KDR_IPPageWindow : public KDR_IPPageBase {
 public:
  virtual void AfterLoad() = 0;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;

  uint16_t Value = 0;
  uint32_t Period = 0;
  uint32_t ShowCustom = 0;
};

class KDR_IPPageAccept : public KDR_IPPageWindow {
 public:
  void Load(const KDR_IntrayPrefs& prefs) override;
  bool Store(KDR_IntrayPrefs& prefs) override;
};

class KDR_IPPageDecline : public KDR_IPPageWindow {
 public:
  void Load(const KDR_IntrayPrefs& prefs) override;
  bool Store(KDR_IntrayPrefs& prefs) override;
};

class KDR_IPPageSentOut : public KDR_IPPageBase {
 public:
  void Load(const KDR_IntrayPrefs& prefs) override;
  bool Store(KDR_IntrayPrefs& prefs) override;
  virtual void AfterLoad() = 0;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;

  uint16_t ToValue = 0;
  uint32_t ToPeriod = 0;
  uint16_t FromValue = 0;
  uint32_t FromPeriod = 0;
  uint32_t ShowCustom = 0;
};

#endif
