// The reconciliation questions of the upload: the user sees both states,
// what the off-line copy and the server's copy hold, the question and the
// entry's icon, and decides whether the off-line change is applied.
#include "data/KDR_Database.h"
#include "data/KDR_MessageText.h"
#include "data/KDR_ReconcileText.h"

namespace {
// The two state values are also message numbers: AskReconcileWith passes the states it gets
// straight to KDR_MessageText, so a state must have a text under the same number.
enum : uint16_t {
  kStateOfflineDeleted = 22372,
  kStateHostDeleted = 22375,
  kMsgEntryDeleted = 22377,
  kIconABEntry = 2068,
  kIconAddressBook = 1146,
};

// The descriptions of both copies; a copy that was deleted is said to be.
template <class Describe>
void DescribeCopies(uint16_t offlineState, uint16_t hostState, BA_PTR offlineSession,
                    BA_PTR hostSession, KDR_String& offline, KDR_String& host, Describe describe) {
  // A deleted copy is not looked up in its session and gets the fixed text instead. Each deleted
  // state counts for its own side only: 22372 as offlineState gives message 22377 for the off-line
  // copy, while the host copy is still described from its session.
  if (offlineState == kStateOfflineDeleted) {
    offline = KDR_MessageText(kMsgEntryDeleted);
  } else {
    describe(offlineSession, offline);
  }
  if (hostState == kStateHostDeleted) {
    host = KDR_MessageText(kMsgEntryDeleted);
  } else {
    // The host copy is described last, so a value that both calls write to a captured variable,
    // such as the icon, ends up as the host's.
    describe(hostSession, host);
  }
}
}  // namespace

bool KDR_Database::RunUploadReconcile(const KDR_String& /*states*/, const KDR_String& /*offline*/,
                                      const KDR_String& /*host*/, const KDR_String& /*question*/,
                                      uint32_t /*icon*/) {
  // Asks by message number. AskReconcileWith stores that number in m_reconcileQuestion just before
  // the call, so calling this alone would repeat the previous question.
  return AskYesNo(m_reconcileQuestion);
}

bool KDR_Database::AskReconcileEvent(const VELAPI_xEvendId& id, uint16_t offlineState,
                                     uint16_t hostState, uint16_t question) {
  KDR_String offline, host;
  // This icon remains when both copies are deleted, because then no describe call runs that could
  // replace it.
  uint32_t icon = KDR_EventIcon(0);
  // The off-line copy is read through m_transferSession and the server's copy through m_session.
  // Swapping them would put each text under the wrong side.
  DescribeCopies(offlineState, hostState, m_transferSession, m_session, offline, host,
                 [&](BA_PTR session, KDR_String& text) { DescribeEvent(session, id, text, icon); });
  return AskReconcileWith(offline, host, offlineState, hostState, question, icon);
}

bool KDR_Database::AskReconcileInstance(const VELAPI_xInstanceId& id, uint16_t offlineState,
                                        uint16_t hostState, uint16_t question) {
  KDR_String offline, host;
  uint32_t icon = KDR_EventIcon(0);
  DescribeCopies(offlineState, hostState, m_transferSession, m_session, offline, host,
                 [&](BA_PTR session, KDR_String& text) {
                   // The same id is used in both sessions; only the session decides which copy is
                   // read.
                   DescribeInstance(session, id, text, icon);
                 });
  return AskReconcileWith(offline, host, offlineState, hostState, question, icon);
}

bool KDR_Database::AskReconcileTask(const VELAPI_xTaskId& id, uint16_t offlineState,
                                    uint16_t hostState, uint16_t question) {
  KDR_String offline, host;
  // Tasks start from a constant, where events and instances call KDR_EventIcon for theirs.
  uint32_t icon = kKDR_TaskIcon;
  DescribeCopies(offlineState, hostState, m_transferSession, m_session, offline, host,
                 [&](BA_PTR session, KDR_String& text) { DescribeTask(session, id, text, icon); });
  return AskReconcileWith(offline, host, offlineState, hostState, question, icon);
}

bool KDR_Database::AskReconcileABEntry(const VELAPI_xFHId& id, uint16_t offlineState,
                                       uint16_t hostState, uint16_t question) {
  KDR_String offline, host;
  // DescribeABEntry takes no icon, so the fixed one is passed on below whatever the copies hold.
  DescribeCopies(offlineState, hostState, m_transferSession, m_session, offline, host,
                 [&](BA_PTR session, KDR_String& text) { DescribeABEntry(session, id, text); });
  return AskReconcileWith(offline, host, offlineState, hostState, question, kIconABEntry);
}

bool KDR_Database::AskReconcileAddressBook(const VELAPI_xAddressBookId& id, uint16_t offlineState,
                                           uint16_t hostState, uint16_t question) {
  KDR_String offline, host;
  DescribeCopies(offlineState, hostState, m_transferSession, m_session, offline, host,
                 [&](BA_PTR session, KDR_String& text) {
                   // As with address book entries, only the text comes from the copy.
                   DescribeAddressBook(session, id, text);
                 });
  return AskReconcileWith(offline, host, offlineState, hostState, question, kIconAddressBook);
}

// All five questions end here, with both descriptions ready. The states are joined in the order
// off-line, host, as in "first text, second text".
bool KDR_Database::AskReconcileWith(const KDR_String& offline, const KDR_String& host,
                                    uint16_t offlineState, uint16_t hostState, uint16_t question,
                                    uint32_t icon) {
  KDR_String states = KDR_MessageText(offlineState);
  states += ", ";
  states += KDR_MessageText(hostState);
  // Must be set before RunUploadReconcile, which reads the question number from this member.
  m_reconcileQuestion = question;
  return RunUploadReconcile(states, offline, host, KDR_MessageText(question), icon);
}
