/*
 * Implements the install component: its process-wide state (the one instance, the reboot flag, the
 * start time and a command line that can stand in for the process's own), the streamed properties
 * of the component and of its information and build-info objects, and the run itself. Loaded
 * parses the switches, fixes the source folder, reads the install record only while the product
 * lock can be had, then either queues a mode or hooks the form's activate handler. The first
 * activation calls Run, which takes the product lock, plays back killed runs, starts the undo
 * journal, reads the archive information, broadcasts the stage messages, retries failed
 * registrations, commits the journal and then ends in a reboot or in GoodEnd. Unfinished items are
 * kept as registry values under the install record key.
 */
#include "installer/engine/cmp_TInstall.h"

#include "installer/engine/InstallPrompts.h"
#include "installer/engine/InstallUndo.h"
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"
#include "installer/engine/cmp_TNetInstallLocation.h"
#include "installer/engine/cmp_TNetInstallLocation_FileList.h"
#include "installer/engine/cmp_TInstallContainer_FilesFinally.h"
#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/cmp_TPathSpecifier.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FileUtils.h"
#include "installer/engine/routines_API.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Registry.h"
#include "installer/engine/routines_Strings.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ProcessState.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/system/FilesInUse.h"
#include "platform/system/ProductLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>

namespace {

constexpr char kTextTwoInstalls[] =
    "The TInstall component does not currently support the use of 2 TInstall components in the "
    "same project";
constexpr char kTextBadOwner[] =
    "The Owner of the TInstall component must either be a class of type TCustomForm (Tessera 3) "
    "or TForm (Tessera 2.0,K++Builder 1.0)";
constexpr char kTextDistributeType[] = "DistributeType can only be set at design-time";
// The %s is filled with the refused parameter by ParseCommandLine.
constexpr char kTextInvalidParameter[] =
    "Invalid parameter <%s>. Valid command line parameters are: -b (Build), -d (Debug), -f "
    "(Transfer to floppies), -e (Called by self-extractor), -r (After reboot)";
constexpr char kTextNoBuildDir[] =
    "You forgot to pass in the build directory. In Run | Parameters, follow this format: -d "
    "\"-sC:\\My Build\"";
constexpr char kTextNoUnfinished[] =
    "The TInstall could not either write or read unfinished business from the registry";
// A letter's position here is cast straight to TInstallSwitch and used as the index into
// switchValues_, so the order of this string must stay in step with that enum.
constexpr char kSwitchLetters[] = "bfdersc";
constexpr char kTextNoMainForm[] =
    "Application.MainForm is undefined and the TInstall is not on a form. Therefore, therefore "
    "the TInstall can't run the installation automatically";
constexpr char kTextReadingInfo[] = "Reading file information...";
constexpr char kRemoteFileList[] = "filelist.lst";
// The %s is the product name; LockProduct shows this when another setup of the product holds the
// lock.
constexpr char kTextSetupRunning[] =
    "A setup of %s is already running. Nothing was changed. Start this setup again when the other "
    "one has ended.";

// The install component's process-wide state: the one instance (owned by its
// form), the reboot flag and the command line tests give.
struct TInstallGlobals {
  // Set by the constructor and cleared by the destructor only while it still points at that
  // instance; while it is set, the constructor refuses a second component.
  TCustomInstall* install = nullptr;
  bool rebootNeeded = false;
  // Stamped by Run; InstallStartTime gives 0 when the globals were never made.
  TDateTime startTime = 0;
  // Tells an empty list given by SetInstallCommandLine apart from no list at all; only when it is
  // set does InstallCommandLine stop using the process arguments.
  bool commandLineSet = false;
  QStringList commandLine;
};

// Gives the state by reference for writers, while the readers at the end use FindProcessObject,
// which can give null, and fall back to defaults then.
TInstallGlobals& Globals() {
  return ProcessObject<TInstallGlobals>();
}

}  // namespace

