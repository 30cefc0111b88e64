// KDR_Download: the portable half of the download of the signed-on user's
// view of the server into the local store. Start checks the store and its
// owner (offering the upload of changes made off-line first), then the
// work procedure runs ten steps, one small slice per call: the period, the
// chosen agendas, the server's sections and zone tables, the temporary
// store, groups, meetings, tasks, people and resources, the records the
// server no longer has, and the clean-up that stamps the temporary store
// and installs it over the off-line files. Everything is written to the
// temporary files; the off-line files change only in the last step.
//
// The window, the file copies and the upload are the subclass's (the ten
// pure operations). WorkProc answers 0 while there is more to do, 2 when
// the download is complete and 1 when it failed (the failure was then
// reported, or it was the quiet 0x30101 of a file operation).
#ifndef QV_OFFLINE_CORE_KDR_DOWNLOAD_H
#define QV_OFFLINE_CORE_KDR_DOWNLOAD_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_DownloadFlags.h"
#include "data/KDR_UploadFlags.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_task.h"
#include "foundation/KDR_ProgressDlog.h"

class KDR_List;
class KDR_ProfileBase;
class KDR_SharedDataScope;

// The silent code of a failed file copy or removal of the download.
enum : uint32_t { KDR_DOWNLOAD_FILE_FAILED = 0x30101 };

class KDR_Download : public KDR_ProgressDlog {
 public:
  enum : uint32_t { kFinished = 11 };

  // Takes one hold on refreshes and reminders (released by the
  // destructor) and makes the user's own agenda the cache's current one.
  explicit KDR_Download(KDR_Database* database);
  ~KDR_Download() override;

  // Prepares the download; afterwards the step is 1 (the work procedure
  // is installed) or kFinished (nothing to do: run no dialog).
  void Start(const KDR_DownloadFlags& flags);
  bool IsFinished() const { return m_step == kFinished; }
  int WorkProc();
  // Closes the transfer session without stamping it and removes the
  // temporary files; the off-line files stay as they were.
  void AbortDownload();
  // Replaces the captions given by a non-zero id and shows the counters.
  void ShowProgress(uint16_t operationId, uint16_t stepId);
  void InitProgress();

  uint32_t GetStep() const { return m_step; }
  bool StoreExisted() const { return m_storeExisted != 0; }
  bool IsStopped() const { return m_stopped != 0; }
  uint32_t GetRangeStart() const { return m_rangeStart; }
  uint32_t GetRangeEnd() const { return m_rangeEnd; }
  const std::vector<VELAPI_xItemId>& GetAgendas() const { return m_agendas; }
  const std::vector<VELAPI_xItemId>& GetPeople() const { return m_people; }
  bool CreatesStore() const { return m_createStore != 0; }
  // The current step has done its work; the next call begins the next.
  bool IsStepComplete() const { return m_stepDone >= m_stepTotal; }

  // --- Supplied by the window ---
  virtual KDR_ProfileBase* OpenParametersProfile(const KDR_String& path) = 0;
  virtual void InitProgressDisplay(uint32_t stepCount, uint32_t stepsDone,
                                   const KDR_String& stepCaption, uint32_t stepTotal,
                                   uint32_t stepDone, const KDR_String& operationCaption,
                                   uint32_t phaseTotal, uint32_t phaseDone) = 0;
  // A null caption leaves its label alone.
  virtual void UpdateProgressDisplay(uint32_t phaseDone, uint32_t phaseTotal, uint32_t stepDone,
                                     uint32_t stepTotal, const KDR_String* operationCaption,
                                     uint32_t stepsDone, uint32_t stepCount,
                                     const KDR_String* stepCaption) = 0;
  virtual void RemoveFile(const KDR_String& path) = 0;
  virtual void UploadChanges(const KDR_UploadFlags& flags) = 0;
  virtual void InstallOfflineFiles() = 0;
  virtual void BackupOfflineFiles(bool removeSource) = 0;
  virtual void RemoveTemporaryFiles() = 0;
  virtual void CreateOfflineDirectory() = 0;
  virtual void SetStepCount() = 0;
  // The engine's questions; the data object's boxes unless overridden.
  virtual bool AskQuestion(uint16_t messageId);
  virtual bool AskQuestion(const KDR_String& text);

