/*
 * Turns the controls of four rights pages into changes of one 32-bit word per page. Load fetches
 * the word and its flags from the book and Show puts them on display; the bit handlers change
 * m_rights only, and Apply hands the word back when the page is left. The uses-defaults toggle is
 * the exception, as it alters the book at once. Attach has to come first, since OnUseDefaults
 * relies on the book pointer.
 */
#include "people/KDR_AccR_Pages.h"

namespace {

constexpr uint32_t kFullDesignate = 0x2u;
constexpr uint32_t kAllDeny = 0x3FFFFCu;  // bits 2 to 21
constexpr uint32_t kPublicModify = 1u << 11;

// Deny bits of a designate row: modify, view / reply, see times.
const int kDenyBits[3][3] = {{8, 5, 2}, {9, 6, 3}, {10, 7, 4}};
// The three bits of each task class; public has one.
const int kTaskBits[4][3] = {{12, 15, 18}, {13, 16, 19}, {14, 17, 20}, {21, 21, 21}};

uint32_t Bit(int n) { return 1u << n; }

}  // namespace

// ---------------------------------------------------------------------------

void KDR_AccR_Page::Attach(KDR_AccR_Book* book, int kind) {
  m_book = book;
  m_kind = kind;
  m_rights = book->GetDefaultRights(kind);
  m_usesDefaults = true;
}

void KDR_AccR_Page::Load() {
  if (m_book == nullptr) return;
  m_book->GetRights(m_kind, m_rights, m_isDefault, m_usesDefaults);
  Show();
}

bool KDR_AccR_Page::Apply() {
  if (m_book == nullptr) return true;
  // A page on defaults stores nothing here, as SetRights would create an own entry for the person.
  if (!m_usesDefaults) m_book->SetRights(m_kind, m_rights);
  return CommitWidgets();
}

void KDR_AccR_Page::OnUseDefaults() {
  m_usesDefaults = GetUseDefaults();
  if (m_usesDefaults) {
    m_book->UseDefaults(m_kind);
    m_rights = m_book->GetDefaultRights(m_kind);
  } else {
    // The new own entry starts as a copy of the word last shown.
    m_book->SetRights(m_kind, m_rights);
  }
  Show();
}

// ---------------------------------------------------------------------------

int KDR_AccR_DesigPage::RowLevel(uint32_t rights, int row) {
  // The strictest denial is tested first: 0x120 sets bits 8 and 5, so row 0 shows kSeeTimes and
  // not kCanView.
  if ((rights & Bit(kDenyBits[row][2])) != 0) return kSeeNothing;
  if ((rights & Bit(kDenyBits[row][1])) != 0) return kSeeTimes;
  if ((rights & Bit(kDenyBits[row][0])) != 0) return kCanView;
  return kCanModify;
}

bool KDR_AccR_DesigPage::Modifiable(uint32_t rights) {
  if ((rights & kPublicModify) == 0) return true;
  for (int row = 0; row < 3; ++row)
    if (RowLevel(rights, row) == kCanModify) return true;
  return false;
}

bool KDR_AccR_DesigPage::TaskAllowed(uint32_t rights, int task) {
  // The third bit can stand for the class because OnTask changes all three together; for public
  // tasks all three are bit 21.
  return (rights & Bit(kTaskBits[task][2])) == 0;
}

void KDR_AccR_DesigPage::Show() {
  // This changes the word itself, so Apply stores the result: 0xF00, where every row can view and
  // public modify is denied, becomes 0xFFC. The default entry and a person on defaults are shown
  // as they stand.
  if (!m_isDefault && !m_usesDefaults && !Modifiable(m_rights)) {
    for (int row = 0; row < 3; ++row)
      for (int b = 0; b < 3; ++b) m_rights |= Bit(kDenyBits[row][b]);
    m_rights &= ~kFullDesignate;
  }
  Refresh();
}