const TEnumInfo kDistributeTypeIdents{"dtTraditional", "dtWeb", "dtTraditionalNet"};

// ---------------------------------------------------------------------------

void TInstallInformation::Assign(TPersistent* source) {
  // Only another TInstallInformation is copied field by field; any other source goes to the base
  // Assign.
  if (auto* other = dynamic_cast<TInstallInformation*>(source)) {
    companyName_ = other->companyName_;
    productName_ = other->productName_;
    version_ = other->version_;
    return;
  }
  TPersistent::Assign(source);
}

void TInstallInformation::DeclareProperties(TClassBuilder<TInstallInformation, TPersistent>& b) {
  b.Property("CompanyName", &TInstallInformation::CompanyName, &TInstallInformation::SetCompanyName)
      .Default(QStringLiteral("Default Company Name"));
  b.Property("ProductName", &TInstallInformation::ProductName, &TInstallInformation::SetProductName)
      .Default(QStringLiteral("Default Product Name"));
  b.Property("Version", &TInstallInformation::Version, &TInstallInformation::SetVersion)
      .Default(QStringLiteral("1.0"));
}

// ---------------------------------------------------------------------------

TCustomInstall::TCustomInstall(TComponent* owner) : TFileContainer(owner) {
  // Both checks throw before anything is allocated or the global is claimed, so a refused
  // component leaves the existing instance registered.
  if (Globals().install != nullptr) throw IEInstall(QString::fromLatin1(kTextTwoInstalls));
  if (!IsFormOrDataModule(owner)) throw IEInstall(QString::fromLatin1(kTextBadOwner));
  buildInfo_ = std::make_unique<TBuildInfo>();
  information_ = std::make_unique<TInstallInformation>();
  presetupFiles_ = std::make_unique<TStringList>();
  SetProcessable(true);
  SetDestDir(QStringLiteral("/MyApplication"));
  SetGroupName(QStringLiteral("Main"));
  // Default bases are chosen only when a spec list exists at this point; Loaded fills in any that
  // are still unset.
  if (TStandardPathSpecList* list = FindStandardPathSpecList()) {
    StoreDestDirType(list->FindFirst<TpsProgramFiles>());
    StoreArchiveFileType(list->FindFirst<TpsMainArchiveFile>());
  }
  Globals().install = this;
  loginInformation_ = std::make_unique<TLoginInformation>();
  // The application's errors come here while the component lives.
  if (TInstallHost* host = CurrentInstallHost()) {
    // The previous handler is kept so the destructor can hand it back; handlerTaken_ records that
    // the swap really happened, because the host may be absent.
    previousHandler_ = host->ExchangeExceptionHandler(
        [this](TObject* sender, const Exception& e) { HandleException(sender, e); });
    handlerTaken_ = true;
  }
}

TCustomInstall::~TCustomInstall() {
  TInstallHost* host = CurrentInstallHost();
  // Handlers are returned first, then the form is unhooked, then the free notification is dropped,
  // so no callback is left that could reach this object.
  if (host != nullptr && handlerTaken_) host->ExchangeExceptionHandler(std::move(previousHandler_));
  // The form gets back what it had, nothing included: a hook left behind
  // would call a freed component.
  if (host != nullptr && hooked_ && mainForm_ != nullptr &&
      !mainForm_->ComponentState().Contains(csDestroying))
    host->SetActivateHandler(mainForm_, savedActivate_);
  if (mainForm_ != nullptr) mainForm_->RemoveFreeNotification(this);
  TInstallGlobals* globals = FindProcessObject<TInstallGlobals>();
  // Cleared only when it still names this instance.
  if (globals != nullptr && globals->install == this) globals->install = nullptr;
  // A cleanup batch still pending when the component goes is run here; Run clears the flag at its
  // start.
  if (batchPending_) RunCleanupBatch(batchPath_);
}

void TCustomInstall::SetInformation(TInstallInformation* value) {
  // The values are copied into the component's own object; the pointer passed in is not kept.
  information_->Assign(value);
}

