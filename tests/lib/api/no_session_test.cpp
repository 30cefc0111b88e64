// Every client-API call that takes a session, made with no session: each
// answers the library's null-session code and none crashes. Each call runs
// in a child process of its own, so that one crash does not hide the others.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_dir.h"
#include "lib/api/api_event.h"
#include "lib/api/api_event_util.h"
#include "lib/api/api_evinst_time.h"
#include "lib/api/api_fholder.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_group.h"
#include "lib/api/api_ioarea.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_localnodes.h"
#include "lib/api/api_remote.h"
#include "lib/api/api_rnc.h"
#include "lib/api/api_security.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_srvinfo.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_synckey.h"
#include "lib/api/api_task.h"
#include "lib/api/api_template.h"
#include "lib/api/api_tstamp.h"
#include "lib/api/api_tz.h"
#include "lib/api/api_version.h"
#include "lib/api/velapi_event.h"

namespace {

// A value-initialised argument: a null pointer, zero, or a zeroed record
// (one kept aside for a parameter taken by reference).
template <typename A>
A Zero() {
  // A reference can't be value-initialised, as A() would have nothing to refer to, so reference
  // parameters need an object that exists somewhere. The test is made at compile time, and for
  // each A only the branch that fits is compiled.
  if constexpr (std::is_reference_v<A>) {
    // The object is static so that the reference returned stays valid after this function ends.
    // Const and the reference are stripped from the type to get a plain object, which can serve a
    // T& as well as a const T& parameter. There is one object for each A, so two parameters of the
    // same reference type in one call are bound to the same object.
    static std::remove_cv_t<std::remove_reference_t<A>> value{};
    return value;
  } else {
    // The empty parentheses matter: they give a null pointer, a zero number or a zeroed plain
    // record, where a variable declared without an initialiser would hold an indeterminate value.
    return A();
  }
}

// Calls f with a null session and every other argument value-initialised.
template <typename R, typename... A>
uint32_t CallWithoutSession(R (*f)(BA_PTR, A...)) {
  // The return and parameter types are deduced from the function pointer, so a call with any
  // number of further parameters fits as long as the session comes first. The pack expands to one
  // Zero call for each of them, and to f(nullptr) when there are none. The cast brings differing
  // return types to one unsigned form, for example a signed -1 to 0xFFFFFFFF; a function returning
  // void would not compile here.
  return static_cast<uint32_t>(f(nullptr, Zero<A>()...));
}

// One row of the table below: a call, the way to run it and the code it must answer.
struct Call {
  // The function's name as spelled in the table, made by the macro's # operator, so a failure
  // message can't drift away from the function tested.
  const char* name;
  // A plain function pointer is enough, because the lambda in each row captures nothing; the
  // function to call is fixed inside the lambda's body. This gives functions with very different
  // parameter lists one common type.
  uint32_t (*run)();
  // Compared as a number, so a call that answers with some other error fails the test just as one
  // that reports success does.
  uint32_t expected;
};

// The directory, address-book copy and item-password calls answer their
// own null-session code.
#define QV_NO_SESSION(f) {#f, [] { return CallWithoutSession(&f); }, API_NULL_SESSION}
// Differs from the macro above only in the expected code. QV_NO_SESSION_OWN(om_ItemEnum) becomes a
// row with the name "om_ItemEnum", a lambda that calls it without a session, and DIR_NULL_SESSION.
// A function listed under the wrong macro fails with the code it really gave. The function must
// not be overloaded, since &f has to name exactly one.
#define QV_NO_SESSION_OWN(f) {#f, [] { return CallWithoutSession(&f); }, DIR_NULL_SESSION}

// Left out: the calls that need no session (the templates and item names,
// which format without one; the node tests of an id; the record helpers;
// the calls refused everywhere as not supported), and the local store's
// twins, which are reached only with a local session.

const Call kCalls[] = {
    QV_NO_SESSION(ABEntryCreate),
    QV_NO_SESSION(ABEntryGetById),
    QV_NO_SESSION(ABEntryDeleteById),
    QV_NO_SESSION(ABEntryUpdate),
    QV_NO_SESSION(ABEntryEnum),
    QV_NO_SESSION(NewABEntrySelect),
    QV_NO_SESSION(ABEntrySelectOnServer),
    QV_NO_SESSION_OWN(ABEntryStreamReplace),
    QV_NO_SESSION(ABEntryStreamGet),
    QV_NO_SESSION(ABEntryStreamSizeGet),
    QV_NO_SESSION(ABEntryStreamRemove),
    QV_NO_SESSION_OWN(ABEntryCopy),
    QV_NO_SESSION(ABEntryViewCreate),
    QV_NO_SESSION(AddressBookCreate),
    QV_NO_SESSION(AddressBookDeleteById),
    QV_NO_SESSION(AddressBookUpdate),
    QV_NO_SESSION(AddressBookSelect),
    QV_NO_SESSION(AddressBookEnum),
    QV_NO_SESSION(AddressBookGetById),
    QV_NO_SESSION(KDR_TransmitFile),
    QV_NO_SESSION(EvInstCommentGet),
    QV_NO_SESSION(EvInstCommentReplace),
    QV_NO_SESSION(EvInstCommentRemove),
    QV_NO_SESSION(EvInstCommentSizeGet),
    QV_NO_SESSION(EvInstAttachGet),
    QV_NO_SESSION(EvInstAttachReplace),
    QV_NO_SESSION(EvInstAttachRemove),
    QV_NO_SESSION(EvInstAttachSizeGet),
    QV_NO_SESSION(StreamByRequestIdGet),
    QV_NO_SESSION(ApiReceiveFile),
    QV_NO_SESSION(AttendSelect),
    QV_NO_SESSION(AttendSelectByReminders),
    QV_NO_SESSION(AttendSelectExt),
    QV_NO_SESSION(AttendSelectOnBehalf),
    QV_NO_SESSION(AttendSelectForEvInst),
    QV_NO_SESSION(AttendSelectForValidEvInsts),
    QV_NO_SESSION(AttendSelectForOwner),
    QV_NO_SESSION(EventSelectForOwner),
    QV_NO_SESSION(FullRemEventSelectForItem),
    QV_NO_SESSION(EvInstSelectForOwner),
    QV_NO_SESSION(AttendEnum),
    QV_NO_SESSION(do_AttendEnum),
    QV_NO_SESSION(EventEnum),
    QV_NO_SESSION(EvInstEnum),
    QV_NO_SESSION(AttendFetchInBatches),
    QV_NO_SESSION_OWN(om_DirectorySearch),
    QV_NO_SESSION_OWN(om_DirectoryEntryGetByXItemId),
    QV_NO_SESSION_OWN(om_ItemModifyInDirectory),
    QV_NO_SESSION_OWN(om_ItemSelectByNodeId),
    QV_NO_SESSION_OWN(om_ItemEnum),
    QV_NO_SESSION_OWN(om_ItemUpdateById),
    QV_NO_SESSION_OWN(xItemIdGetByUserId),
    QV_NO_SESSION(EventCreate),
    QV_NO_SESSION(EventGetById),
    QV_NO_SESSION(EventDeleteById),
    QV_NO_SESSION(EventWrite),
    QV_NO_SESSION(EventIsPersonal),
    QV_NO_SESSION(EvInstIsPersonal),
    QV_NO_SESSION(EvInstGetById),
    QV_NO_SESSION(EvInstAttGetById),
    QV_NO_SESSION(EvInstWrite),
    QV_NO_SESSION(EvInstAttWrite),
    QV_NO_SESSION(EvInstAttAdd),
    QV_NO_SESSION(EvInstSimpleTimeChg),
    QV_NO_SESSION(EventNumInstGet),
    QV_NO_SESSION(EvInstCreateCopy),
    QV_NO_SESSION(EvInstAdd),
    QV_NO_SESSION(EventResidueDeleteById),
    QV_NO_SESSION(EventRightsGet),
    QV_NO_SESSION(ItemIdxIsInvited),
    QV_NO_SESSION(EvInstAttReminderForItemSet),
    QV_NO_SESSION(EvInstAttReminderForItemGet),
    QV_NO_SESSION(EventAttendInfosSet),
    QV_NO_SESSION(EventAttendInfosGet),
    QV_NO_SESSION(EventAttendTimesSet),
    QV_NO_SESSION(EventAttendTimesGet),
    QV_NO_SESSION(EvInstAttTimesGet),
    QV_NO_SESSION(EvInstAttAttendingGet),
    QV_NO_SESSION(EvInstInfosGet),
    QV_NO_SESSION(EventIsRepeating),
    QV_NO_SESSION(EvInstUpdateTimeDuration),
    QV_NO_SESSION(FieldHolderCreate),
    QV_NO_SESSION(FieldHolderDeleteById),
    QV_NO_SESSION(FieldHolderLinkToParent),
    QV_NO_SESSION(FieldHolderDeleteByParentId),
    QV_NO_SESSION(FieldHolderGetById),
    QV_NO_SESSION(FieldHolderEnum),
    QV_NO_SESSION(FieldHolderUpdate),
    QV_NO_SESSION(FieldHolderClear),
    QV_NO_SESSION(FieldHolderViewCreate),
    QV_NO_SESSION(FieldHolderSelectByParentId),
    QV_NO_SESSION(SetDeleteById),
    QV_NO_SESSION(GroupSelect),
    QV_NO_SESSION(GroupSelectByName),
    QV_NO_SESSION(GroupEnum),
    QV_NO_SESSION(GroupGetById),
    QV_NO_SESSION(GroupCreate),
    QV_NO_SESSION(GroupWrite),
    QV_NO_SESSION(GroupDelete),
    QV_NO_SESSION(GroupAddTo),
    QV_NO_SESSION(SessionIoAreaSizeGet),
    QV_NO_SESSION(ItemSelectByGroupId),
    QV_NO_SESSION(ItemSelect),
    QV_NO_SESSION(ItemSelectByNodeId),
    QV_NO_SESSION(ItemSelectLocals),
    QV_NO_SESSION(ItemSelectByX400),
    QV_NO_SESSION(ItemSelectByX400Ext),
    QV_NO_SESSION(ItemSelectForGrantee),
    QV_NO_SESSION(ItemSelectForGrantor),
    QV_NO_SESSION(ResourceSelect),
    QV_NO_SESSION(ResourceSelectExt),
    QV_NO_SESSION(ItemSelectByXItemIdList),
    QV_NO_SESSION(ItemEnum),
    QV_NO_SESSION(ItemsEnum),
    QV_NO_SESSION(ItemUpdateById),
    QV_NO_SESSION(ItemAllocate),
    QV_NO_SESSION(ItemCreate),
    QV_NO_SESSION(ItemDelete),
    QV_NO_SESSION(ForeignerDeleteByIdLoc),
    QV_NO_SESSION(ForeignerDeleteByIdRem),
    QV_NO_SESSION(ItemResidueDeleteById),
    QV_NO_SESSION(ItemIdByUserNameGet),
    QV_NO_SESSION(ItemPassWordReqired),
    QV_NO_SESSION_OWN(ItemPassWordSetNotRequired),
    QV_NO_SESSION_OWN(ItemPassWordChange),
    QV_NO_SESSION(ItemPassWordChgSysopCanGet),
    QV_NO_SESSION(ItemPassWordChgSysopCanSet),
    QV_NO_SESSION(ItemPassWordValid),
    QV_NO_SESSION(SessionItemIdGet),
    QV_NO_SESSION(SessionNodeIdGet),
    QV_NO_SESSION(NodeSystemItemIdGet),
    QV_NO_SESSION(NodeSecondItemIdGet),
    QV_NO_SESSION(ItemIsOnSessionNode),
    QV_NO_SESSION(ItemMember8Get),
    QV_NO_SESSION(ItemMember7Get),
    QV_NO_SESSION(ItemMember7Set),
    QV_NO_SESSION(ItemMember5Get),
    QV_NO_SESSION(ItemMember5Set),
    QV_NO_SESSION(ItemMember4Get),
    QV_NO_SESSION(ItemMember3Get),
    QV_NO_SESSION_OWN(ItemPassWordRemove),
    QV_NO_SESSION(ItemExistsGet),
    QV_NO_SESSION(ItemGetById),
    QV_NO_SESSION_OWN(om_ItemGetById),
    QV_NO_SESSION(ServerLogicalLocalNodesGet),
    QV_NO_SESSION(RNC_AttendSelectByXItemId),
    QV_NO_SESSION(RNC_AttendEnum),
    QV_NO_SESSION(do_RNC_AttendEnum),
    QV_NO_SESSION(RNC_EventGetById),
    QV_NO_SESSION(EventGetByXEvInstAttId),
    QV_NO_SESSION(RNC_EvInstCreateCopy),
    QV_NO_SESSION(RNC_EvInstCommentSizeGet),
    QV_NO_SESSION(RNC_EvInstAttachSizeGet),
    QV_NO_SESSION(RNC_EvInstCommentGet),
    QV_NO_SESSION(RNC_EvInstAttachGet),
    QV_NO_SESSION(RNC_TimeZoneForItemGet),
    QV_NO_SESSION(RNC_EvInstGetById),
    QV_NO_SESSION(RNC_EvInstAttGetById),
    QV_NO_SESSION(RNC_EvInstAttExists),
    QV_NO_SESSION(RNC_EvInstInfosGet),
    QV_NO_SESSION(RNC_EventRightsGet),
    QV_NO_SESSION(RNC_EvInstAttTimesGet),
    QV_NO_SESSION(RNC_EventNumInstGet),
    QV_NO_SESSION(RNC_EventIsRepeating),
    QV_NO_SESSION(RncAccess),
    QV_NO_SESSION(RNC_NodeItemsGet),
    QV_NO_SESSION(RNC_EventCreated),
    QV_NO_SESSION(RNC_EventModified),
    QV_NO_SESSION(RNC_AttendAdd),
    QV_NO_SESSION(RNC_InstanceAdded),
    QV_NO_SESSION(RNC_InstanceModified),
    QV_NO_SESSION(RNC_EventAttend),
    QV_NO_SESSION(RNC_EventDeleted),
    QV_NO_SESSION(RNC_ItemModified),
    QV_NO_SESSION(RNC_ItemDeleted),
    QV_NO_SESSION(RNC_ServerKill),
    QV_NO_SESSION(RNC_SecurityModified),
    QV_NO_SESSION(RNC_SecurityDeleted),
    QV_NO_SESSION(RNC_ForeignerDeleted),
    QV_NO_SESSION(RNC_ServerEcho),
    QV_NO_SESSION(SNC_Configure),
    QV_NO_SESSION(SNC_ConnectionLifeSet),
    QV_NO_SESSION(SNC_StatsGet),
    QV_NO_SESSION(ItemAddOrUpdate),
    QV_NO_SESSION(SecurityAddOrUpdate),
    QV_NO_SESSION(EventAddOrUpdate),
    QV_NO_SESSION(ServerTextGet),
    QV_NO_SESSION(SecurityCreate),
    QV_NO_SESSION(SecurityGet),
    QV_NO_SESSION(SecurityUpdate),
    QV_NO_SESSION(SecurityDeleteByKey),
    QV_NO_SESSION(SecurityDeleted),
    QV_NO_SESSION(SecuritySelect),
    QV_NO_SESSION(SecurityEnum),
    QV_NO_SESSION(WorkAsDesignate),
    QV_NO_SESSION(WorkAsSelf),
    QV_NO_SESSION(ItemAgendaGet),
    QV_NO_SESSION(SecuritySetForGroup),
    QV_NO_SESSION(BaseOpen),
    QV_NO_SESSION(BaseClose),
    QV_NO_SESSION(SchedBaseOpenForItem),
    QV_NO_SESSION(VirginOnOpenGet),
    QV_NO_SESSION(SessionIdGet),
    QV_NO_SESSION(HostNameServerGet),
    QV_NO_SESSION(ServiceEcho),
    QV_NO_SESSION(ClientIdentifyToServer),
    QV_NO_SESSION(SessionsInfoGet),
    QV_NO_SESSION(Server_GetProfileStr),
    QV_NO_SESSION(Server_GetProfileBasic),
    QV_NO_SESSION(Server_GetProfileInt),
    QV_NO_SESSION(Server_GetProfileBOOL),
    QV_NO_SESSION(Server_GetProfileSection),
    QV_NO_SESSION(Server_GetProfileSections),
    QV_NO_SESSION(GetServerNodeIds),
    QV_NO_SESSION(Server_GetServerNodeIds),
    QV_NO_SESSION(ServerNodeIdListGet),
    QV_NO_SESSION(DefaultLoginNodeIdGet),
    QV_NO_SESSION(SynchronizeItemGet),
    QV_NO_SESSION(SyncKeyForxItemIdGet),
    QV_NO_SESSION(XItemIdForSynchKeyGet),
    QV_NO_SESSION(SynchronizeItemAdd),
    QV_NO_SESSION(SynchronizeItemMod),
    QV_NO_SESSION(SynchronizeItemDel),
    QV_NO_SESSION(SynchKeyForxItemIdAdd),
    QV_NO_SESSION(SynchKeyForxItemIdMod),
    QV_NO_SESSION(SynchKeyForxItemIdDel),
    QV_NO_SESSION(TaskCreate),
    QV_NO_SESSION(TaskGetById),
    QV_NO_SESSION(TaskUpdate),
    QV_NO_SESSION(TaskDeleteById),
    QV_NO_SESSION(TaskCopy),
    QV_NO_SESSION(TaskDelegate),
    QV_NO_SESSION(TaskTypeGet),
    QV_NO_SESSION(TaskLinkToEvent),
    QV_NO_SESSION(TaskLinkToProject),
    QV_NO_SESSION(TaskSelect),
    QV_NO_SESSION(TaskSelectForOwner),
    QV_NO_SESSION(TaskSelectExt),
    QV_NO_SESSION(TaskSelectActive),
    QV_NO_SESSION(TaskEnum),
    QV_NO_SESSION(TaskCommentGet),
    QV_NO_SESSION(TaskCommentSizeGet),
    QV_NO_SESSION(TaskCommentReplace),
    QV_NO_SESSION(TaskCommentRemove),
    QV_NO_SESSION(TaskAttachGet),
    QV_NO_SESSION(TaskAttachSizeGet),
    QV_NO_SESSION(TaskAttachReplace),
    QV_NO_SESSION(TaskAttachRemove),
    QV_NO_SESSION(TaskSetNull),
    QV_NO_SESSION(TaskAssign),
    QV_NO_SESSION(TaskAssignTask),
    QV_NO_SESSION(TaskDetach),
    QV_NO_SESSION(TaskOwnerStatusChange),
    QV_NO_SESSION(TaskReminderSet),
    QV_NO_SESSION(TaskReminderGet),
    QV_NO_SESSION(ProjectCreate),
    QV_NO_SESSION(ProjectGetById),
    QV_NO_SESSION(ProjectUpdate),
    QV_NO_SESSION(ProjectDeleteById),
    QV_NO_SESSION(ProjectSelect),
    QV_NO_SESSION(ProjectEnum),
    QV_NO_SESSION(TimeStampGet),
    QV_NO_SESSION(TimeStampAdd),
    QV_NO_SESSION(TimeStampUpdate),
    QV_NO_SESSION(TimeStampSelect),
    QV_NO_SESSION(TimeStampEnum),
    QV_NO_SESSION(TimeStampGetCurrent),
    QV_NO_SESSION(RequestGetById),
    QV_NO_SESSION(RequestWrite),
    QV_NO_SESSION(RequestDelete),
    QV_NO_SESSION(RequestCreate),
    QV_NO_SESSION(RequestSelect),
    QV_NO_SESSION(RequestSelectByKey),
    QV_NO_SESSION(RequestSelectExt),
    QV_NO_SESSION(RequestSelectAgendaOfItem),
    QV_NO_SESSION(RequestEnum),
    QV_NO_SESSION(NextUnServicedRequestGet),
    QV_NO_SESSION(ResetRequestsInList),
    QV_NO_SESSION(RequestResetByStatus),
    QV_NO_SESSION(RequestQueueSizeGet),
    QV_NO_SESSION(RequestQueueStatusReset),
    QV_NO_SESSION(NodeSelect),
    QV_NO_SESSION(NodeEnum),
    QV_NO_SESSION(CWSpecialNodeEnum),
    QV_NO_SESSION(NodeGetById),
    QV_NO_SESSION(NodeAdd),
    QV_NO_SESSION(NodeUpdate),
    QV_NO_SESSION(NodeDeleteById),
    QV_NO_SESSION(RemoteNodeItemsReq),
    QV_NO_SESSION(AgendaDelete),
    QV_NO_SESSION(RemoteNodeUpdate),
    QV_NO_SESSION(RemoteNodeDeleteById),
    QV_NO_SESSION(TimeZoneRulesGet),
    QV_NO_SESSION(GetTZEntryList),
    QV_NO_SESSION(TimeZoneForItemGet),
    QV_NO_SESSION(TimeZoneForItemGetExt),
    QV_NO_SESSION(TimeZoneTableGet),
    QV_NO_SESSION(MailMessagePostOne),
    QV_NO_SESSION(MailMessagePost),
    QV_NO_SESSION(MailMessageByRequestIdGet),
    QV_NO_SESSION(Server_ProfileDownload),
    QV_NO_SESSION(VelVersionGet),
    QV_NO_SESSION(CurrentVersionAtLeast),
    QV_NO_SESSION(CurrentVersionAtLeastExt),
    QV_NO_SESSION(VelEngSysEnabled),
    QV_NO_SESSION(IdIsOnOtherNode),
    QV_NO_SESSION(IdIsOnSessionNode),
};

// The code the call answers in a child process, or a text naming the
// signal or exit that ended the child instead.
std::string RunAlone(const Call& call) {
  // The child reports its code through this pipe: fds[0] is the reading end and fds[1] the writing
  // end. An exit status could not carry it, as only its low 8 bits reach the parent through
  // waitpid.
  int fds[2];
  // This text can't equal a code in hex, so a failed pipe is reported as a failure of the call
  // being tested and doesn't pass unnoticed.
  if (pipe(fds) != 0) return "pipe failed";
  // The child gets its own copy of the process memory, so whatever a call changes there, including
  // the static records of Zero, does not carry over to the next call.
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // If the call crashes, only the child dies here. Nothing has been written to the pipe yet, and
    // that is how the parent tells a crash from an answer.
    uint32_t code = call.run();
    // The result isn't acted on in the child: if the write fails, the parent notices that the code
    // didn't arrive in full.
    ssize_t ignored = write(fds[1], &code, sizeof code);
    (void)ignored;
    // Ends the child at once, without running exit handlers or static destructors and without
    // flushing output buffers inherited from the parent, which could print test output twice. It
    // also keeps the child from returning into the test loop and running the remaining calls
    // itself.
    _exit(0);
  }
  // The parent must give up its own copy of the writing end before it reads. A pipe reports end of
  // data only when every writing end is closed, so with this one open the read below would wait
  // forever after a crash in the child.
  close(fds[1]);
  uint32_t code = 0;
  // Waits until the child has written its code or has ended. A full answer gives n equal to 4, the
  // size of a uint32_t; a child that died first gives 0.
  ssize_t n = read(fds[0], &code, sizeof code);
  close(fds[0]);
  int status = 0;
  // Collects the ended child, so that the hundreds of calls in the table don't leave as many
  // zombie processes, and fetches the status needed below to explain a missing answer.
  waitpid(pid, &status, 0);
  // The pipe decides first and the status is looked at only when the code is missing, so a child
  // that delivered its code is judged by that code alone.
  if (n != static_cast<ssize_t>(sizeof code)) {
    // A call that follows a null pointer typically gives "crashed with signal 11" on Linux, the
    // number of SIGSEGV.
    if (WIFSIGNALED(status)) return "crashed with signal " + std::to_string(WTERMSIG(status));
    // Reached when the child ended by itself without answering, for instance because the call ran
    // exit(1), which gives "ended with status 1".
    return "ended with status " + std::to_string(WEXITSTATUS(status));
  }
  // Large enough for any code: "0x", at most eight hex digits and the terminating zero take 11
  // characters.
  char text[16];
  snprintf(text, sizeof text, "0x%X", code);
  return text;
}

// The expectation doesn't stop the loop, so one run reports every call that answers wrongly or
// crashes, each under its own name.
TEST(NoSession, EveryCallAnswersTheNullSessionCode) {
  for (const Call& call : kCalls) {
    char expected[16];
    // Uses the same format as RunAlone, upper-case digits without leading zeros, because the two
    // are compared as text; a change to one has to be made in the other. Comparing text lets a
    // crash message appear in the failure output in place of a code.
    snprintf(expected, sizeof expected, "0x%X", static_cast<unsigned>(call.expected));
    EXPECT_EQ(RunAlone(call), expected) << call.name;
  }
}

}  // namespace
