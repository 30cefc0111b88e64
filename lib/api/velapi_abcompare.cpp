// Address-book entry comparisons and entry list creators.
#include "lib/api/velapi_abcompare.h"

#include "lib/api/api_abentry.h"
#include "lib/api/api_abentry_names.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_ids.h"

namespace {

// The first non-zero of a run of comparisons.
#define CMP(expr)          \
  do {                     \
    int r_ = (expr);       \
    if (r_ != 0) return r_; \
  } while (0)

// Orders address-book records field by field: the first field that differs decides the result, and
// the later ones are not looked at. CMP makes this work by returning from the function that uses
// it, and as a macro it stays usable after the unnamed namespace closes. The comparators for
// phones, addresses, companies and dates are building blocks of the full and short entry
// comparators. Those two are in turn given to the list creators as record comparators, next to
// xABEntryIdCompare for the keys. Nothing is kept between calls.
int Text(const char* a, const char* b, uint32_t n) { return BK_CmpText(a, b, n); }

}  // namespace

// Numbers are compared as text, not by value: with equal country and area, "9" against "10" gives
// '9' - '1' = 8, so "9" sorts after "10". Callers should test only the sign, since the size of the
// result varies.
int ABPhoneCompare(const VELAPI_ABPhone* a, const VELAPI_ABPhone* b) {
  CMP(Text(a->country, b->country, 5));
  CMP(Text(a->area, b->area, 5));
  return Text(a->number, b->number, 20);
}

// The street leads, so addresses in one city are not grouped together; the zip code counts only
// when the other four fields are equal.
int ABAddressCompare(const VELAPI_ABAddress* a, const VELAPI_ABAddress* b) {
  CMP(Text(a->street, b->street, 128));
  CMP(Text(a->city, b->city, 32));
  CMP(Text(a->country, b->country, 32));
  CMP(Text(a->state, b->state, 32));
  return Text(a->zip, b->zip, 16);
}

// The job title is compared before the company name, so two people at the same company sort apart
// when their titles differ.
int ABCompanyCompare(const VELAPI_ABCompany* a, const VELAPI_ABCompany* b) {
  CMP(Text(a->job_title, b->job_title, 32));
  CMP(Text(a->company, b->company, 64));
  CMP(Text(a->department, b->department, 32));
  CMP(Text(a->office, b->office, 32));
  CMP(Text(a->assistant, b->assistant, 64));
  CMP(Text(a->reference_no, b->reference_no, 32));
  CMP(Text(a->account_no, b->account_no, 32));
  CMP(Text(a->buyer_no, b->buyer_no, 32));
  return Text(a->industry_type, b->industry_type, 32);
}

// The business extensions are compared right after their own numbers, but the assistant's
// extension comes last, after the other word. With all phones and business extensions equal, other
// words 3 and 7 give -1 whatever the assistant extensions hold.
int ABPhonesCompare(const VELAPI_ABPhones* a, const VELAPI_ABPhones* b) {
  CMP(ABPhoneCompare(&a->business1, &b->business1));
  CMP(Text(a->business1_ext, b->business1_ext, 5));
  CMP(ABPhoneCompare(&a->business2, &b->business2));
  CMP(Text(a->business2_ext, b->business2_ext, 5));
  CMP(ABPhoneCompare(&a->fax1, &b->fax1));
  CMP(ABPhoneCompare(&a->fax2, &b->fax2));
  CMP(ABPhoneCompare(&a->home1, &b->home1));
  CMP(ABPhoneCompare(&a->home2, &b->home2));
  CMP(ABPhoneCompare(&a->mobile1, &b->mobile1));
  CMP(ABPhoneCompare(&a->mobile2, &b->mobile2));
  CMP(ABPhoneCompare(&a->pager1, &b->pager1));
  CMP(ABPhoneCompare(&a->assistant1, &b->assistant1));
  CMP(U32Compare(a->other, b->other));
  return Text(a->assistant1_ext, b->assistant1_ext, 5);
}

