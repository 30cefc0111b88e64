// KDR_ABPageGeneral: the General page's logic. The page shows one of ten
// telephone numbers, one of two e-mail addresses, one of two web pages and
// one of two postal addresses at a time, chosen by its kind choosers; it
// takes the user's edits into its working record whenever a chooser
// switches and when it is saved, marking each attribute that differs, and
// on save hands the record's phone, mail, web and address fields to the
// owner. The Motif page supplies the controls through the pure operations.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABPAGEGENERAL_H
#define QV_ADDRESSBOOK_CORE_KDR_ABPAGEGENERAL_H

#include <cstddef>
#include <cstdint>

#include "addressbook/core/KDR_ABPageBase.h"
#include "foundation/KDR_String.h"

// Messages of the choosers' items, which are also their values.
enum : uint16_t {
  KDR_AB_PHONE_FIRST = 22629,  // "Business 1" ... 22638 "Assistant"
  KDR_AB_PHONE_LAST = 22638,
  KDR_AB_EMAIL1 = 25038,
  KDR_AB_EMAIL2 = 25039,
  KDR_AB_WEB1 = 25036,
  KDR_AB_WEB2 = 25037,
  KDR_AB_HOME = 22808,
  KDR_AB_BUSINESS = 22809,
  KDR_AB_COUNTRY_FIRST = 22502,
  KDR_AB_COUNTRY_LAST = 22536,
};

class KDR_ABPageGeneral : public KDR_ABPageBase {
 public:
  enum Chooser : uint32_t { kPhone, kEmail, kWebPage, kAddress, kRelation };
  enum Field : uint32_t { kEmailText, kWebPageText, kStreet, kCity, kProvince, kPostalCode,
                          kCountry };

  void LoadPage(VELAPI_AddressBookEntry& record) override;
  bool SavePage(VELAPI_AddressBookEntry& record) override;

  void SyncPhone();
  void SyncEmail();
  void SyncWebPage();
  void SyncAddress();
  // The country field changed: a longer text completes to the first
  // country (in the chooser's order) that begins with it, ignoring case.
  void CompleteCountry();

  uint16_t GetShownPhone() const { return m_shownPhone; }
  // The ten phone kinds' attribute keys and whether a kind has an
  // extension.
  static bool HasExtension(uint16_t kind);
  static void PhoneKeys(uint16_t kind, KDR_String& country, KDR_String& area,
                        KDR_String& number, KDR_String& extension);
  // The countries in the chooser's order (labels ignoring case).
  static void SortedCountries(KDR_String* labels, uint32_t& count);
  // The relationship types of the chooser's eleven items, in their order.
  static uint16_t RelationshipMessage(uint32_t index, uint16_t& type);

 protected:
  // The selected item's value of a chooser; false when none is selected.
  virtual bool GetSelected(Chooser chooser, uint32_t& value) = 0;
  // Selects the relationship item holding the type; false (and the
  // chooser cleared) when no item holds it.
  virtual bool SelectRelation(uint16_t type) = 0;
  virtual void GetPhone(VELAPI_ABPhone& phone, KDR_String& extension) = 0;
  // Fills the phone control; the extension field is enabled with the
  // text, or disabled and emptied when extension is null.
  virtual void SetPhone(const VELAPI_ABPhone& phone, const char* extension) = 0;
  virtual void GetText(Field field, KDR_String& text) = 0;
  virtual void SetText(Field field, const KDR_String& text) = 0;
  // Shows a stored country: its item when a label equals it exactly, the
  // text alone otherwise, nothing when it is empty.
  virtual void ShowCountry(const KDR_String& country) = 0;
  // Shows the completed country with the characters from..to selected.
  virtual void ShowCompletion(const KDR_String& label, uint32_t from, uint32_t to) = 0;
  virtual void Listen(bool on) = 0;

  // The e-mail and web-page lines: the shown kind's text taken into its
  // field, then the selected kind's field shown.
  void SyncPair(Chooser chooser, Field field, uint16_t& shown, const uint16_t kinds[2],
                char* const fields[2], size_t size, const char* const keys[2]);

  uint16_t m_shownPhone = 0;
  uint16_t m_shownEmail = 0;
  uint16_t m_shownWebPage = 0;
  uint16_t m_shownAddress = 0;
  KDR_String m_previousCountry;
};

#endif
