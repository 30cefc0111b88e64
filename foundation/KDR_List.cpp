/*
 * Wraps one owned client-library list so that callers see exceptions in place of result codes.
 * Nearly every method makes a single library call and passes its code to Check together with a
 * fixed location number. The stepping methods go through Step instead, which separates the end of
 * the list from real failures and records it in m_eol. Lists made by the selecting methods are
 * handed to a new KDR_List, which then owns them.
 */
#include "foundation/KDR_List.h"

#include "foundation/KDR_Except.h"

namespace {

const char kFile[] = "KDR_List";

// The location is a label for the call, not a source line: 100 means DoGetSize, and both calls in
// the assignment share 50.
void Check(uint32_t code, int location) {
  if (code != 0) KDR_Except::ServiceException(kFile, location, code);
}

BK_CMPFUNC Cmp(KDR_CompareFunc f) { return f; }

}  // namespace

// Owns no list until Attach or an assignment supplies one. The eol flag starts at 1, since no step
// has succeeded yet.
KDR_List::KDR_List() : m_list(nullptr), m_eol(1) {}

KDR_List::KDR_List(uint32_t idSize, uint32_t dataSize, uint32_t flags,
                   KDR_CompareFunc idCompare, KDR_CompareFunc dataCompare)
    : m_list(nullptr), m_eol(1) {
  Check(BK_ListCreate(&m_list, idSize, dataSize, flags, Cmp(idCompare),
                      Cmp(dataCompare)),
        20);
}

// A list of ids alone: the data size is 0 and there is no data compare.
KDR_List::KDR_List(uint32_t idSize, uint32_t flags, KDR_CompareFunc idCompare)
    : m_list(nullptr), m_eol(1) {
  Check(BK_ListCreate(&m_list, idSize, 0, flags, Cmp(idCompare), nullptr), 40);
}

KDR_List::KDR_List(const KDR_List& other) : m_list(nullptr), m_eol(1) {
  Check(BK_ListCopy(&m_list, other.m_list), 30);
}

// Takes the list over without copying it; the destructor will destroy it, so the caller must not.
KDR_List::KDR_List(ListStruct* adopt) : m_list(adopt), m_eol(1) {}

KDR_List::~KDR_List() {
  // The code is dropped rather than given to Check, because an exception leaving a destructor
  // would end the program.
  if (m_list != nullptr) BK_ListDestroy(&m_list);
}

KDR_List& KDR_List::operator=(const KDR_List& other) {
  ListStruct* copy = nullptr;
  // The copy is made before the old list is touched, so a failed copy leaves this object as it
  // was, and self-assignment works without a special test. The eol flag is not carried over.
  Check(BK_ListCopy(&copy, other.m_list), 50);
  ListStruct* old = m_list;
  m_list = copy;
  if (old != nullptr) Check(BK_ListDestroy(&old), 50);
  return *this;
}

void KDR_List::Attach(ListStruct* adopt) {
  // Attaching the list already held must do nothing, or it would be destroyed and then kept.
  if (m_list != nullptr && m_list != adopt) {
    ListStruct* old = m_list;
    // Cleared before the destroy is checked, so that an exception there does not leave m_list
    // pointing at the old list. In that case the new list has not been adopted and still belongs
    // to the caller.
    m_list = nullptr;
    Check(BK_ListDestroy(&old), 180);
  }
  m_list = adopt;
}

const char* KDR_List::CheckLibraryVersion() {
  static char text[64];
  static bool fetched = false;
  if (!fetched) {
    uint32_t letter, major, minor;
    char comment[64];
    Check(BK_ListGetVersion(&letter, &major, &minor, comment, text), 10);
    // Set only once Check has passed, so a failed fetch is tried again on the next call. The
    // returned text is static and must not be freed.
    fetched = true;
  }
  return text;
}

uint32_t KDR_List::DoGetSize() const {
  uint32_t n = 0;
  Check(BK_ListGetElemNum(m_list, &n), 100);
  return n;
}

uint32_t KDR_List::GetDataSize() const {
  uint32_t n = 0;
  Check(BK_ListGetDataSize(m_list, &n), 110);
  return n;
}

uint32_t KDR_List::GetKeySize() const {
  uint32_t n = 0;
  Check(BK_ListGetIdSize(m_list, &n), 120);
  return n;
}

bool KDR_List::HasAttribute(uint32_t flags) const {
  uint32_t code = 0;
  // The answer and the result code arrive separately; the answer is used only after the code has
  // been checked.
  bool set = BK_ListHasFlag(m_list, flags, &code);
  Check(code, 80);
  return set;
}

uint32_t KDR_List::CountOccurrences(const void* id, const void* data) const {
  uint32_t n = 0;
  Check(BK_ListCountMembers(m_list, id, data, &n), 150);
  return n;
}

bool KDR_List::IsMember(const void* id, const void* data) const {
  return CountOccurrences(id, data) != 0;
}

