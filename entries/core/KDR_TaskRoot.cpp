/*
 * Shows one owner's tasks as a sorted list of rows, and lets the user filter, create, complete,
 * copy and delete them. The data view owns a root, the root selects tasks from the shared cache
 * and makes a row for each one it may show, and each row holds a reference to its task. An edit
 * goes to the database first or to the cache's refresh, and then the cache notifies the views. The
 * rows change when that notice comes back through OnTasksChanged, not in the action itself. Access
 * tests depend on the agenda current in the cache, so most of them run inside an AgendaScope.
 */
#include "entries/core/KDR_TaskRoot.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
constexpr const char kRoot[] = "KDR_TaskRoot";
constexpr const char kRow[] = "KDR_TaskFolder";
constexpr const char kSection[] = "TASKPREFS";
constexpr uint32_t kTaskViewKind = 7;
// The change bits that rebuild a row (description to comment).
constexpr uint32_t kRowChangeMask = 0x1FF00000;

const VELAPI_Task& Record(const KDR_Task* task) { return *task; }

// The record's status is the completion in percent: 0 is not started, 100 is done.
uint8_t Completion(const KDR_Task* task) { return Record(task).status; }

// Without a database there is no profile, and the callers then keep their built-in settings and
// store nothing.
KDR_Profile* Profile(KDR_Database* database) {
  return database != nullptr ? database->GetProfile() : nullptr;
}
}  // namespace

// --- The root --------------------------------------------------------------------------------

KDR_TaskRoot::KDR_TaskRoot(KDR_Database* database, KDR_DataView* view, KDR_FolderListBox* listBox,
                           const VELAPI_xItemId& owner, uint32_t accessMode, uint16_t day)
    : KDR_Folder(false, database, view, listBox, CompareRows),
      m_owner(owner),
      m_accessMode(accessMode),
      m_day(day) {
  // A nonzero day makes a list for that day, sorted by due time. It returns before the profile is
  // read, so the stored choices do not affect it.
  if (day != 0) {
    m_showType = kTaskShowDay;
    m_keys[0] = kTaskSortDue;
    return;
  }
  m_showType = kTaskShowAll;
  m_keys[0] = kTaskSortDescription;
  if (KDR_Profile* profile = Profile(database)) {
    profile->SetSection(kSection);
    m_showType = profile->GetUShort("ShowType", 0);
    m_keys[0] = profile->GetUShort("SortType", 0);
    // The stored numbers are checked before use: one past the last accepted value falls back to
    // all tasks or to the description key.
    if (m_showType > kTaskShowActive) m_showType = kTaskShowAll;
    if (m_keys[0] > kTaskSortCompletion) m_keys[0] = kTaskSortDescription;
  }
}

KDR_TaskRoot::~KDR_TaskRoot() {
  // The task rows go while this is still the task root: a selected row's
  // deselection asks its root for the agenda.
  RemoveChildren();
  // A list that shows a day when it ends stores nothing, not even its sort key, so the choices
  // kept for the ordinary list survive.
  if (m_showType == kTaskShowDay) return;
  if (KDR_Profile* profile = Profile(GetDatabase())) {
    profile->SetSection(kSection);
    profile->SetUShort("SortType", static_cast<uint16_t>(m_keys[0]));
    profile->SetUShort("ShowType", static_cast<uint16_t>(m_showType));
  }
}

// Asks the cache for the owner's agenda in the root's access mode and keeps the answer and the
// saved state for the destructor. Without a cache nothing is asked or counted. The destructor
// makes the same test, so m_switched goes up and down in step, also when scopes nest.
KDR_TaskRoot::AgendaScope::AgendaScope(KDR_TaskRoot* root) : m_root(root) {
  KDR_SharedData* cache =
      root->GetDatabase() != nullptr ? root->GetDatabase()->GetSharedData() : nullptr;
  if (cache == nullptr) return;
  m_result = cache->SwitchAgenda(root->m_owner, root->m_accessMode, kTaskViewKind, m_saved);
  ++root->m_switched;
}