void TCustomInstall::SetDistributeType(TDistributeType value) {
  // DistributeType can change only while the component is being loaded; any later set throws.
  if (!IsLoading()) throw IEInstall(QString::fromLatin1(kTextDistributeType));
  distributeType_ = value;
}

QString TCustomInstall::SwitchValue(TInstallSwitch s) const {
  // Gives empty both for a missing switch and for one given with no text; HasSwitch tells these
  // two apart.
  return switches_.Contains(s) ? switchValues_[static_cast<std::size_t>(s)] : QString();
}

void TCustomInstall::ParseCommandLine() {
  // Switches and values are reset first, so a second parse starts clean.
  switches_ = TInstallSwitches();
  for (QString& v : switchValues_) v.clear();
  for (const QString& parameter : InstallCommandLine()) {
    // Example: "-sC:\My Build" has 's' at position 5 of the letters, so switch 5 is included with
    // the value "C:\My Build"; "-S…" gives the same result through toLower, while "-", "x" or "-q"
    // throw.
    const int letter = parameter.size() >= 2 && parameter[0] == QLatin1Char('-')
                           ? static_cast<int>(QByteArray(kSwitchLetters).indexOf(
                                 parameter[1].toLower().toLatin1()))
                           : -1;
    if (letter < 0 || parameter[1].unicode() > 127)
      throw IException(QString::fromLatin1(kTextInvalidParameter), {parameter});
    const auto s = static_cast<TInstallSwitch>(letter);
    switches_.Include(s);
    // A repeated switch keeps the value of its last occurrence.
    switchValues_[static_cast<std::size_t>(letter)] = parameter.mid(2);
  }
}

namespace {

// A test build fills a disk without the right to mount a small one: with
// QX_TEST_DISK_FREE set to "<folder>=<bytes>", the file system of that
// folder and of everything below it has that many bytes free.
void HookDiskFree() {
#ifdef QX_TEST_HOOKS
  const QString hook = qEnvironmentVariable("QX_TEST_DISK_FREE");
  // The last '=' splits the text, so the folder may itself hold '='; with no '=', or an empty
  // folder (at <= 0), nothing is hooked.
  const qsizetype at = hook.lastIndexOf(u'=');
  if (at <= 0) return;
  const QString folder = hook.left(at);
  const std::int64_t bytes = hook.mid(at + 1).toLongLong();
  SetDiskFreeHook([folder, bytes](const QString& path) -> std::int64_t {
    // Example: "/data=1000" gives 1000 for "/data" and for "/data/x", but -2 for "/database" and
    // for any other path; bytes that do not parse as a number become 0.
    return path == folder || path.startsWith(folder + u'/') ? bytes : -2;
  });
#endif
}

}  // namespace