// All four dates come before the four attendance ids, and those before the texts. A different
// birthday therefore settles the order before the spouse name is reached.
int ABDatesCompare(const VELAPI_ABPersonalInfo* a, const VELAPI_ABPersonalInfo* b) {
  CMP(xDateCompare(&a->birthday, &b->birthday));
  CMP(xDateCompare(&a->anniversary, &b->anniversary));
  CMP(xDateCompare(&a->date1, &b->date1));
  CMP(xDateCompare(&a->date2, &b->date2));
  CMP(xEvInstAttIdCompare(&a->birthday_att, &b->birthday_att));
  CMP(xEvInstAttIdCompare(&a->anniversary_att, &b->anniversary_att));
  CMP(xEvInstAttIdCompare(&a->date1_att, &b->date1_att));
  CMP(xEvInstAttIdCompare(&a->date2_att, &b->date2_att));
  CMP(Text(a->date1_info, b->date1_info, 128));
  CMP(Text(a->date2_info, b->date2_info, 128));
  CMP(Text(a->spouse_name, b->spouse_name, 64));
  return U32Compare(a->note, b->note);
}

// The unused third parameter makes the signature fit what BK_ListCreate expects of a comparator.
// Both pointers must point to full entries: they are cast without a check, and a short entry is
// much smaller, so reading it here would run past its end.
int ABEntryCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_AddressBookEntry* a = static_cast<const VELAPI_AddressBookEntry*>(pa);
  const VELAPI_AddressBookEntry* b = static_cast<const VELAPI_AddressBookEntry*>(pb);
  // The ids go first, so entries with different ids are ordered by id and not by name. The
  // remaining fields matter only between two copies of the same entry, where they tell whether
  // anything changed.
  CMP(xABEntryIdCompare(&a->xABEntryId, &b->xABEntryId));
  CMP(xAddressBookIdCompare(&a->xAddressBookId, &b->xAddressBookId));
  CMP(xItemIdCompare(&a->xItemId, &b->xItemId));
  CMP(U32Compare(a->header1, b->header1));
  CMP(U32Compare(a->header2, b->header2));
  CMP(U32Compare(a->header3, b->header3));
  CMP(Text(a->last_name, b->last_name, 40));
  CMP(Text(a->first_name, b->first_name, 32));
  CMP(Text(a->alias_name, b->alias_name, 32));
  CMP(U32Compare(a->relationship_type, b->relationship_type));
  CMP(Text(a->salutation, b->salutation, 128));
  CMP(ABDatesCompare(&a->personal, &b->personal));
  // Time stamps count as content: two copies alike in every other field but with modification
  // dates 100 and 200 compare as -1, not as equal.
  CMP(U32Compare(a->timestamp, b->timestamp));
  CMP(U32Compare(a->creation_date, b->creation_date));
  CMP(U32Compare(a->modification_date, b->modification_date));
  CMP(xItemIdCompare(&a->last_modifier, &b->last_modifier));
  CMP(U32Compare(a->bookmark, b->bookmark));
  CMP(U32Compare(a->time_zone, b->time_zone));
  CMP(Text(a->vcard_time_zone, b->vcard_time_zone, 8));
  // The return inside CMP leaves the whole function, not just the loop, at the first user field
  // that differs.
  for (int i = 0; i < 4; ++i) CMP(Text(a->user[i], b->user[i], 32));
  CMP(ABAddressCompare(&a->home, &b->home));
  CMP(ABAddressCompare(&a->business, &b->business));
  CMP(ABCompanyCompare(&a->company, &b->company));
  CMP(ABPhonesCompare(&a->phones, &b->phones));
  // These are compared as reference numbers and the texts behind them are not read, so equal notes
  // held under different numbers make the entries differ.
  CMP(U32Compare(a->formatted_address, b->formatted_address));
  CMP(U32Compare(a->general_notes, b->general_notes));
  CMP(U32Compare(a->history, b->history));
  CMP(U32Compare(a->bitmap, b->bitmap));
  CMP(U32Compare(a->bitmap_type, b->bitmap_type));
  CMP(Text(a->web_pages[0], b->web_pages[0], 128));
  CMP(Text(a->web_pages[1], b->web_pages[1], 128));
  // The X.400 comparators take character pointers, hence the casts. They also hide the real types,
  // so the compiler will not notice if the layout of these blocks stops matching what the
  // comparators read.
  CMP(X400PersonalNameCompare(reinterpret_cast<const char*>(&a->x400_name),
                              reinterpret_cast<const char*>(&b->x400_name)));
  CMP(X400AddressCompare(reinterpret_cast<const char*>(&a->x400_org),
                         reinterpret_cast<const char*>(&b->x400_org)));
  CMP(Text(a->email_addr[0], b->email_addr[0], 64));
  CMP(Text(a->email_addr[1], b->email_addr[1], 64));
  CMP(Text(a->email_ms_network, b->email_ms_network, 64));
  CMP(Text(a->email_ms_user, b->email_ms_user, 64));
  CMP(Text(a->email_ms_server, b->email_ms_server, 64));
  CMP(Text(a->email_mac_display, b->email_mac_display, 64));
  CMP(Text(a->email_mac_user, b->email_mac_user, 64));
  CMP(Text(a->email_mac_server, b->email_mac_server, 64));
  CMP(U32Compare(a->email_type, b->email_type));
  return U32Compare(a->unknown_vcard_data, b->unknown_vcard_data);
}