KDR_TaskRoot::AgendaScope::~AgendaScope() {
  KDR_SharedData* cache =
      m_root->GetDatabase() != nullptr ? m_root->GetDatabase()->GetSharedData() : nullptr;
  if (cache == nullptr) return;
  // After a switch that took place the owner's agenda stays current. A
  // destructor may not throw: the server asked for a designate's agenda
  // may have gone away, and its report throws.
  if (m_result != 0) {
    try {
      cache->RestoreAgenda(m_saved);
    } catch (int) {
    }
  }
  --m_root->m_switched;
}

// Takes over the show type and all five sort keys, but not the day. Nothing is loaded or sorted
// here, so rows that already exist stay as they are until the caller does that.
void KDR_TaskRoot::CopySettingsFrom(const KDR_TaskRoot& other) {
  m_showType = other.m_showType;
  for (int i = 0; i < 5; ++i) m_keys[i] = other.m_keys[i];
}

// Valid indexes are 0 to 4. Beyond them an internal error is reported and the caller gets 0.
uint32_t KDR_TaskRoot::GetSortKey(uint32_t index) const {
  if (index > 4) {
    ReportInternalError(kRoot, 600);
    return 0;
  }
  return m_keys[index];
}

// Replaces only the first key; the other four go on deciding ties. The key is not checked here,
// and CompareRows treats one it does not know as completion.
void KDR_TaskRoot::SetPrimarySortKey(uint32_t key) {
  m_keys[0] = key;
  SortChildren();
}

// The type and day are set between collapsing and expanding, so that the rows are chosen by the
// new filter. The day is taken only for kTaskShowDay; with other types the old one is kept.
void KDR_TaskRoot::SetShowType(uint32_t type, uint16_t day) {
  if (IsExpanded()) Collapse();
  m_showType = type;
  if (type == kTaskShowDay) m_day = day;
  Expand();
}

// A task must pass three tests: it belongs to the list's owner, it fits the show type, and its
// view level is 3. The level is asked of the cache, so callers hold an AgendaScope. Without a
// cache the level test is left out and the first two decide.
bool KDR_TaskRoot::ShouldShow(KDR_Task* task) {
  if (!xItemIdIsEqual(&task->GetOwnerId(), &m_owner)) return false;
  bool shown = false;
  switch (m_showType) {
    case kTaskShowAll:
      shown = true;
      break;
    case kTaskShowCompleted:
      shown = Completion(task) == 100;
      break;
    case kTaskShowIncomplete:
      shown = Completion(task) <= 99;
      break;
    case kTaskShowActive:
      shown = task->IsShownOnDay(KDR_DateAndTime::GetTodayStart(), KDR_DateAndTime::GetNow());
      break;
    case kTaskShowDay: {
      // Days count from 1, so day 1 starts at local minute 0 and day 3 at (3 - 1) * 1440 = 2880.
      // The result is turned into UTC because the task's times are compared in UTC.
      const uint32_t dayStart = KDR_DateAndTime::LocalToUtc((m_day - 1u) * 1440u);
      shown = task->IsShownOnDay(dayStart, KDR_DateAndTime::GetNow());
      break;
    }
    default:
      break;
  }
  if (!shown) return false;
  KDR_SharedData* cache = GetDatabase() != nullptr ? GetDatabase()->GetSharedData() : nullptr;
  if (cache == nullptr) return true;
  uint32_t view = 0, modify = 0;
  task->GetAccessLevel(cache, view, modify);
  return view == 3;
}

// LoadTasks is a method of its own so that its AgendaScope has ended before the other views are
// notified.
void KDR_TaskRoot::LoadChildren() {
  KDR_SharedData* cache = GetDatabase() != nullptr ? GetDatabase()->GetSharedData() : nullptr;
  if (cache == nullptr) return;
  LoadTasks(cache);
  // The tasks read into the cache reach the other views; this list has
  // its rows already.
  const uint32_t code = cache->NotifyChanges(GetDataView(), true);
  if (code != 0) KDR_Except::ServiceException(kRoot, 500, code);
}