void TCustomInstall::Loaded() {
  TFileContainer::Loaded();
  HookDiskFree();
  // Read before its specifiers were, the component keeps its default base
  // now that they exist (unless the script chose one).
  if (!DestDirTypeAssigned() && DestDirType() == nullptr)
    StoreDestDirType(StandardPathSpecList().FindFirst<TpsProgramFiles>());
  if (!ArchiveFileTypeAssigned() && ArchiveFileType() == nullptr)
    StoreArchiveFileType(StandardPathSpecList().FindFirst<TpsMainArchiveFile>());
  ParseCommandLine();
  // Debug without a non-blank source folder throws; for example "-d" together with "-s " throws.
  if (HasSwitch(swDebug) && Trim(SwitchValue(swSourceDir)).isEmpty())
    throw IEInstall(QString::fromLatin1(kTextNoBuildDir));
  if (HasSwitch(swSourceDir)) {
    sourceDir_ = SwitchValue(swSourceDir);
  } else {
    // Without -s the source is the folder of the install program.
    sourceDir_ = RemoveBackslash(ExtractFileDir(InstallExeName()));
  }
  GlobalNetInstallLocation().SetLoginInformation(loginInformation_.get());
  // Finding the record stamps it: only while the product's lock is ours
  // (a run that finds it held tells the user when it starts).
  std::unique_ptr<TProductLock> lock;
  // Build and floppy modes never take the lock; a failed attempt is swallowed here, because Run
  // tries again and reports the reason.
  if (!HasSwitch(swBuild) && !HasSwitch(swFloppies)) {
    try {
      lock = TryLockProduct(information_->ProductName());
    } catch (const Exception&) {
      // The run tries again and ends with the reason.
    }
  }
  // The lock is held only while the record key and the local archive are read, and it is released
  // at once so Run can take its own.
  if (lock) {
    InstallUnitState().installRecordKey = GetInstallKey(false);
    QString local;
    if (GetRecordedLocalFile(local)) SetLocalArchive(local);
  }
  lock.reset();
  TInstallHost* host = CurrentInstallHost();
  // Without an application there is no form to hook: the owner's code
  // calls Run.
  if (host != nullptr) {
    mainForm_ = host->MainForm();
    if (mainForm_ == nullptr && Owner() != nullptr && host->IsHookableForm(Owner()))
      mainForm_ = Owner();
    // An automatic run needs a form to hook; without one the component throws.
    if (mainForm_ == nullptr && runAutomatic_) throw IEInstall(QString::fromLatin1(kTextNoMainForm));
    // The form may go first (the component on a data module).
    if (mainForm_ != nullptr) mainForm_->FreeNotification(this);
  }
  // The install type: itAlways first, then the first the script offers.
  SetInstallType(itAlways);
  // Example: when the script offers {itCompact, itFull} the result is itCompact; when it offers
  // none of the four, itAlways stays.
  for (TInstallType t : {itDefault, itCompact, itFull, itCustom}) {
    if (InstallTypes().Contains(t)) {
      SetInstallType(t);
      break;
    }
  }
  ChooseMode();
}

void TCustomInstall::Notification(TComponent* component, TOperation operation) {
  TFileContainer::Notification(component, operation);
  // Clearing the form and hooked_ keeps the destructor from touching a freed form.
  if (operation == opRemove && component != nullptr && component == mainForm_) {
    mainForm_ = nullptr;
    hooked_ = false;
  }
}

void TCustomInstall::ChooseMode() {
  TInstallHost* host = CurrentInstallHost();
  if (host == nullptr) return;
  // The modes end the program: they wait until the form read is done.
  if (HasSwitch(swBuild)) {
    host->Queue([this] { BuildMode(); });
  } else if (HasSwitch(swFloppies)) {
    host->Queue([this] { TransferToFloppies(QStringLiteral("a:")); });
  } else if (HasSwitch(swAfterReboot)) {
    host->Queue([this] { FinishAfterReboot(); });
  } else if (mainForm_ != nullptr && host->IsHookableForm(mainForm_)) {
    // The form's own handler is saved so it can be called on first activation and restored later.
    savedActivate_ = host->ActivateHandler(mainForm_);
    host->SetActivateHandler(mainForm_, [this](TObject* sender) { FirstActivation(sender); });
    hooked_ = true;
  }
}

void TCustomInstall::FirstActivation(TObject* /*sender*/) {
  // Only the first activation does any work; later ones return here at once.
  if (activated_) return;
  if (savedActivate_) savedActivate_(Owner());
  activated_ = true;
  TInstallHost* host = CurrentInstallHost();
  if (autoMaximizeWindow_ && host != nullptr && mainForm_ != nullptr) host->Maximize(mainForm_);
  if (!runAutomatic_) return;
  // The form's own handler is put back before Run, so later activations reach it directly.
  if (savedActivate_ && host != nullptr && mainForm_ != nullptr &&
      !mainForm_->ComponentState().Contains(csDestroying)) {
    host->SetActivateHandler(mainForm_, savedActivate_);
    hooked_ = false;
  }
  Run();
}