void KDR_List::DoGetValueAt(const void* id, void* data) const {
  Check(BK_ListGet(m_list, id, data), 90);
}

int KDR_List::Compare(const KDR_List& other) const {
  int32_t result = 0;
  Check(BK_ListCompare(m_list, other.m_list, &result), 60);
  return result;
}

bool KDR_List::IsIncludedIn(const KDR_List& other) const {
  uint32_t result = 0;
  Check(BK_ListIncluded(m_list, other.m_list, &result), 140);
  return result != 0;
}

bool KDR_List::IsSameSet(const KDR_List& other) const {
  uint32_t result = 0;
  Check(BK_ListEqual(m_list, other.m_list, &result), 70);
  return result != 0;
}

KDR_List KDR_List::SelectByKey(const void* id) const {
  ListStruct* out = nullptr;
  Check(BK_ListCopyById(&out, m_list, id), 130);
  return KDR_List(out);
}

// Adapts the library's callback to KDR_ListFilter: the caller's filter receives the KDR_List being
// searched in place of the raw list handle, plus its own argument.
int KDR_List::SelectThunk(BK_LIST, const void* id, const void* data,
                          void* arg) {
  FilterArg* f = static_cast<FilterArg*>(arg);
  return f->filter(f->self, id, data, f->arg);
}

KDR_List KDR_List::Select(KDR_ListFilter filter, void* arg) const {
  // Lives on the stack, which is enough because the pointer to it serves only the filtered copy
  // made in this call.
  FilterArg f = {this, filter, arg};
  ListStruct* out = nullptr;
  Check(BK_ListCopyFiltered(&out, m_list, SelectThunk, &f), 340);
  return KDR_List(out);
}

void KDR_List::DoAdd(const void* id, const void* data) {
  Check(BK_ListAddTo(m_list, id, data), 250);
}

void KDR_List::DoAddTail(const void* id, const void* data) {
  Check(BK_ListAddLast(m_list, id, data), 240);
}

void KDR_List::DoInsertAfter(const void* refId, const void* refData,
                             const void* id, const void* data) {
  Check(BK_ListAddAfter(m_list, refId, refData, id, data), 220);
}

void KDR_List::DoInsertBefore(const void* refId, const void* refData,
                              const void* id, const void* data) {
  Check(BK_ListAddBefore(m_list, refId, refData, id, data), 230);
}

void KDR_List::DoSetValueAt(const void* id, const void* oldData,
                            const void* newData) {
  Check(BK_ListChangeData(m_list, id, oldData, newData), 170);
}

void KDR_List::DoDelete(const void* id, const void* data) {
  Check(BK_ListDeleteFrom(m_list, id, data), 270);
}

void KDR_List::DoDeleteAll() { Check(BK_ListDeleteAll(m_list), 260); }

void KDR_List::DoMerge(const KDR_List& source) {
  Check(BK_ListMerge(m_list, source.m_list), 190);
}

void KDR_List::DoQuickSort(KDR_CompareFunc idCompare,
                           KDR_CompareFunc dataCompare) {
  Check(BK_ListQuickSort(m_list, Cmp(idCompare), Cmp(dataCompare)), 200);
}

void KDR_List::SetCompareFunctions(KDR_CompareFunc idCompare,
                                   KDR_CompareFunc dataCompare) {
  Check(BK_ListSetCompare(m_list, Cmp(idCompare), Cmp(dataCompare)), 160);
}

void KDR_List::SetAttribute(uint32_t flag, uint32_t on) {
  Check(BK_ListSetFlag(m_list, flag, on), 210);
}

// The end sets the flag and gives false; any other failure goes to Check before the flag is
// changed. Walking a list of two elements gives true, true, false, with DoGetEol at 0, 0, 1.
bool KDR_List::Step(uint32_t code, int location) {
  if (code == BK_LIST_EOL) {
    m_eol = 1;
    return false;
  }
  Check(code, location);
  m_eol = 0;
  return true;
}

// The position is kept in the list itself, so a nested walk over the same object would move the
// outer one.
bool KDR_List::DoIterStart(void* id, void* data) {
  return Step(BK_ListGetFirst(m_list, id, data), 280);
}

bool KDR_List::DoIterLast(void* id, void* data) {
  return Step(BK_ListGetLast(m_list, id, data), 290);
}

bool KDR_List::DoIterContinue(void* id, void* data) {
  return Step(BK_ListGetNext(m_list, id, data), 300);
}

bool KDR_List::DoIterPrevious(void* id, void* data) {
  return Step(BK_ListGetPrev(m_list, id, data), 310);
}

// Acts on the element at the cursor, so a successful step must come first; the eol flag is left
// alone.
void KDR_List::DoIterChange(const void* id, const void* data) {
  Check(BK_ListChangeCurrent(m_list, id, data), 330);
}

void KDR_List::DoIterDelete() { Check(BK_ListDeleteCurrent(m_list), 320); }