void KDR_TaskRoot::LoadTasks(KDR_SharedData* cache) {
  AgendaScope scope(this);
  BK_LIST list = nullptr;
  uint32_t code = 0;
  // The location number reported if the query fails; each show type sets its own, so a report
  // tells which query it was.
  int label = 100;
  switch (m_showType) {
    case kTaskShowAll:
      code = cache->GetAllTasks(m_owner, &list);
      break;
    case kTaskShowCompleted:
      label = 200;
      code = cache->GetCompletedTasks(m_owner, &list);
      break;
    case kTaskShowIncomplete:
      label = 300;
      code = cache->GetOpenTasks(m_owner, &list);
      break;
    case kTaskShowActive:
      label = 400;
      code = cache->TaskSelectActive(m_owner, KDR_DateAndTime::GetTodayStart(),
                                     KDR_DateAndTime::GetNow(), &list);
      break;
    default: {
      label = 425;
      // Today as a local day number counted from 1 like m_day: local minute 2880 gives 2880 / 1440
      // + 1 = 3.
      const uint16_t today =
          static_cast<uint16_t>(KDR_DateAndTime::UtcToLocal(KDR_DateAndTime::GetNow()) / 1440 + 1);
      code = cache->GetTasksForDays(m_owner, m_day, m_day, today, &list, 0);
      break;
    }
  }
  // A refusal too: the caller reports it, no empty list stands for it.
  if (code != 0) {
    // The list is destroyed before the report, because the report may leave this method by an
    // exception.
    if (list != nullptr) BK_ListDestroy(&list);
    KDR_Except::ServiceException(kRoot, label, code);
  }
  // The tasks are copied out so that the list can be destroyed before anything reports or adds
  // rows. These pointers hold no reference of their own; each row takes one in its constructor.
  std::vector<KDR_Task*> tasks;
  VELAPI_xTaskId id;
  KDR_Task* task = nullptr;
  // A null list counts as an empty one. The loop must end with BK_LIST_EOL; any other code is
  // reported before a single row is added.
  uint32_t rc = list != nullptr ? BK_ListGetFirst(list, &id, &task) : BK_LIST_EOL;
  for (; rc == 0; rc = BK_ListGetNext(list, &id, &task))
    if (task != nullptr) tasks.push_back(task);
  if (list != nullptr) BK_ListDestroy(&list);
  if (rc != BK_LIST_EOL) KDR_Except::ServiceException(kRoot, 450, rc);
  // The query's answer is tested again with ShouldShow, which also applies the view right.
  for (KDR_Task* t : tasks)
    if (ShouldShow(t)) AddChild(new KDR_TaskFolder(GetDatabase(), this, t));
}

// Offers the change to each row and returns whether a row recognised the task. A new row is added
// only if none did, so a task never gets a second one here. Example: in the incomplete list a task
// going from 40 to 100 percent is recognised by its row, which asks to be dropped; the row is
// deleted and, as it was recognised, not added again.
bool KDR_TaskRoot::OnTaskChange(void* object, uint32_t flags, bool& remove) {
  (void)remove;
  KDR_Task* task = static_cast<KDR_Task*>(object);
  AgendaScope scope(this);
  bool owned = false;
  // Rows to drop are collected first, because deleting one during the walk would disturb the
  // position GetNextChild goes on from.
  std::vector<KDR_Folder*> gone;
  for (KDR_Folder* child = GetFirstChild(); child != nullptr; child = GetNextChild()) {
    bool drop = false;
    if (child->ApplyTaskChange(task, flags, drop)) {
      owned = true;
      if (drop) gone.push_back(child);
    }
  }
  for (KDR_Folder* child : gone) child->Delete(true);
  if (!owned && (flags & KDR_CHANGE_DELETED) == 0 && ShouldShow(task))
    AddChild(new KDR_TaskFolder(GetDatabase(), this, task));
  return owned;
}

