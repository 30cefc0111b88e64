// Address-book and address-book entry records.
//
// An address book is a named container of entries that belongs to an item.
// An entry is one person's card: names, dates, addresses, phones, company
// data, X.400 name, e-mail addresses and references to long texts kept as
// streams beside the record (0: no stream).
//
// The address book keeps the natural alignment of wire structure 318. The
// entry has no wire structure of its own (the server keeps it as named
// values); its memory layout is fixed by the local store, which stores it
// whole: fields in order, u16 on even and u32 on multiples of four, texts
// unaligned, and two sub-records (personal information, phones) that start
// on a multiple of four. Text widths include the terminating zero.
#ifndef QV_LIB_API_VELAPI_ADDRBOOK_H
#define QV_LIB_API_VELAPI_ADDRBOOK_H

#include <cstddef>
#include <cstdint>

#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

enum : uint32_t { ADDRBOOK_NAME_SIZE = 65, ADDRBOOK_TEXT_SIZE = 129 };

// The address book (structure 318: 480 bytes on the wire, 484 in memory).
struct VELAPI_AddressBook {
  uint32_t word;                          // carried
  uint32_t type;                          // 0 to 3
  VELAPI_xAddressBookId xAddressBookId;   // key of address-book lists
  VELAPI_xItemId item;                    // returned by the server at creation
  VELAPI_xItemId owner;                   // the owning item
  uint32_t created;                       // a time returned at creation
  char name[ADDRBOOK_NAME_SIZE];          // at most 64 characters
  char text8[ADDRBOOK_TEXT_SIZE];         // carried
  char texts9[4][ADDRBOOK_NAME_SIZE];     // members 9 to 12, carried
};

static_assert(sizeof(VELAPI_AddressBook) == 484, "address book is 484 bytes");
static_assert(offsetof(VELAPI_AddressBook, xAddressBookId) == 8, "book id");
static_assert(offsetof(VELAPI_AddressBook, item) == 16, "book member 4");
static_assert(offsetof(VELAPI_AddressBook, owner) == 20, "book owner");
static_assert(offsetof(VELAPI_AddressBook, created) == 24, "book time");
static_assert(offsetof(VELAPI_AddressBook, name) == 28, "book name");
static_assert(offsetof(VELAPI_AddressBook, text8) == 93, "book member 8");
static_assert(offsetof(VELAPI_AddressBook, texts9) == 222, "book members 9-12");

// A date (structure 323 "{BBS}").
struct VELAPI_Date {
  uint8_t day;
  uint8_t month;
  uint16_t year;
};

// X.400 personal name: 68 bytes, the same block as in the item record.
struct VELAPI_X400Name {
  char surname[41];
  char given_name[17];
  char initials[6];
  char generation[4];
};

// X.400 organisation part: 235 bytes, the same block as in the item record.
struct VELAPI_X400Org {
  char org_units[4][33];
  char org[65];
  char country[4];
  char admin_domain[17];
  char private_domain[17];
};

// The dates block of an entry (DATE... to NOTE).
struct VELAPI_ABPersonalInfo {
  VELAPI_Date birthday;
  VELAPI_xEvInstAttId birthday_att;     // the calendar entry showing the date
  VELAPI_Date anniversary;
  VELAPI_xEvInstAttId anniversary_att;
  VELAPI_Date date1;
  VELAPI_xEvInstAttId date1_att;
  char date1_info[129];
  VELAPI_Date date2;
  VELAPI_xEvInstAttId date2_att;
  char date2_info[129];
  char spouse_name[65];
  uint32_t note;                        // stream reference
};

// A postal address.
struct VELAPI_ABAddress {
  char street[129];
  char city[33];
  char country[33];
  char state[33];
  char zip[17];
};

// The company block.
struct VELAPI_ABCompany {
  char job_title[33];
  char company[65];
  char department[33];
  char office[33];
  char assistant[65];
  char reference_no[33];
  char account_no[33];
  char buyer_no[33];
  char industry_type[33];
};

// A phone number.
struct VELAPI_ABPhone {
  char country[6];
  char area[6];
  char number[21];
};

// The phones block.
struct VELAPI_ABPhones {
  VELAPI_ABPhone business1;
  char business1_ext[6];
  VELAPI_ABPhone business2;
  char business2_ext[6];
  VELAPI_ABPhone fax1;
  VELAPI_ABPhone fax2;
  VELAPI_ABPhone home1;
  VELAPI_ABPhone home2;
  VELAPI_ABPhone mobile1;
  VELAPI_ABPhone mobile2;
  VELAPI_ABPhone pager1;
  VELAPI_ABPhone assistant1;
  char assistant1_ext[6];
  uint32_t other;                      // stream reference
};

