/*
 * Exports the entries of one address book as delimited text, batch by batch, from inside a
 * progress dialog. ExportAddressBook opens the output and runs the dialog; ProgressCallback turns
 * each call back into one ExportEntries batch, which hands its entries to WriteEntry. The batches
 * share the last id read and the failure flags, which ExportAddressBook resets before the run and
 * reads after it to decide whether the output counts. KDR_ExportAB supplies WriteEntry, with
 * FormatLine building the text.
 */
#include "exchange/KDR_ExportAddressBook.h"

#include <string>

#include "data/KDR_ABEntry.h"
#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_ProgressDlog.h"

KDR_ExportAddressBookBase::KDR_ExportAddressBookBase(KDR_Database* database,
                                                     const KDR_TransferABSettings* settings)
    : KDR_ExportASCII(database), m_settings(settings) {}

KDR_ExportAddressBookBase::KDR_ExportAddressBookBase(KDR_Database* database, KDR_OutStream& out,
                                                     const KDR_TransferABSettings* settings)
    : KDR_ExportASCII(database, out), m_settings(settings) {}

KDR_ProgressDlog* KDR_ExportAddressBookBase::CreateProgress() {
  return KDR_ProgressDlog::CreateProgressDialog();
}

uint32_t KDR_ExportAddressBookBase::ExportAddressBook(uint32_t value) {
  m_value = value;
  if (m_settings == nullptr || m_database == nullptr) return kExportWriteError;
  uint32_t opened = OpenOutput();
  if (opened != 0) return opened;

  m_firstId = VELAPI_xFHId();
  m_lastId = VELAPI_xFHId();
  m_started = false;
  m_entriesWritten = 0;
  m_writeFailed = false;
  m_readFailed = false;
  // Stays false when no dialog could be made or an exception ends the run, so both cases answer 2.
  bool finished = false;
  try {
    m_total = m_database->ABCountTotalPersonalEntries(&m_settings->book, &m_settings->owner);
    KDR_ProgressDlog* progress = CreateProgress();
    if (progress != nullptr) {
      progress->SetStepCallback(&ProgressCallback, reinterpret_cast<uintptr_t>(this));
      progress->SetTitle(uint16_t{22747});
      progress->SetCaption(KDR_String());
      progress->SetQuestion(uint16_t{22749});
      progress->SetTotal(m_total);
      progress->SetPosition(0);
      progress->SetButtonLabel(uint16_t{22783});
      finished = progress->Run();  // deletes the dialog
    }
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    finished = false;
  }
  // ExportEntries answers false at the normal end and after a failure alike, so a dialog that
  // finished does not prove a complete export; the two flags tell the cases apart.
  if (!finished || m_readFailed || m_writeFailed) {
    // Stopped, or the entries could not all be read or written: no file.
    if (IsInteractive()) {
      DiscardOutput();
      if (m_writeFailed) ShowMessage(2, 22827, nullptr);
    } else {
      CloseOutput();
    }
    return kExportWriteError;
  }
  return CloseOutput() == 0 ? 0u : static_cast<uint32_t>(kExportWriteError);
}

// The driver value must be made from a KDR_ExportAddressBookBase pointer, as ExportAddressBook
// does, since the cast back adjusts nothing. A batch that failed also answers 2.
int KDR_ExportAddressBookBase::ProgressCallback(KDR_ProgressDlog* progress, uintptr_t driver) {
  auto* self = reinterpret_cast<KDR_ExportAddressBookBase*>(driver);
  return self->ExportEntries(progress) ? 0 : 2;
}