void KDR_TaskRoot::GetTitle(KDR_String& out) {
  KDR_Database* db = GetDatabase();
  KDR_String name, suffix;
  VELAPI_Item record;
  std::memset(&record, 0, sizeof record);
  db->ItemGetById(m_owner, record);
  KDR_GenPrefsDlog::FormatOrgName(record, db, name);
  KDR_GenPrefsDlog::GetTimeZoneSuffix(db, suffix);
  VELAPI_xItemId session{};
  db->SessionItemIdGet(session);
  // The title has three forms: the user's own list, a list opened as designate, and another
  // owner's list opened without being designate. The designate test comes first and wins.
  uint16_t id = 21400;
  if (IsDesignate())
    id = 21401;
  else if (!xItemIdIsEqual(&m_owner, &session))
    id = 21402;
  out.FormatMessage(id, name.GetBuffer(), suffix.GetBuffer());
}

// A designate may create tasks unless the owner's item type is 1. Anyone else may do so only in
// their own list, where the owner is the signed-on user.
bool KDR_TaskRoot::CanCreateTasks() {
  KDR_Database* db = GetDatabase();
  if (db == nullptr) return false;
  if (IsDesignate()) {
    uint16_t type = 0;
    db->ItemTypeGet(m_owner, type);
    return type != 1;
  }
  VELAPI_xItemId session{};
  db->SessionItemIdGet(session);
  return xItemIdIsEqual(&m_owner, &session);
}

// Makes a task that starts and is due now, with reminders, priority and access level from the
// user's defaults. Returns false, after a warning, only when no access level is permitted; nothing
// has been created by then. It needs a database with a cache.
bool KDR_TaskRoot::CreateTaskFromText(const KDR_String& text) {
  KDR_Database* db = GetDatabase();
  KDR_SharedData* cache = db->GetSharedData();
  KDR_NewEntryDefaults defaults{};
  KDR_DefaultEntryPrefsDlog::GetTaskDefaults(defaults);
  const KDR_EntryDefaults* stored = KDR_DefaultEntryPrefsDlog::GetDefaults();
  VELAPI_Task task;
  db->TaskSetNull(task);
  // The task is the list's owner's, also when a designate types it.
  task.owner = m_owner;
  text.CopyToBuffer(task.title, sizeof task.title);
  const uint32_t now = KDR_DateAndTime::GetNow();
  task.must_start_time = now;
  task.due_time = now;
  // Reminder type 0 means no reminder, written as flags 0 with the value all ones. Otherwise the
  // count is turned into minutes by its stored unit. The due reminder below works the same way.
  if (defaults.reminderType != 0) {
    task.start_reminder.flags = defaults.reminderType;
    task.start_reminder.value =
        MinutesFromReminderUnit(stored->TaskStartRemLenIndex, defaults.reminderCount);
  } else {
    task.start_reminder.flags = 0;
    task.start_reminder.value = 0xFFFFFFFFu;
  }
  if (defaults.secondType != 0) {
    task.due_reminder.flags = defaults.secondType;
    task.due_reminder.value =
        MinutesFromReminderUnit(stored->TaskDueRemLenIndex, defaults.secondCount);
  } else {
    task.due_reminder.flags = 0;
    task.due_reminder.value = 0xFFFFFFFFu;
  }
  task.priority = static_cast<uint8_t>(defaults.importance);
  uint32_t level = defaults.accessLevel;
  {
    AgendaScope scope(this);
    if (!cache->CanDesignateManageTasks(level)) {
      // The first level the designate may use; there is no level 4.
      bool found = false;
      // The default level has just been refused, so it is skipped. With a default of 2 the order
      // tried is 0, 3, 1.
      for (uint32_t candidate : {0u, 3u, 2u, 1u})
        if (candidate != level && cache->CanDesignateManageTasks(candidate)) {
          level = candidate;
          found = true;
          break;
        }
      if (!found) {
        db->ShowWarning(22314);
        return false;
      }
    }
  }
  task.security_level = level;
  const VELAPI_xTaskId id = db->TaskCreate(task);
  cache->RefreshTask(id, 0);
  // No view is named as the sender, so this list hears of the new task too and adds its row in
  // OnTaskChange.
  cache->NotifyChanges(nullptr, true);
  return true;
}

