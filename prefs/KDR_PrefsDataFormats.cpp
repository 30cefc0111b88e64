// The seam through which the data layer formats with the user's settings.
#include "data/KDR_PrefsFormats.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
// Each override passes straight to a static function of the preferences dialog and keeps no state
// of its own.
class PrefsDataFormats : public KDR_PrefsFormats {
 public:
  void FormatLongDate(const BK_DATE& date, KDR_String& text) override {
    KDR_GenPrefsDlog::FormatLongDate(date, text);
  }
  void FormatTime(uint32_t minutes, KDR_String& text) override {
    KDR_GenPrefsDlog::FormatTime(minutes, text);
  }
  void FormatFullOrgName(KDR_Database* database, const VELAPI_Item& record,
                         KDR_String& name) override {
    // The arguments change places: this interface takes the database first, the dialog's function
    // takes the record first.
    KDR_GenPrefsDlog::FormatFullOrgName(record, database, name);
  }
  void FlushNameCaches() override { KDR_GenPrefsDlog::FlushNameCaches(); }
};
}  // namespace

void KDR_GenPrefsDlog::InstallDataFormats() {
  // A function-local static is built on the first call and lives until the program ends, so the
  // pointer handed over stays valid.
  static PrefsDataFormats formats;
  KDR_SetPrefsFormats(&formats);
}