bool TCustomInstall::LockProduct() {
  const QString product = information_->ProductName();
  // A lock for a different product name is dropped, and one for the current name is taken or
  // reused.
  if (productLock_ && productLock_->Product() != product) productLock_.reset();
  if (!productLock_) productLock_ = TryLockProduct(product);
  if (productLock_) return true;
  // When the lock is refused, the run sets a failed exit code, tells the user, removes only this
  // run's setup copy and terminates.
  running_ = false;
  TInstallHost* host = CurrentInstallHost();
  if (host != nullptr) host->SetExitCode(kExitFailed);
  TellProduct(TPromptId::SetupRunning, kTextSetupRunning, product);
  // This run's own copy of the setup goes; the other run's files stay.
  CleanupSetupFiles();
  if (host != nullptr) host->Terminate();
  return false;
}

void TCustomInstall::Run() {
  // Nothing is changed before the product is this run's alone.
  if (!LockProduct()) return;
  archiveInfoRead_ = false;
  Globals().startTime = Now();
  InstallUnitState().raiseRegistrationErrors = false;
  InstallUnitState().failedRegistrations.clear();
  SetUnfinishedCount(0);
  batchPending_ = false;
  running_ = true;
  // A run of this product that was killed is taken back first; then this
  // run records each change before it makes it.
  const QString product = information_->ProductName();
  // Killed runs are played back before this run's journal begins, so that playback is not recorded
  // as part of this run.
  undoReport_ = UndoKilledRuns(product);
  if (!undoReport_.Empty()) TellEarlierRunUndone(product, undoReport_);
  // A setup kept for a next login whose run was killed there waits for
  // nothing: it goes, as the loader sweeps its own folders.
  SweepResumeFolders(InstallExeName());
  made_.Take();
  BeginInstallUndo(product);
  GlobalNetInstallLocation().SetLoginInformation(loginInformation_.get());
  InstallUnitState().installRecordKey = GetInstallKey(true);
  // Clearing happens after BeginInstallUndo, so deleting the old Unfinished key is itself
  // journaled.
  ClearUnfinished();
  if (HasSwitch(swSelfExtractor)) {
    if (TOndxCompress* compressor = TOndxCompress::Global())
      compressor->SetOffset(ReadSelfExtractInfo(GetExpandedArchiveFile()).Files1Start);
  }
  ReadInfoFromArchive();
  if (OnStartInstall) OnStartInstall(this);
  // The stage codes are broadcast in this fixed order before files are processed.
  for (int code : {scRunStage986, scRunStage976, scRunStage975, scWelcome, scRunStage981, scReadme,
                   scBeforeInstallWizard})
    BroadcastMessage(this, code, nullptr);
  ProcessHoldingSync();
  // Registrations that failed while files were still coming are tried
  // once more; now a failure ends the run.
  const QList<TCustomInstallFile*> failed = InstallUnitState().failedRegistrations;
  InstallUnitState().raiseRegistrationErrors = true;
  for (TCustomInstallFile* file : failed) {
    if (InstallUnitState().installFiles.contains(file)) file->RegisterActiveX();
  }
  // A RunOnce entry is made when items are left unfinished or a reboot is needed.
  if (UnfinishedCount() > 0 || RebootNeeded()) RegisterRunOnce();
  // The product's uninstall takes away what the run made, once empty.
  const QString log = QString::fromLatin1(kUninstallKeyBase) + product;
  TRegistry logged;
  logged.SetRootKey(HKEY_LOCAL_MACHINE);
  // The uninstall key is recorded as made only when it exists.
  if (logged.KeyExists(log)) made_.Record(log);
  // What the run made stays, whether it ends now or at the next login: it
  // is committed before any page that a logout could cut short, so that
  // the next login finds a committed run's work.
  const QString uncommitted = KeepInstallRun();
  if (!uncommitted.isEmpty()) ShowInstallError(uncommitted);
  const bool rebootWanted = RebootNeeded();
  if (rebootWanted) {
    BroadcastMessage(this, scRestart, nullptr);
    if (OnRebootWindows) {
      // The handler starts from the current flag and may veto it; its answer becomes the new flag.
      bool continueOn = RebootNeeded();
      OnRebootWindows(this, continueOn);
      SetRebootNeeded(continueOn);
    }
  }
  TInstallHost* host = CurrentInstallHost();
  if (RebootNeeded()) {
    SaveLanguage();
    RebootWindows();
    if (host != nullptr) host->Terminate();
  }
  // Example: a reboot was wanted but the handler answered false, so RebootWindows is skipped; the
  // run still ends here without GoodEnd and releases the lock.
  if (rebootWanted) {
    // The resumed run at the next login shows the good end and cleans up.
    running_ = false;
    archiveInfoRead_ = false;
    productLock_.reset();
    if (host != nullptr) host->Terminate();
    return;
  }
  GoodEnd();
}