// The arguments point to elements of an array of row pointers, so every child must be a
// KDR_TaskFolder, and both rows must share one root because the keys are read from the first row's
// root. The keys are tried in order until one differs: with due time first and priority second,
// two tasks due at minute 5000 with priorities 1 and 3 tie on the first key and give -1 on the
// second.
int KDR_TaskRoot::CompareRows(const void* a, const void* b, uint32_t) {
  const auto* x = *static_cast<KDR_TaskFolder* const*>(a);
  const auto* y = *static_cast<KDR_TaskFolder* const*>(b);
  const VELAPI_Task& s = Record(x->GetTask());
  const VELAPI_Task& t = Record(y->GetTask());
  const KDR_TaskRoot* root = x->GetRoot();
  for (uint32_t i = 0; i < 5; ++i) {
    int c = 0;
    switch (root->m_keys[i]) {
      case kTaskSortDescription: {
        // Without regard to case, up to the first difference or the end.
        for (size_t k = 0; k < TASK_TITLE_SIZE && c == 0; ++k) {
          // The cast to unsigned char is needed because toupper is undefined for negative values,
          // which a plain char above 127 may have.
          const unsigned char u =
              static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(s.title[k])));
          const unsigned char v =
              static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(t.title[k])));
          if (u != v) c = u < v ? -1 : 1;
          else if (u == 0) break;
        }
        break;
      }
      case kTaskSortDue:
        c = s.due_time < t.due_time ? -1 : (s.due_time > t.due_time ? 1 : 0);
        break;
      case kTaskSortStart:
        c = s.must_start_time < t.must_start_time ? -1
                                                   : (s.must_start_time > t.must_start_time ? 1 : 0);
        break;
      case kTaskSortPriority:
        c = s.priority < t.priority ? -1 : (s.priority > t.priority ? 1 : 0);
        break;
      // Completion, and also any key not listed above.
      default:
        c = s.status < t.status ? -1 : (s.status > t.status ? 1 : 0);
        break;
    }
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

// Compares each row with the one before it and sorts only when a pair is out of order; equal rows
// do not count. The walk ends right after the sort, since the child order it followed has changed.
void KDR_TaskRoot::KeepRowsSorted() {
  KDR_Folder* prev = nullptr;
  for (KDR_Folder* child = GetFirstChild(); child != nullptr; child = GetNextChild()) {
    if (prev != nullptr && CompareRows(&child, &prev, sizeof(KDR_Folder*)) < 0) {
      SortChildren();
      return;
    }
    prev = child;
  }
}

// --- The rows --------------------------------------------------------------------------------

KDR_TaskFolder::KDR_TaskFolder(KDR_Database* database, KDR_TaskRoot* root, KDR_Task* task)
    : KDR_Folder(true, database, root->GetDataView(), root->GetListBox(), nullptr),
      m_root(root),
      m_task(task) {
  // The reference keeps the task alive as long as the row exists; the destructor gives it back.
  m_task->AddRef();
  BuildRow();
}

KDR_TaskFolder::~KDR_TaskFolder() { m_task->Release(); }

// The copy is built by the constructor and so takes its own reference to the task; either row can
// be destroyed first.
KDR_Folder* KDR_TaskFolder::Clone() {
  auto* copy = new KDR_TaskFolder(GetDatabase(), m_root, m_task);
  copy->CopyFrom(*this);
  return copy;
}

// Gives one character: 0 to 9 as digits, then letters, so 10 becomes 10 + 55 = 65, 'A', and 35
// becomes 'Z'.
char KDR_TaskFolder::PriorityChar(uint8_t priority) {
  return priority <= 9 ? static_cast<char>('0' + priority) : static_cast<char>(priority + 55);
}