// The entry (3164 bytes in memory).
struct VELAPI_AddressBookEntry {
  VELAPI_xFHId xABEntryId;
  VELAPI_xAddressBookId xAddressBookId;
  VELAPI_xItemId xItemId;              // carried
  uint32_t header1;                    // 0 to 4
  uint32_t header2;                    // lowest byte 0
  uint32_t header3;                    // carried
  char last_name[41];
  char first_name[33];
  char alias_name[33];
  uint16_t relationship_type;
  char salutation[129];
  VELAPI_ABPersonalInfo personal;
  uint32_t timestamp;
  uint32_t creation_date;
  uint32_t modification_date;
  VELAPI_xItemId last_modifier;
  uint16_t bookmark;
  uint8_t time_zone;
  char vcard_time_zone[9];
  char user[4][33];
  VELAPI_ABAddress home;
  VELAPI_ABAddress business;
  uint32_t formatted_address;          // stream reference
  VELAPI_ABCompany company;
  VELAPI_ABPhones phones;
  uint32_t general_notes;              // stream reference
  uint32_t history;                    // stream reference
  uint32_t bitmap;                     // stream reference
  uint16_t bitmap_type;
  char web_pages[2][129];
  VELAPI_X400Name x400_name;
  VELAPI_X400Org x400_org;
  char email_addr[2][65];
  char email_ms_network[65];
  char email_ms_user[65];
  char email_ms_server[65];
  char email_mac_display[65];
  char email_mac_user[65];
  char email_mac_server[65];
  uint16_t email_type;
  uint32_t unknown_vcard_data;         // stream reference
};

static_assert(sizeof(VELAPI_Date) == 4, "date is 4 bytes");
static_assert(sizeof(VELAPI_X400Name) == 68, "X.400 name is 68 bytes");
static_assert(sizeof(VELAPI_X400Org) == 235, "X.400 organisation is 235 bytes");
static_assert(sizeof(VELAPI_ABPhone) == 33, "phone is 33 bytes");
static_assert(sizeof(VELAPI_ABAddress) == 245, "address is 245 bytes");
static_assert(sizeof(VELAPI_AddressBookEntry) == 3164, "entry is 3164 bytes");
static_assert(offsetof(VELAPI_AddressBookEntry, xAddressBookId) == 12, "book");
static_assert(offsetof(VELAPI_AddressBookEntry, xItemId) == 20, "entry item");
static_assert(offsetof(VELAPI_AddressBookEntry, header1) == 24, "header 1");
static_assert(offsetof(VELAPI_AddressBookEntry, last_name) == 36, "last name");
static_assert(offsetof(VELAPI_AddressBookEntry, relationship_type) == 144,
              "relationship type");
static_assert(offsetof(VELAPI_AddressBookEntry, salutation) == 146, "salutation");
static_assert(offsetof(VELAPI_AddressBookEntry, personal) == 276, "dates block");
static_assert(offsetof(VELAPI_AddressBookEntry, personal.date2) == 466, "date 2");
static_assert(offsetof(VELAPI_AddressBookEntry, personal.date2_att) == 472,
              "date 2 attendance");
static_assert(offsetof(VELAPI_AddressBookEntry, personal.spouse_name) == 617,
              "spouse name");
static_assert(offsetof(VELAPI_AddressBookEntry, personal.note) == 684, "note");
static_assert(offsetof(VELAPI_AddressBookEntry, timestamp) == 688, "time stamp");
static_assert(offsetof(VELAPI_AddressBookEntry, last_modifier) == 700,
              "last modifier");
static_assert(offsetof(VELAPI_AddressBookEntry, bookmark) == 704, "bookmark");
static_assert(offsetof(VELAPI_AddressBookEntry, time_zone) == 706, "time zone");
static_assert(offsetof(VELAPI_AddressBookEntry, user) == 716, "user fields");
static_assert(offsetof(VELAPI_AddressBookEntry, home) == 848, "home address");
static_assert(offsetof(VELAPI_AddressBookEntry, business) == 1093, "business");
static_assert(offsetof(VELAPI_AddressBookEntry, formatted_address) == 1340,
              "formatted address");
static_assert(offsetof(VELAPI_AddressBookEntry, company) == 1344, "company");
static_assert(offsetof(VELAPI_AddressBookEntry, company.industry_type) == 1672,
              "industry type");
static_assert(offsetof(VELAPI_AddressBookEntry, phones) == 1708, "phones");
static_assert(offsetof(VELAPI_AddressBookEntry, phones.assistant1_ext) == 2050,
              "assistant extension");
static_assert(offsetof(VELAPI_AddressBookEntry, phones.other) == 2056,
              "other phones");
static_assert(offsetof(VELAPI_AddressBookEntry, general_notes) == 2060,
              "general notes");
static_assert(offsetof(VELAPI_AddressBookEntry, bitmap_type) == 2072,
              "bitmap type");
static_assert(offsetof(VELAPI_AddressBookEntry, web_pages) == 2074, "web pages");
static_assert(offsetof(VELAPI_AddressBookEntry, x400_name) == 2332, "X.400");
static_assert(offsetof(VELAPI_AddressBookEntry, x400_org) == 2400, "X.400 org");
static_assert(offsetof(VELAPI_AddressBookEntry, email_addr) == 2635, "e-mail");
static_assert(offsetof(VELAPI_AddressBookEntry, email_mac_server) == 3090,
              "mac e-mail server");
static_assert(offsetof(VELAPI_AddressBookEntry, email_type) == 3156,
              "e-mail type");
static_assert(offsetof(VELAPI_AddressBookEntry, unknown_vcard_data) == 3160,
              "unknown vCard data");

#endif