void KDR_AccR_DesigPage::OnLevel(int row, int level) {
  if (row < 0 || row > 2) return;
  const uint32_t modify = Bit(kDenyBits[row][0]), view = Bit(kDenyBits[row][1]),
                 times = Bit(kDenyBits[row][2]);
  // Each level clears the denials up to its own and sets those beyond it. The full-rights bit
  // cannot stay beside a denial: 0x2 with kCanView on row 0 becomes 0x100.
  switch (level) {
    case kCanModify:
      m_rights &= ~(modify | view | times);
      if (row == kPersonal) m_rights &= ~kFullDesignate;
      break;
    case kCanView:
      m_rights = (m_rights | modify) & ~(view | times | kFullDesignate);
      break;
    case kSeeTimes:
      m_rights = (m_rights | modify | view) & ~(times | kFullDesignate);
      break;
    default:
      m_rights = (m_rights | modify | view | times) & ~kFullDesignate;
      break;
  }
  Show();
}

void KDR_AccR_DesigPage::OnPublicModify(bool set) {
  if (set)
    m_rights &= ~kPublicModify;
  else
    m_rights = (m_rights | kPublicModify) & ~kFullDesignate;
  Show();
}

void KDR_AccR_DesigPage::OnTask(int task, bool set) {
  if (task < 0 || task > 3) return;
  uint32_t bits = 0;
  for (int b : kTaskBits[task]) bits |= Bit(b);
  if (set)
    m_rights &= ~bits;
  else
    m_rights = (m_rights | bits) & ~kFullDesignate;
}

void KDR_AccR_DesigPage::OnFullRights() {
  m_rights = (m_rights & ~kAllDeny) | kFullDesignate;
  Show();
}

void KDR_AccR_DesigPage::OnNoRights() {
  m_rights = (m_rights | kAllDeny) & ~kFullDesignate;
  Show();
}

// ---------------------------------------------------------------------------

int KDR_AccR_ViewPage::RowLevel(uint32_t rights, int row) {
  // Two bits per row, the upper one winning: 0x0D gives kTimesOnly for row 0, kDetails for row 1
  // and kNone for row 2.
  const uint32_t bits = (rights >> (2 * row)) & 3u;
  if ((bits & 2u) != 0) return kDetails;
  if ((bits & 1u) != 0) return kTimesOnly;
  return kNone;
}

void KDR_AccR_ViewPage::OnLevel(int row, int level) {
  if (row < 0 || row > 2) return;
  const uint32_t value = level == kDetails ? 3u : level == kTimesOnly ? 1u : 0u;
  m_rights = (m_rights & ~(3u << (2 * row))) | value << (2 * row);
}

void KDR_AccR_ViewPage::OnFullRights() {
  m_rights |= 0xFFu;
  Show();
}

void KDR_AccR_ViewPage::OnNoRights() {
  m_rights &= ~0xFFu;
  Show();
}

// ---------------------------------------------------------------------------

void KDR_AccR_TasksPage::OnFullRights() {
  m_rights = (m_rights & ~1u) | 6u;
  Show();
}

void KDR_AccR_TasksPage::OnNoRights() {
  m_rights = (m_rights | 1u) & ~6u;
  Show();
}

bool KDR_AccR_TasksPage::CommitWidgets() {
  // Starts from 0, so bits above 2 are dropped. Apply calls this after storing the earlier word,
  // which the SetRights below replaces. With only the confidential toggle on, the word is 5.
  uint32_t word = 0;
  if (!GetNormal()) word |= 1u;
  if (GetConfidential()) word |= 4u;
  if (GetPersonal()) word |= 2u;
  m_rights = word;
  if (!m_usesDefaults && m_book != nullptr) m_book->SetRights(m_kind, word);
  return true;
}

// ---------------------------------------------------------------------------

void KDR_AccR_SchedPage::OnCanInvite(bool set) {
  // Bit 0 is a refusal, so allowing clears it; the other bits stay, and the book learns of the
  // change at Apply.
  if (set)
    m_rights &= ~1u;
  else
    m_rights |= 1u;
}