// Builds the whole row afresh: icons and title, priority, start, due time, completion. Old text is
// cleared first, or a rebuild would append to it.
void KDR_TaskFolder::BuildRow() {
  const VELAPI_Task& t = Record(m_task);
  ClearText();
  auto column = [this](int index) {
    // Column 0 resets the indent and the later ones step on from it, so the columns must be filled
    // in order. A failure is reported by column: column 3 gives 500 + 100 * 3 = 800.
    const uint32_t code = index == 0 ? ResetIndent() : Indent();
    if (code != 0) KDR_Except::ServiceException(kRow, 500 + 100 * index, code);
  };
  column(0);
  const uint32_t now = KDR_DateAndTime::GetNow();
  // Done is tested first, so a finished task past its due time is not marked overdue. A due time
  // of 0 means none is set and is never overdue.
  if (t.status >= 100)
    AddIcon(kTaskIconDone);
  else if (t.due_time != 0 && t.due_time < now)
    AddIcon(kTaskIconOverdue);
  else
    AddIcon(kTaskIconOpen);
  if (m_task->HasActiveReminder(now)) AddIcon(kTaskIconReminder);
  if (t.word18 != 0) AddIcon(kTaskIconComment);
  if (t.attachment.words[2] != 0) AddIcon(kTaskIconAttachment);
  KDR_String text(" ");
  KDR_FolderListBox* list = GetListBox();
  const bool single = list != nullptr && !list->IsHeadingAllowed();
  // Where the list may not have a heading, a task in progress carries its percentage before the
  // title, such as "(40%) ". At 0 and 100 it is left out.
  if (single && t.status >= 1 && t.status <= 99) {
    char percent[16];
    std::snprintf(percent, sizeof percent, "(%u%%) ", static_cast<unsigned>(t.status));
    text += percent;
  }
  // The length is bounded by the array, so a title that fills it without a closing null is still
  // read correctly.
  text += KDR_String(t.title, static_cast<uint32_t>(strnlen(t.title, sizeof t.title)));
  AddText(text.GetBuffer(), 0, KDR_FT_TRIM_END);
  column(1);
  const char priority[2] = {PriorityChar(t.priority), '\0'};
  AddText(priority, 0, 0);
  column(2);
  if (t.must_start_time != 0) AddShortDate(t.must_start_time, 0, 0);
  column(3);
  if (t.due_time != 0) AddShortDate(t.due_time, 0, 0);
  column(4);
  char completion[16];
  std::snprintf(completion, sizeof completion, "%u%%", static_cast<unsigned>(t.status));
  AddText(completion, 0, 0);
}

// Modify needs level 1 and view needs level 3. Without a cache both stay false, so nothing that
// depends on them is allowed.
void KDR_TaskFolder::Rights(bool& modify, bool& view) {
  KDR_SharedData* cache = GetDatabase() != nullptr ? GetDatabase()->GetSharedData() : nullptr;
  uint32_t v = 0, m = 0;
  if (cache != nullptr) m_task->GetAccessLevel(cache, v, m);
  modify = m == 1;
  view = v == 3;
}

bool KDR_TaskFolder::CanDoAction(uint32_t action) {
  bool modify = false, view = false;
  {
    KDR_TaskRoot::AgendaScope scope(m_root);
    Rights(modify, view);
  }
  const bool done = Record(m_task).status >= 100;
  switch (action) {
    case KDR_ACTION_OPEN:
      return modify;
    case KDR_ACTION_OPEN_ALT:
      return view;
    case KDR_ACTION_PRINT:
      return true;
    case KDR_ACTION_DELETE:
    case kTaskToggleCompletion:
      return modify;
    // The two mark actions are offered only when they would change something, whereas the toggle
    // above needs just the modify right.
    case kTaskMarkCompleted:
      return modify && !done;
    case kTaskMarkNotCompleted:
      return modify && done;
    // A copy is a new task, so the right to create counts here, not the right to modify: the list
    // must be the user's own or opened as designate, and the task's access level must be
    // permitted.
    case kTaskDuplicate: {
      KDR_Database* db = GetDatabase();
      VELAPI_xItemId session{};
      db->SessionItemIdGet(session);
      if (!m_root->IsDesignate() && !xItemIdIsEqual(&m_root->GetOwner(), &session)) return false;
      KDR_TaskRoot::AgendaScope scope(m_root);
      return db->GetSharedData()->CanDesignateManageTasks(m_task->GetSecurityLevel());
    }
    default:
      return false;
  }
}