void TCustomInstall::ReadInfoFromArchive() {
  // Archive information is read once per run; Run resets the flag.
  if (archiveInfoRead_) return;
  if (OnBeforeReadArchiveInfo) OnBeforeReadArchiveInfo(this);
  BroadcastMessage(this, scBeforeReadArchiveInfo, nullptr);
  {
    const TBusyCursorScope busy;
    ShowStatusMessage(QString::fromLatin1(kTextReadingInfo));
    // The status message is hidden even when reading throws; the flag then stays false and the
    // after-events are not sent.
    IfTryFinally(
        [&] {
          TFileContainer::ReadInfoFromArchive();
          // Any distribution other than traditional also merges in the remote file list.
          if (DistributeType() != dtTraditional) ReadRemoteFileInfo();
        },
        [&] { HideStatusMessage(); });
  }
  archiveInfoRead_ = true;
  if (OnAfterReadArchiveInfo) OnAfterReadArchiveInfo(this);
  BroadcastMessage(this, scAfterReadArchiveInfo, nullptr);
}

void TCustomInstall::ReadRemoteFileInfo() {
  const QString temp = CreateTempFileName(true);
  // The temporary list is removed whether the download or the merge fails or not.
  IfTryFinally(
      [&] {
        GlobalNetInstallLocation().DownloadFile(QString::fromLatin1(kRemoteFileList), temp);
        for (const TFileListRecord& record : ReadRemoteFileList(temp)) {
          for (TCustomInstallFile* file : InstallUnitState().installFiles) {
            // Names match case-insensitively; the first matching file takes the record, and
            // records with no matching file are ignored.
            if (file->Name().compare(record.Name, Qt::CaseInsensitive) != 0) continue;
            file->SetListedInfo(record.Size, record.Date, record.Version);
            break;
          }
        }
      },
      [&] { QFile::remove(temp); });
}

void TCustomInstall::Compress(TCompressOptions options) {
  // Every file loses its build mark and its net-archive flag before the base compression runs.
  for (TCustomInstallFile* file : InstallUnitState().installFiles) {
    file->SetBuildMark(0);
    file->SetInNetArchive(false);
  }
  TFileContainer::Compress(options);
}

QString TCustomInstall::UnfinishedKey() const {
  const QString record = InstallUnitState().installRecordKey;
  // This throws until Loaded or Run has set the record key; otherwise it gives
  // "<record>\Unfinished".
  if (record.isEmpty()) throw IEInstall(QString::fromLatin1(kTextNoUnfinished));
  return AddKeyBackslash(record) + QStringLiteral("Unfinished");
}

void TCustomInstall::ClearUnfinished() {
  DeleteRegKeyTree(hkLocalMachine, UnfinishedKey());
}

void TCustomInstall::AddUnfinished(const QString& name, int kind) {
  const QString key = UnfinishedKey();
  ++unfinishedCount_;
  // Each item is a value named after it, with its kind as text.
  WriteRegString(hkLocalMachine, key, name, QString::number(kind));
}