bool KDR_ExportAddressBookBase::ExportEntries(KDR_ProgressDlog* progress) {
  uint8_t more = 0;
  try {
    KDR_ABAutoSet set(m_database);
    uint32_t count = 0;
    const bool first = !m_started;
    m_started = true;
    // The first batch passes no start id, later ones the last id of the batch before. That id has
    // to outlive the callback, which is why it is a member.
    m_database->ABEntrySelect(0, m_settings->book, 0, nullptr, KDR_String("*"), kSelectBatch, 0,
                              first ? nullptr : &m_firstId, &m_lastId, set, count, more);
    // A batch that finds nothing ends the run, whatever the flag says.
    if (count == 0) more = 0;
    // Starts at 1 for an empty selection, so nothing is fetched from it.
    uint8_t end = count == 0 ? 1 : 0;
    for (bool firstFetch = true; end == 0 && !m_writeFailed; firstFetch = false) {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      m_database->ABEntryEnum(set.Get(), firstFetch, kFetchGroup, &list, end);
      VELAPI_xFHId id;
      VELAPI_AddressBookEntry record;
      for (uint32_t c = BK_ListGetFirst(list, &id, &record); c == 0;
           c = BK_ListGetNext(list, &id, &record)) {
        KDR_ABEntry entry(m_settings->book, m_database, record);
        if (!WriteEntry(entry)) {
          m_writeFailed = true;
          // Leaves only the current group; the outer loop then stops on m_writeFailed.
          break;
        }
        // Counts entries handled: one that WriteEntry skips while answering true is included, so
        // the dialog still moves on.
        ++m_entriesWritten;
      }
    }
    // The next selection starts after the last entry read.
    m_firstId = m_lastId;
  } catch (int kind) {
    // A selection or fetch that fails would fail again: the run ends.
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    m_readFailed = true;
    return false;
  }
  if (more != 0) {
    if (progress != nullptr) progress->SetPosition(m_entriesWritten);
    return !m_writeFailed;
  }
  if (progress != nullptr) progress->SetPosition(m_total);
  return false;
}

KDR_ExportAB::KDR_ExportAB(KDR_Database* database, const KDR_TransferABSettings* settings,
                           char separator)
    : KDR_ExportAddressBookBase(database, settings), m_separator(separator) {
  m_extension = separator == '\t' ? ".txt" : ".csv";
}

KDR_ExportAB::KDR_ExportAB(KDR_Database* database, KDR_OutStream& out,
                           const KDR_TransferABSettings* settings, char separator)
    : KDR_ExportAddressBookBase(database, out, settings), m_separator(separator) {
  m_extension = separator == '\t' ? ".txt" : ".csv";
}

// Each chosen field keeps its column: id 0, an unknown id or a null text gives an empty one.
// FindField answers a row counted from 1, with 0 for not found, hence row - 1. With a comma, the
// texts Ann, null and 5" x give Ann,,"5"" x".
std::string KDR_ExportAB::FormatLine(const char* const* texts, const uint32_t* fields,
                                     uint16_t fieldCount, char separator) {
  std::string line;
  for (uint16_t i = 0; i < fieldCount; ++i) {
    uint32_t id = fields[i];
    uint32_t row = id != 0 ? KDR_ABEntry::FindField(id) : 0;
    const char* text = row != 0 ? texts[row - 1] : nullptr;
    if (text != nullptr) {
      std::string value(text);
      if (value.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) {
        line += value;
      } else {
        line += '"';
        for (size_t k = 0; k < value.size(); ++k) {
          char c = value[k];
          // Inside quotes CR LF shrinks to LF; a CR on its own is kept.
          if (c == '\r' && k + 1 < value.size() && value[k + 1] == '\n') continue;
          if (c == '"') line += '"';
          line += c;
        }
        line += '"';
      }
    }
    if (i + 1 < fieldCount) line += separator;
  }
  return line;
}

// The array starts all null so that FreeFieldTexts never meets an uninitialised pointer when
// GetAllFieldTexts throws part way. That entry is counted as failed but the answer stays true, so
// the run goes on; only a bad output answers false.
bool KDR_ExportAB::WriteEntry(KDR_ABEntry& entry) {
  char* texts[KDR_ABFIELD_COUNT] = {};
  bool good = true;
  try {
    entry.GetAllFieldTexts(texts);
    std::string line =
        FormatLine(texts, m_settings->fields, m_settings->fieldCount, m_separator);
    line += '\n';
    Put(line.data(), static_cast<uint32_t>(line.size()));
    good = IsOutputGood();
  } catch (int) {
    // An entry whose fields cannot be read is left out.
    CountFailed();
  }
  KDR_ABEntry::FreeFieldTexts(texts);
  return good;
}