// Toggling or marking writes only 0 or 100 percent. A task at 40 toggled becomes 100 with today as
// completion time; toggled again it becomes 0, not 40.
void KDR_TaskFolder::SetCompletion(uint32_t action) {
  KDR_Database* db = GetDatabase();
  KDR_SharedData* cache = db->GetSharedData();
  const VELAPI_xTaskId id = m_task->GetTaskId();
  {
    KDR_TaskRoot::AgendaScope scope(m_root);
    VELAPI_Task t;
    // The record is read anew from the database, so the update writes back its current fields and
    // not those of the cached task.
    db->TaskGetById(id, t);
    const bool done = t.status > 99;
    bool complete = !done;
    if (action == kTaskMarkCompleted) complete = true;
    if (action == kTaskMarkNotCompleted) complete = false;
    // A task already in the wanted state keeps its percentage and completion time, though it is
    // still written and refreshed.
    if (complete && !done) {
      t.status = 100;
      t.completion_time = KDR_DateAndTime::GetTodayStart();
    } else if (!complete && done) {
      t.status = 0;
      t.completion_time = 0;
    }
    db->TaskUpdate(t);
    cache->RefreshTask(id, 1);
  }
  cache->NotifyChanges(nullptr, true);
}

uint32_t KDR_TaskFolder::DoAction(uint32_t action) {
  KDR_Database* db = GetDatabase();
  KDR_SharedData* cache = db->GetSharedData();
  // A copy of the id, because the notice sent after an action can make the root drop this row.
  // After NotifyChanges the code below touches no member.
  VELAPI_xTaskId id = m_task->GetTaskId();
  switch (action) {
    case KDR_ACTION_OPEN:
    case KDR_ACTION_OPEN_ALT: {
      bool modify = false, view = false;
      Rights(modify, view);
      // The modify right wins for both open actions: mode 1 opens for editing, mode 2 for viewing
      // only.
      if (modify) return m_root->OpenTask(1, id) ? 1 : 0;
      if (view) return m_root->OpenTask(2, id) ? 1 : 0;
      return 0;
    }
    case KDR_ACTION_PRINT:
      m_root->PrintTask(id);
      return 1;
    case KDR_ACTION_DELETE: {
      {
        KDR_TaskRoot::AgendaScope scope(m_root);
        bool modify = false, view = false;
        Rights(modify, view);
        if (!modify) return 0;
        // The second argument follows the operation: 0 for a new task, 1 for a changed one, 2 for
        // a deleted one. For a deletion the cache is told first, while the database still has the
        // record.
        cache->RefreshTask(id, 2);
        db->TaskDeleteById(id);
      }
      cache->NotifyChanges(nullptr, true);
      return 1;
    }
    case kTaskToggleCompletion:
    case kTaskMarkCompleted:
    case kTaskMarkNotCompleted:
      SetCompletion(action);
      return 1;
    case kTaskDuplicate: {
      VELAPI_xTaskId copy{};
      db->TaskCopyFull(id, copy);
      cache->RefreshTask(copy, 0);
      cache->NotifyChanges(nullptr, true);
      return 1;
    }
    default:
      ReportInternalError(kRow, 1111);
      return 0;
  }
}

// Task ids match only if number and node both do. The deleted flag is tested before ShouldShow, so
// a deleted task is not asked for its rights. A drop is only requested through remove; the root
// deletes the row after its walk.
bool KDR_TaskFolder::OnTaskChange(void* object, uint32_t flags, bool& remove) {
  KDR_Task* task = static_cast<KDR_Task*>(object);
  const VELAPI_xTaskId& mine = m_task->GetTaskId();
  const VELAPI_xTaskId& other = task->GetTaskId();
  if (mine.number != other.number || mine.node != other.node) return false;
  if ((flags & KDR_CHANGE_DELETED) != 0 || !m_root->ShouldShow(task)) {
    remove = true;
    return true;
  }
  // The mask covers bits 20 to 28: a change of 0x00100000 rebuilds the row, one of 0x00080000
  // alone does not.
  if ((flags & kRowChangeMask) != 0) {
    BuildRow();
    UpdateRow();
  }
  return true;
}