void TCustomInstall::ReadUnfinished(TStrings& list) {
  list.Clear();
  const QString key = UnfinishedKey();
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  // A missing key leaves the list empty.
  if (!registry.OpenKeyReadOnly(key)) return;
  TStringList names;
  registry.GetValueNames(&names);
  for (int i = 0; i < names.Count(); ++i)
    list.Add(names[i] + QLatin1Char(';') + registry.ReadString(names[i]));
}

void TCustomInstall::SetUseLoadingProgram(bool v) {
  useLoadingProgram_ = v;
  // Turning this on outside loading resets the archive type to the main archive spec and clears
  // the archive file.
  if (v && !IsLoading()) {
    if (TStandardPathSpecList* list = FindStandardPathSpecList())
      StoreArchiveFileType(list->FindFirst<TpsMainArchiveFile>());
    StoreArchiveFile(QString());
  }
}

void TCustomInstall::SetBuildInfo(TBuildInfo* value) {
  buildInfo_->Assign(value);
}

void TCustomInstall::SetLoginInformation(TLoginInformation* value) {
  loginInformation_->Assign(value);
  GlobalNetInstallLocation().SetLoginInformation(value);
}

TStrings* TCustomInstall::PresetupFiles() const {
  return presetupFiles_.get();
}

void TCustomInstall::SetPresetupFiles(TStrings* value) {
  // A null list is ignored.
  if (value == nullptr) return;
  // Blank lines are deleted from the caller's own list, walking backwards so the indexes stay
  // valid, before it is copied.
  for (int i = value->Count() - 1; i >= 0; --i)
    if (Trim(value->Strings(i)).isEmpty()) value->Delete(i);
  presetupFiles_->Assign(*value);
}

void TBuildInfo::Assign(TPersistent* source) {
  // As with the information object, only another TBuildInfo is copied field by field.
  if (auto* other = dynamic_cast<TBuildInfo*>(source)) {
    appName_ = other->appName_;
    appURL_ = other->appURL_;
    buildDirectory_ = other->buildDirectory_;
    credentialsFile_ = other->credentialsFile_;
    oCXName_ = other->oCXName_;
    privateKeyFile_ = other->privateKeyFile_;
    signCode_ = other->signCode_;
    uRLPath_ = other->uRLPath_;
    return;
  }
  TPersistent::Assign(source);
}

void TBuildInfo::DeclareProperties(TClassBuilder<TBuildInfo, TPersistent>& b) {
  b.Property("AppName", &TBuildInfo::AppName, &TBuildInfo::SetAppName).Default(QString());
  b.Property("AppURL", &TBuildInfo::AppURL, &TBuildInfo::SetAppURL).Default(QString());
  b.Property("BuildDirectory", &TBuildInfo::BuildDirectory, &TBuildInfo::SetBuildDirectory).Default(QStringLiteral("c:\\build"));
  b.Property("CredentialsFile", &TBuildInfo::CredentialsFile, &TBuildInfo::SetCredentialsFile).Default(QString());
  b.Property("OCXName", &TBuildInfo::OCXName, &TBuildInfo::SetOCXName).Default(QStringLiteral("MySetup"));
  b.Property("PrivateKeyFile", &TBuildInfo::PrivateKeyFile, &TBuildInfo::SetPrivateKeyFile).Default(QString());
  b.Property("SignCode", &TBuildInfo::SignCode, &TBuildInfo::SetSignCode).Default(false);
  b.Property("URLPath", &TBuildInfo::URLPath, &TBuildInfo::SetURLPath).Default(QStringLiteral("http://www.yourcompany.com/install"));
}