 protected:
  // The file work behind the window's operations, on the four store files
  // in the order parameters, time zones, data, index.
  // Copies each off-line file over its temporary one; a failing copy is
  // passed over.
  void CopyOfflineToTemporary(bool removeSource);
  // All or nothing: each temporary file is synchronised and moved (copied
  // when it lies on another file system) beside its off-line file under a
  // private name, then all four take their targets' names. A failure
  // keeps every old file, removes the copies, is reported (module
  // "CMotifDownload", label 100, the file's code) and ends the download
  // quietly (0x30101).
  void InstallTemporaryFiles();
  // Removes the temporary files; the first failure raises 0x30101.
  void RemoveTemporaryStoreFiles();
  // Starts the temporary parameters and time-zone files on their way to
  // the disk (complete after step 3), so that the install's syncs of them
  // wait for little.
  void StartSectionsWriteBack();

  KDR_Database* m_database;
  uint32_t m_step = 1;
  uint32_t m_counter = 0;
  uint32_t m_entering = 1;
  uint32_t m_phaseStarted = 0;
  uint32_t m_rangeStart = 0, m_rangeEnd = 0;
  uint32_t m_stopped = 0;
  uint32_t m_storeExisted = 0;
  KDR_String m_stepCaption, m_operationCaption;
  uint32_t m_stepsDone = 0, m_stepDone = 0, m_phaseDone = 0;
  uint32_t m_stepCount = 11, m_stepTotal = 1, m_phaseTotal = 1;
  uint32_t m_createStore = 1;
  uint32_t m_oldStoreHasPassword = 1;
  uint32_t m_oldPasswordDiffers = 0;

 private:
  struct AttKey {
    uint64_t instance;
    uint32_t item;
    bool operator<(const AttKey& o) const {
      return instance != o.instance ? instance < o.instance : item < o.item;
    }
  };
  static int StepCallback(KDR_ProgressDlog* progress, uintptr_t argument);
  void ReleaseStartHolds();
  void RunStep();
  void StepPeriod();
  void StepAgendas();
  void StepServerFiles();
  void StepStoreFiles();
  void StepGroups();
  void StepMeetings();
  void StepTasks();
  void StepPeople();
  void StepDeleted();
  void StepCleanUp();
  void Fail();
  void OperationCaption(uint16_t id);
  // Step 6's parts.
  void RetrieveMeetings();
  void ReadAttendanceBatch(const std::vector<VELAPI_xInstanceId>& batch, bool onlyAgendas = false);
  void AddAttendances(BK_LIST list, bool onlyAgendas);
  void ReadLocalRecords();
  void VerifyPrivateRecords();
  void EndPhase(size_t nextSize);
  void AddPerson(const VELAPI_xItemId& id);
  bool IsAgenda(const VELAPI_xItemId& id) const;
  bool SignOnToCopy();
  void SynchronisePasswords();
  void GroupWrite(const VELAPI_Group& group);
  void ReadAgendaTasks();

  std::vector<VELAPI_xItemId> m_people;   // the node's own items may come twice
  std::set<uint32_t> m_peopleSeen;        // the people the records added
  std::vector<VELAPI_xItemId> m_agendas;  // unique
  std::unique_ptr<KDR_SharedDataScope> m_cacheScope;
  VELAPI_xItemId m_me = {0, 0};
  KDR_String m_host;
  bool m_startHolds = false;
  bool m_constructorHolds = false;
  bool m_ownStoreReplaced = false;  // new files replace the user's own store

  std::map<uint64_t, VELAPI_Event> m_serverEvents, m_localEvents, m_eventsToWrite;
  std::map<uint64_t, VELAPI_EventInstance> m_serverInstances, m_localInstances,
      m_instancesToWrite;
  std::map<AttKey, VELAPI_EventAttendance> m_attendances, m_localAttendances;
  std::set<uint64_t> m_eventsToVerify, m_instancesToVerify;
  std::map<uint64_t, uint32_t> m_streamEvents;
  std::map<uint64_t, VELAPI_Task> m_localTasks;
  std::vector<VELAPI_Task> m_agendaTasks;  // step 7's scratch list
  std::vector<VELAPI_Group> m_groups;      // step 5's scratch list
  uint32_t m_groupSet = 0;                  // step 5's server result set
  uint32_t m_meetingPhase = 0;
  uint64_t m_eventCursor = 0, m_instanceCursor = 0;  // step 6's filtering walk
  size_t m_position = 0;  // step 7 and 8's walk
};

#endif