// This order is not a shortened copy of the one in ABEntryCompare. The item id precedes the
// address-book id here, so for equal entry ids, a lower item id with a higher book id sorts first
// here but second there. The two must not be mixed on one sorted sequence.
int ABEntryShortCompare(const void* pa, const void* pb, uint32_t) {
  const VELAPI_ABEntryShort* a = static_cast<const VELAPI_ABEntryShort*>(pa);
  const VELAPI_ABEntryShort* b = static_cast<const VELAPI_ABEntryShort*>(pb);
  CMP(xABEntryIdCompare(&a->xABEntryId, &b->xABEntryId));
  CMP(xItemIdCompare(&a->xItemId, &b->xItemId));
  CMP(xAddressBookIdCompare(&a->xAddressBookId, &b->xAddressBookId));
  CMP(U32Compare(a->header1, b->header1));
  CMP(Text(a->last_name, b->last_name, 40));
  CMP(Text(a->first_name, b->first_name, 32));
  CMP(U32Compare(a->relationship_type, b->relationship_type));
  CMP(U32Compare(a->bookmark, b->bookmark));
  CMP(xDateCompare(&a->birthday, &b->birthday));
  CMP(Text(a->email_addr[0], b->email_addr[0], 64));
  CMP(Text(a->email_addr[1], b->email_addr[1], 64));
  CMP(Text(a->company, b->company, 64));
  CMP(Text(a->reference_no, b->reference_no, 32));
  // Only the first two user fields take part, against four in the full comparison, so a change to
  // the third or fourth does not show here.
  CMP(Text(a->user[0], b->user[0], 32));
  CMP(Text(a->user[1], b->user[1], 32));
  CMP(Text(a->account_no, b->account_no, 32));
  CMP(Text(a->buyer_no, b->buyer_no, 32));
  CMP(ABPhoneCompare(&a->business1, &b->business1));
  CMP(Text(a->business1_ext, b->business1_ext, 5));
  CMP(ABPhoneCompare(&a->home1, &b->home1));
  CMP(ABPhoneCompare(&a->mobile1, &b->mobile1));
  // The business address goes before the home address, the reverse of the full comparison.
  CMP(ABAddressCompare(&a->business, &b->business));
  return ABAddressCompare(&a->home, &b->home);
}

// Keys are compared by entry id alone, records by their whole content. The record size and the
// record comparator must name the same type, because the comparator casts whatever the list holds.
// The code from BK_ListCreate is passed on unchanged.
uint32_t ABEntryListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xFHId), sizeof(VELAPI_AddressBookEntry),
                       BK_LIST_PLAIN, xABEntryIdCompare, ABEntryCompare);
}

// Uses the same key as the full list but smaller records. Both creators yield a plain BK_LIST, so
// the compiler cannot tell the two kinds apart and the caller must remember which one it holds.
uint32_t ABEntryShortListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xFHId), sizeof(VELAPI_ABEntryShort), BK_LIST_PLAIN,
                       xABEntryIdCompare, ABEntryShortCompare);
}