void TCustomInstall::DeclareProperties(TClassBuilder<TCustomInstall, TFileContainer>& b) {
  b.Property("AllowChangeDir", &TFileContainer::AllowChangeDir, &TFileContainer::SetAllowChangeDir)
      .Default(true);
  b.Property("AutoMaximizeWindow", &TCustomInstall::AutoMaximizeWindow,
             &TCustomInstall::SetAutoMaximizeWindow)
      .Default(true);
  b.Object("LoginInformation", &TCustomInstall::LoginInformation);
  b.Object("PresetupFiles", &TCustomInstall::PresetupFiles);
  b.Event("OnAfterReadArchiveInfo", &TCustomInstall::OnAfterReadArchiveInfo);
  b.Event("OnBeforeReadArchiveInfo", &TCustomInstall::OnBeforeReadArchiveInfo);
  b.Event("OnShowBadInstall", &TCustomInstall::OnShowBadInstall);
  b.Event("OnShowGoodInstall", &TCustomInstall::OnShowGoodInstall);
  b.Event("OnStartInstall", &TCustomInstall::OnStartInstall);
  // The defaults of DestDir and GroupName match what the constructor sets.
  b.Property("DestDir", &TCustomInstall::DestDir, &TCustomInstall::SetDestDir)
      .Default(QStringLiteral("/MyApplication"));
  b.Property("DistributeType", &TCustomInstall::DistributeType, &TCustomInstall::SetDistributeType,
             kDistributeTypeIdents)
      .Default(dtTraditional);
  b.Object("BuildInfo", &TCustomInstall::BuildInfo);
  b.Object("Description", &TFileContainer::Description);
  b.Property("GroupName", &TFileContainer::GroupName, &TFileContainer::SetGroupName)
      .Default(QStringLiteral("Main"));
  b.Object("Information", &TCustomInstall::Information);
  b.Property("RunAutomatic", &TCustomInstall::RunAutomatic, &TCustomInstall::SetRunAutomatic)
      .Default(true);
  b.Property("State", &TFileContainer::State, &TFileContainer::SetState, kFileContainerStateIdents)
      .Default(fcsNone);
  b.Property("UseLoadingProgram", &TCustomInstall::UseLoadingProgram,
             &TCustomInstall::SetUseLoadingProgram)
      .Default(true);
  b.Event("OnBeforeTerminateApp", &TCustomInstall::OnBeforeTerminateApp);
  b.Event("OnUserAbort", &TCustomInstall::OnUserAbort);
  b.Event("OnCleanup", &TCustomInstall::OnCleanup);
  b.Event("OnRebootWindows", &TCustomInstall::OnRebootWindows);
  b.Event("OnCloseCopyFileDlg", &TFileContainer::OnCloseCopyFileDlg);
  b.Event("OnShowCopyFileDlg", &TFileContainer::OnShowCopyFileDlg);
  b.Event("OnNewDisk", &TFileContainer::OnNewDisk);
  b.Event("OnReplacing", &TFileContainer::OnReplacing);
  b.Event("OnStatus", &TFileContainer::OnStatus);
}

// ---------------------------------------------------------------------------

TCustomInstall* CurrentInstall() {
  // Gives null when the globals were never made or no component exists.
  TInstallGlobals* globals = FindProcessObject<TInstallGlobals>();
  return globals != nullptr ? globals->install : nullptr;
}

bool RebootNeeded() {
  TInstallGlobals* globals = FindProcessObject<TInstallGlobals>();
  // Gives false when the globals were never made.
  return globals != nullptr && globals->rebootNeeded;
}

TDateTime InstallStartTime() {
  TInstallGlobals* globals = FindProcessObject<TInstallGlobals>();
  return globals != nullptr ? globals->startTime : 0;
}

void SetRebootNeeded(bool value) {
  Globals().rebootNeeded = value;
}

QStringList InstallCommandLine() {
  TInstallGlobals* globals = FindProcessObject<TInstallGlobals>();
  // A line set by SetInstallCommandLine wins even when it is empty; otherwise the process
  // arguments without the program name are used.
  if (globals != nullptr && globals->commandLineSet) return globals->commandLine;
  return QCoreApplication::arguments().mid(1);
}

void SetInstallCommandLine(const QStringList& parameters) {
  Globals().commandLine = parameters;
  Globals().commandLineSet = true;
}