// --- The data view ---------------------------------------------------------------------------

KDR_TaskListBox::KDR_TaskListBox(KDR_DataFrame* frame) : KDR_DataView(frame) {
  SetTasksInterest(true);
}

KDR_TaskListBox::~KDR_TaskListBox() { DeleteRoot(); }

// The member is cleared before the delete, because the root's destructor removes its rows and
// anything that calls back into this view must find no root.
void KDR_TaskListBox::DeleteRoot() {
  KDR_TaskRoot* root = m_root;
  m_root = nullptr;
  delete root;
}

void KDR_TaskListBox::CreateRoot() {
  KDR_DataFrame* frame = GetFrame();
  // The old root goes first: its destructor stores the show type and sort key that a new root
  // without a day reads in its constructor.
  delete m_root;
  m_root = NewRoot(frame->GetDatabase(), frame->GetOwnerId(), frame->GetAccessMode());
  if (m_root != nullptr) m_root->Expand();
}

void KDR_TaskListBox::Reload() {
  if (m_root == nullptr) return;
  if (m_root->IsExpanded()) m_root->Collapse();
  m_root->Expand();
}

void KDR_TaskListBox::OnAfterReloadAll() { Reload(); }

void KDR_TaskListBox::NewTask() {
  if (m_root == nullptr) return;
  VELAPI_xTaskId id{};
  // Mode 0 opens a new task, so the id passed in is zero.
  m_root->OpenTask(0, id);
}

// Passes each entry of the cache's change list to the root, which updates, drops or adds rows. A
// collapsed root is left alone. The order is checked once, after the last change, rather than
// after each one.
void KDR_TaskListBox::OnTasksChanged(KDR_DataView* sender) {
  (void)sender;
  KDR_SharedData* cache = GetFrame() != nullptr ? GetFrame()->GetSharedData() : nullptr;
  if (cache == nullptr || m_root == nullptr || !m_root->IsExpanded()) return;
  uint32_t flags = 0;
  KDR_Task* task = nullptr;
  uint32_t rc = cache->ChangedTaskFirst(flags, task);
  for (; rc == 0 && task != nullptr; rc = cache->ChangedTaskNext(flags, task)) {
    bool remove = false;
    m_root->ApplyTaskChange(task, flags, remove);
  }
  if (rc != 0 && rc != BK_LIST_EOL) ReportError("KDR_TaskListBox", 500, rc);
  m_root->KeepRowsSorted();
}

void KDR_TaskListBox::DeleteSelectedTasks() {
  KDR_FolderListBox* list = GetFolderListBox();
  if (list == nullptr) return;
  uint32_t count = 0;
  // The array belongs to the caller and is freed on both paths. The rows are copied into a vector
  // first, so the array is gone before the question is asked.
  KDR_Folder** selected = list->GetSelectedFolders(count);
  if (selected == nullptr || count == 0) {
    delete[] selected;
    return;
  }
  KDR_String question;
  if (count == 1) {
    const VELAPI_Task& t = Record(static_cast<KDR_TaskFolder*>(selected[0])->GetTask());
    KDR_String title(t.title, static_cast<uint32_t>(strnlen(t.title, sizeof t.title)));
    question.FormatMessage(22458, title.GetBuffer());
  } else {
    question.LoadString(22727);
  }
  std::vector<KDR_Folder*> rows(selected, selected + count);
  delete[] selected;
  if (!Ask(question)) return;
  // Each row is asked for its own permission, so a selection may be deleted only in part.
  for (KDR_Folder* row : rows) row->DoActionIfAllowed(KDR_ACTION_DELETE);
}
