// The pieces every entry text of a text job is made of: labels, sentences,
// line breaks and the names of items.
#include <cstring>
#include <string>

#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/text/KDR_TextJob.h"
#include "print/text/KDR_TextJobSupport.h"

using namespace qvtext;

KDR_Database* KDR_TextJob::Database() const {
  if (m_context != nullptr && m_context->GetDatabase() != nullptr) return m_context->GetDatabase();
  return KDR_Database::GetDatabase();
}

uint32_t KDR_TextJob::AddStyled(uint8_t style, const char* text, uint16_t flags) {
  std::string words = text != nullptr ? text : "";
  if ((flags & 1) != 0) {
    // Joined lines: line breaks and tabs become blanks, runs of blanks
    // shrink to one.
    std::string joined;
    for (char c : words) {
      if (c == '\r') continue;
      if (c == '\n' || c == '\t') c = ' ';
      if (c == ' ' && !joined.empty() && joined.back() == ' ') continue;
      joined += c;
    }
    words.swap(joined);
  }
  if ((flags & KDR_FT_TRIM_END) != 0) {
    // A sentence: no trailing blanks, and a full stop unless it already
    // ends with one, "!" or "?"; line breaks after it stay.
    std::string breaks;
    while (!words.empty() && std::strchr(" \t\r\n", words.back()) != nullptr) {
      if (words.back() == '\n') breaks += '\n';
      words.pop_back();
    }
    if (words.empty()) return 0;
    if (std::strchr(".!?", words.back()) == nullptr) words += '.';
    words += breaks;
  }
  return AddStyledText(style, words.c_str(), static_cast<uint16_t>(flags & ~1u));
}

uint32_t KDR_TextJob::AddMessage(uint8_t style, uint16_t messageId, uint16_t flags) {
  KDR_String text;
  text.LoadString(messageId);
  return AddStyled(style, text.GetBuffer(), flags);
}

uint32_t KDR_TextJob::AddLabel(uint16_t messageId) {
  KDR_String text;
  text.LoadString(messageId);
  std::string label = std::string(text.GetBuffer()) + ": ";
  return AddStyledText(kItalic, label.c_str(), 0);
}

uint32_t KDR_TextJob::AddLineBreak(uint32_t count) {
  // The breaks end the line of the last word: they are added at level 0,
  // so that no column of their own is opened on that line.
  const uint32_t level = GetLevel();
  uint32_t rc = ResetIndent();
  std::string breaks(count, '\n');
  if (rc == 0) rc = AddStyledText(kRegular, breaks.c_str(), 0);
  for (uint32_t i = 0; i < level && rc == 0; ++i) rc = Indent();
  return rc;
}

uint32_t KDR_TextJob::AddItemName(const VELAPI_xItemId& item) {
  KDR_Database* db = Database();
  if (db == nullptr) return 0;
  VELAPI_Item record = {};
  uint32_t rc = qvtext::Guard([&] { db->ItemGetById(item, record); });
  if (rc == 0) rc = AddItemRecordName(record);
  return rc;
}

uint32_t KDR_TextJob::AddItemRecordName(const VELAPI_Item& record) {
  KDR_Database* db = Database();
  if (db == nullptr) return 0;
  char name[216] = "";
  VELAPI_xItemId system = {};
  uint16_t type = 0;
  uint32_t rc = qvtext::Guard([&] {
    db->NodeSystemItemIdGet(system);
    db->ItemTypeGet(record.ItemKey, type);
  });
  if (rc != 0) return rc;
  if (type == 1) {
    rc = qvtext::Guard([&] { db->ItemNameFormat(record, "%re", name, sizeof(name) - 1); });
  } else if (std::memcmp(&system, &record.ItemKey, sizeof(system)) == 0) {
    KDR_String admin;
    admin.LoadString(22812);
    std::snprintf(name, sizeof(name), "%s", admin.GetBuffer());
  } else {
    rc = qvtext::Guard([&] { db->ItemNameFormat(record, "%gn %sn", name, sizeof(name) - 1); });
  }
  if (rc != 0) return rc;
  return AddStyledText(kRegular, name, 0);
}
