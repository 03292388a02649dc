/*
 * Implements the file side of the install object model: file-related objects that know their
 * archive and net location, file containers that hold install files and subgroups, and the
 * published file group. A file-related object expands its archive path through a path specifier
 * and remembers a downloaded archive under the install record key in the registry, for later runs.
 * During a group install, ProcessHelpers sets state_, resets the shared counters totalSize_ and
 * doneBytes_, and runs the helpers. Information codes the helpers send up become status, disk and
 * replace events plus dialog broadcasts, and are then passed on to the group's own container.
 * Outside a run, state_ is fcsNone and these codes are dropped.
 */
#include "installer/engine/cmp_TInstallContainer_Files.h"

#include "installer/engine/InstallHost.h"
#include "installer/engine/cmp_TInstallContainer_FilesFinally.h"
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"
#include "installer/engine/cmp_TNetInstallLocation.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/cmp_TPathSpecifier.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Registry.h"
#include "installer/engine/routines_Strings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StrUtils.h"

#include <optional>

// Names for the enum values, used by the AddToArchive and State properties published below.
const TEnumInfo kLzhCommandIdents{"lzcOverwrite", "lzcOnlyAdd"};
const TEnumInfo kFileContainerStateIdents{"fcsNone", "fcsCompress", "fcsInstall", "fcsCopy"};

namespace {

// The %s and %d slots are filled from the argument lists given to IEFileContainer where these are
// thrown.
constexpr char kNilPO[] = "%s got a nil PO parameter";
constexpr char kNotInstallFile[] = "DoInformationEventControl parameter is not TInstallFile";
constexpr char kNotList[] = "DoInformationEventControl--PO is not a TList object";
constexpr char kTooFew[] = "DoInformationEventControl--Not engouh parameters for status event";
constexpr char kBadFirst[] = "DoInformationEventControl says bad first parameter";
constexpr char kBadSecond[] = "DoInformationEventControl says bad second parameter";
constexpr char kBadDiskItem[] = "DoInformationEventControl says bad %d parameter";
constexpr char kNotDownloadStatus[] =
    "The PO object passed to %s is not a TDownloadStatusParameter object";
constexpr char kNotDownloaded[] =
    "%s has not yet downloaded the archive file and therefore cannot retrieve the path of the "
    "archive file";
constexpr char kUnnamedGroup[] = "Unnamed File Group";

// The standard specifier that points an archive at the archive of the enclosing container;
// SetContainer hands it to objects placed in a file-related container.
TCustomPathSpecifier* StandardContainerArchive() {
  return StandardPathSpecList().FindFirst<TpsContainerArchiveFile>();
}

}  // namespace

// ---------------------------------------------------------------------------
// TFileRelated.

TFileRelated::TFileRelated(TComponent* owner) : TInstallObject(owner) {
  // Only processable helpers get Process from their container's processing run, so file-related
  // objects take part in it.
  SetProcessable(true);
}

// Both specifiers supply the whole archive path themselves, so outside loading the setters keep
// ArchiveFile empty while either is set.
bool TFileRelated::IsArchiveOfContainer(const TCustomPathSpecifier* value) {
  return dynamic_cast<const TpsContainerArchiveFile*>(value) != nullptr ||
         dynamic_cast<const TpsMainArchiveFile*>(value) != nullptr;
}

void TFileRelated::SetArchiveFile(const QString& value) {
  // While loading, the name is kept whatever the type, because the type may be read after the
  // name.
  if (!IsLoading() && IsArchiveOfContainer(archiveFileType_)) {
    archiveFile_.clear();
    return;
  }
  archiveFile_ = value;
}

void TFileRelated::SetArchiveFileType(TCustomPathSpecifier* value) {
  // Marks an explicit assignment, so Loaded does not reset a type that is still pending.
  archiveFileTypeAssigned_ = true;
  if (!IsLoading() && value != nullptr)
    value->CheckComponent(this);
  // Moves the free notification to the new specifier, so Notification clears archiveFileType_ when
  // the specifier is destroyed.
  if (archiveFileType_ != nullptr)
    archiveFileType_->RemoveFreeNotification(this);
  archiveFileType_ = value;
  if (value != nullptr)
    value->FreeNotification(this);
  // Switching to a container or main archive drops a name set earlier.
  if (!IsLoading() && IsArchiveOfContainer(value))
    archiveFile_.clear();
}

void TFileRelated::SetNet(bool value) {
  net_ = value;
}

void TFileRelated::SetNetLocation(TNetInstallLocation* value) {
  if (netLocation_ != nullptr)
    netLocation_->RemoveFreeNotification(this);
  netLocation_ = value;
  if (value != nullptr)
    value->FreeNotification(this);
}

// The specifier's path for this object with ArchiveFile appended; without a specifier, the name is
// used as it stands. Either way it passes through RemoveBackslash.
QString TFileRelated::GetExpandedArchiveFile() {
  if (archiveFileType_ == nullptr)
    return RemoveBackslash(archiveFile_);
  return RemoveBackslash(archiveFileType_->PathFor(this) + archiveFile_);
}

// Reads the value under HKLM\<record key>\<Name>. It succeeds only when the object has a name, a
// record key is set, and the stored path is non-blank and names an existing file; on false, path
// is left untouched.
bool TFileRelated::GetRecordedLocalFile(QString& path) {
  const QString record = InstallUnitState().installRecordKey;
  if (Name().trimmed().isEmpty() || record.isEmpty())
    return false;
  const QString found = ReadRegString(hkLocalMachine, record + QLatin1Char('\\') + Name(),
                                      QString::fromLatin1(kLocalFileValue), QString());
  if (found.trimmed().isEmpty() || !FileExists(found))
    return false;
  path = found;
  return true;
}

bool TFileRelated::IsArchiveLocal() {
  // An archive fetched in this run counts as local on a non-blank name alone, without the
  // existence check that GetLocalArchivePath makes.
  if (!localArchive_.trimmed().isEmpty())
    return true;
  QString path;
  return GetRecordedLocalFile(path);
}

void TFileRelated::SetLocalFile(const QString& path) {
  const QString record = InstallUnitState().installRecordKey;
  // Nothing is written without a name, a path and a record key.
  if (Name().trimmed().isEmpty() || path.trimmed().isEmpty() || record.isEmpty())
    return;
  try {
    WriteRegString(hkLocalMachine, record + QLatin1Char('\\') + Name(),
                   QString::fromLatin1(kLocalFileValue), path);
  } catch (const Exception&) {
    // The download is still usable; only a later run will fetch it again.
  }
}

void TFileRelated::DataReceived(TObject* sender, const QString& fileName, int bytes, int totalBytes,
                                int fileSize, const char* buffer) {
  // The parameter is built before the event. With totalBytes 512 and fileSize 2048, Percent is 25;
  // with fileSize 0 it is 0.
  TDownloadStatusParameter parameter;
  parameter.Bytes = bytes;
  parameter.FileName = fileName;
  parameter.FileSize = fileSize;
  parameter.TotalBytes = totalBytes;
  parameter.Percent = RoundPercent(totalBytes, fileSize);
  // Only the object's own handler sees the raw buffer; the broadcast and the upward code carry the
  // parameter alone.
  if (OnDataReceived)
    OnDataReceived(this, fileName, bytes, totalBytes, fileSize, buffer);
  BroadcastMessage(this, scDownloadStatus, &parameter);
  SendInformation(icDataReceived, &parameter);
}

void TFileRelated::SetContainer(TInstallContainer* value) {
  // The archive follows a new container only: an unchanged one keeps the
  // object's own archive.
  const bool changed = value != Container();
  TInstallObject::SetContainer(value);
  if (IsLoading() || !changed)
    return;
  // Moving into a file-related container points the archive at that container's archive and clears
  // the name. Moving anywhere else drops only a container-archive type; a main-archive type stays.
  if (value != nullptr && value->AsFileRelated() != nullptr) {
    StoreArchiveFileType(StandardContainerArchive());
    archiveFile_.clear();
  } else if (dynamic_cast<TpsContainerArchiveFile*>(archiveFileType_) != nullptr) {
    StoreArchiveFileType(nullptr);
  }
}

void TFileRelated::Loaded() {
  TInstallObject::Loaded();
  // A type still pending after loading that was never assigned falls back to none.
  if (archiveFileTypePending_ && !archiveFileTypeAssigned_)
    StoreArchiveFileType(nullptr);
  archiveFileTypePending_ = false;
  QString path;
  // Restores the archive downloaded by an earlier run, so IsArchiveLocal and GetLocalArchivePath
  // find it.
  if (GetRecordedLocalFile(path))
    localArchive_ = path;
}

void TFileRelated::Notification(TComponent* component, TOperation operation) {
  TInstallObject::Notification(component, operation);
  if (operation != opRemove)
    return;
  // Clears pointers to components being destroyed, matching the FreeNotification calls in the
  // setters.
  if (component == netLocation_)
    netLocation_ = nullptr;
  if (component == archiveFileType_)
    archiveFileType_ = nullptr;
}

void TFileRelated::DeclareProperties(TClassBuilder<TFileRelated, TInstallObject>& b) {
  (void)b;  // the published classes below name what they publish
}

// ---------------------------------------------------------------------------
// TFileContainer.

TFileContainer::TFileContainer(TComponent* owner)
    : TFileRelated(owner), description_(std::make_unique<TStringList>()) {}

// The files are freed in BeforeDestruction instead, so they leave the helper list before
// destruction starts.
TFileContainer::~TFileContainer() = default;

void TFileContainer::BeforeDestruction() {
  // Frees the files before the base's clean-up runs.
  FreeFiles();
  TFileRelated::BeforeDestruction();
}

void TFileContainer::SetDescription(TStrings* value) {
  // Copies the lines; the list object itself stays owned by the container. A null value empties
  // it.
  if (value != nullptr)
    description_->Assign(*value);
  else
    description_->Clear();
}

// Counts only TCustomInstallFile helpers; subgroups and other helpers are left out. GetFile
// indexes the same filtered sequence and raises IEInstallContainer when the index is out of range.
int TFileContainer::FileCount() const {
  return CountHelpersOfClass<TCustomInstallFile>();
}

TCustomInstallFile* TFileContainer::GetFile(int index) const {
  return Comp<TCustomInstallFile>(index);
}

bool TFileContainer::HasNetFiles() const {
  for (int i = 0; i < FileCount(); ++i) {
    // Any Net file counts, included or not, but only direct files, not those in subgroups.
    if (GetFile(i)->Net())
      return true;
  }
  return false;
}

void TFileContainer::DoNewDisk(TCustomInstallFile* file, TDiskParameter* parameter) {
  // Without a handler, both the path and Tag stay unchanged.
  if (!OnNewDisk)
    return;
  QString path = parameter->Path;
  OnNewDisk(file, parameter->Disk, path);
  // A path changed by the handler is copied back, so the sender and the scNewDisk broadcast see
  // it.
  parameter->Path = path;
  file->SetTag(1);
}

void TFileContainer::DoReplacing(TCustomInstallFile* file) {
  // The group's handler runs before the dialog helpers hear of the replace.
  if (OnReplacing)
    OnReplacing(file);
  BroadcastMessage(this, scReplacing, file);
}

void TFileContainer::DoStatus(TCustomInstallFile* file, TFileStatusParameter* parameter) {
  if (OnStatus)
    OnStatus(file, parameter->FilePercent, parameter->TotalPercent);
  BroadcastMessage(this, scFileStatus, parameter);
}

std::int64_t TFileContainer::SumOver(bool all, bool withSubgroups, int (TCustomInstallFile::*size)() const,
                                     std::int64_t (TFileContainer::*groupSize)(bool, bool)) {
  // Files add their own size; subgroups add their recursive sum only when withSubgroups is set.
  // With all false, unselected helpers are skipped, and an unselected subgroup is skipped with all
  // its content. Example: a file of 100 plus a selected subgroup holding 50 gives 150, or 100
  // without subgroups.
  std::int64_t sum = 0;
  for (int i = 0; i < HelperCount(); ++i) {
    TInstallObject* helper = GetHelper(i);
    if (!all && !IsSelectedForInstall(helper))
      continue;
    if (TCustomInstallFile* file = helper->AsInstallFile())
      sum += (file->*size)();
    else if (TFileContainer* group = helper->AsFileContainer(); group && withSubgroups)
      sum += (group->*groupSize)(all, true);
  }
  return sum;
}

std::int64_t TFileContainer::GetSize(bool all, bool withSubgroups) {
  return SumOver(all, withSubgroups, &TCustomInstallFile::Size, &TFileContainer::GetSize);
}

// Adapts GetArchivedSize to the member signature SumOver expects; archived sizes always include
// subgroups.
std::int64_t TFileContainer::ArchivedSizeOf(bool all, bool) {
  return GetArchivedSize(all);
}

std::int64_t TFileContainer::GetArchivedSize(bool all) {
  return SumOver(all, true, &TCustomInstallFile::ArchivedSize, &TFileContainer::ArchivedSizeOf);
}

TCustomInstallFile* TFileContainer::FindFile(const QString& key) {
  for (int i = 0; i < FileCount(); ++i) {
    TCustomInstallFile* file = GetFile(i);
    // The match is case-insensitive and the first match wins; nullptr when no file matches.
    if (SameText(file->SourcePath(), key))
      return file;
  }
  return nullptr;
}

void TFileContainer::FreeFiles() {
  FreeHelpersOfClass<TCustomInstallFile>();
}

QString TFileContainer::GetLocalArchivePath() {
  // The archive fetched in this run, also when the record could not take it.
  if (!LocalArchive().trimmed().isEmpty() && FileExists(LocalArchive()))
    return LocalArchive();
  QString path;
  if (GetRecordedLocalFile(path))
    return path;
  throw IEFileContainer(QString::fromLatin1(kNotDownloaded), {Name()});
}

bool TFileContainer::NeedsNetLocation() {
  // Traditional distribution never uses a net location. Otherwise, any included direct Net file
  // without its own NetLocation needs one.
  if (GetDistributeType() == dtTraditional)
    return false;
  for (int i = 0; i < FileCount(); ++i) {
    TCustomInstallFile* file = GetFile(i);
    if (file->Net() && file->Include() && file->NetLocation() == nullptr)
      return true;
  }
  return false;
}

bool TFileContainer::HoldsHelper(const TInstallObject* helper) const {
  for (int i = 0; i < HelperCount(); ++i) {
    if (GetHelper(i) == helper)
      return true;
  }
  return false;
}

// All files run first, then all subgroups, each in list order; other helpers get neither step.
void TFileContainer::ForFilesThenGroups(void (TCustomInstallFile::*fileStep)(),
                                        void (TFileContainer::*groupStep)()) {
  // A step's handlers may free helpers: walk a copy and skip the gone.
  QList<TCustomInstallFile*> files;
  QList<TFileContainer*> groups;
  for (int i = 0; i < HelperCount(); ++i) {
    if (TCustomInstallFile* file = GetHelper(i)->AsInstallFile())
      files << file;
    else if (TFileContainer* group = GetHelper(i)->AsFileContainer())
      groups << group;
  }
  for (TCustomInstallFile* file : files) {
    if (HoldsHelper(file))
      (file->*fileStep)();
  }
  for (TFileContainer* group : groups) {
    if (HoldsHelper(group))
      (group->*groupStep)();
  }
}

void TFileContainer::ReadInfoFromArchive() {
  // The busy cursor covers the whole recursive walk.
  const TBusyCursorScope busy;
  ForFilesThenGroups(&TCustomInstallFile::ReadInfoFromArchive,
                     &TFileContainer::ReadInfoFromArchive);
}

void TFileContainer::ReadFileInfo() {
  const TBusyCursorScope busy;
  ForFilesThenGroups(&TCustomInstallFile::ReadFileInfo, &TFileContainer::ReadFileInfo);
}

void TFileContainer::SetState(TFileContainerState value) {
  // Setting State while loading does nothing. Otherwise the chosen action runs, and state_ is
  // returned to fcsNone in the finally step.
  if (IsLoading())
    return;
  IfTryFinally(
      [&] {
        switch (value) {
          case fcsCompress: Compress(0); break;
          case fcsInstall: Process(); break;
          case fcsCopy: PrepareFiles(); break;
          case fcsNone: break;
        }
      },
      [&] { state_ = fcsNone; });
}

// ---------------------------------------------------------------------------
// Information codes.

void TFileContainer::PercentOf(TFileStatusParameter& parameter) const {
  // TotalBytes 250 of a totalSize_ of 1000 gives 25; with totalSize_ 0 the result is 0.
  parameter.TotalPercent = RoundPercent(parameter.TotalBytes, totalSize_);
}

namespace {

// A status or disk code's list of at least two items.
TParameterList* TwoItemList(TObject* po) {
  auto* list = dynamic_cast<TParameterList*>(po);
  if (list == nullptr)
    throw IEFileContainer(QString::fromLatin1(kNotList));
  // Items beyond the second are ignored.
  if (list->Count() < 2)
    throw IEFileContainer(QString::fromLatin1(kTooFew));
  return list;
}

}  // namespace

void TFileContainer::StatusCode(int code, TObject* po) {
  TParameterList* list = TwoItemList(po);
  auto* file = dynamic_cast<TCustomInstallFile*>(list->Items(0));
  if (file == nullptr)
    throw IEFileContainer(QString::fromLatin1(kBadFirst));
  auto* parameter = dynamic_cast<TFileStatusParameter*>(list->Items(1));
  if (parameter == nullptr)
    throw IEFileContainer(QString::fromLatin1(kBadSecond));
  (void)code;
  // The total is what earlier files added plus the current file's progress. With doneBytes_ at
  // 1000 and Bytes at 300, TotalBytes is 1300.
  parameter->TotalBytes = doneBytes_ + parameter->Bytes;
  PercentOf(*parameter);
  DoStatus(file, parameter);
  // The counter moves on by the whole file size only when the file is reported done, so each
  // finished file is counted once.
  if (parameter->FileStats.Done && state_ != fcsNone)
    doneBytes_ += parameter->FileStats.FileSize;
}

void TFileContainer::DiskCode(TObject* po) {
  TParameterList* list = TwoItemList(po);
  auto* file = dynamic_cast<TCustomInstallFile*>(list->Items(0));
  // The number in the message is the position of the bad item: 1 for the file, 2 for the disk
  // parameter.
  if (file == nullptr)
    throw IEFileContainer(QString::fromLatin1(kBadDiskItem), {1});
  auto* parameter = dynamic_cast<TDiskParameter*>(list->Items(1));
  if (parameter == nullptr)
    throw IEFileContainer(QString::fromLatin1(kBadDiskItem), {2});
  // The handler's path change lands in the list before the dialogs receive it.
  DoNewDisk(file, parameter);
  BroadcastMessage(this, scNewDisk, list);
}

void TFileContainer::FinishedFileCode(TObject* po) {
  auto* file = dynamic_cast<TCustomInstallFile*>(po);
  if (file == nullptr)
    throw IEFileContainer(QString::fromLatin1(kBadFirst));
  // An aborted or skipped file counts as fully done, with FilePercent 100 and its whole Size, so
  // TotalPercent can still reach 100.
  TFileStatusParameter parameter;
  parameter.Bytes = file->Size();
  parameter.FilePercent = 100;
  parameter.FileName = file->FileName();
  parameter.TotalBytes = doneBytes_ + file->Size();
  PercentOf(parameter);
  DoStatus(file, &parameter);
  doneBytes_ += file->Size();
}

void TFileContainer::DoInformationEventControl(TInstallContainer* sender, int code, TObject* po) {
  (void)sender;
  // Outside a run, codes are dropped entirely, without even being forwarded to the container.
  if (state_ == fcsNone)
    return;
  if (po == nullptr)
    throw IEFileContainer(QString::fromLatin1(kNilPO), {Name()});
  switch (code) {
    case icReplacing: {
      auto* file = dynamic_cast<TCustomInstallFile*>(po);
      if (file == nullptr)
        throw IEFileContainer(QString::fromLatin1(kNotInstallFile));
      DoReplacing(file);
      break;
    }
    case icInstallStatus:
    case icCompressStatus:
    case icCopyStatus: StatusCode(code, po); break;
    case icNewDisk: DiskCode(po); break;
    case icDataReceived: {
      auto* parameter = dynamic_cast<TDownloadStatusParameter*>(po);
      if (parameter == nullptr)
        throw IEFileContainer(QString::fromLatin1(kNotDownloadStatus), {Name()});
      // Downloads reported from below reach the handler without a buffer.
      if (OnDataReceived)
        OnDataReceived(this, parameter->FileName, parameter->Bytes, parameter->TotalBytes,
                       parameter->FileSize, nullptr);
      BroadcastMessage(this, scDownloadStatus, parameter);
      break;
    }
    case icInstallAborted:
    case icInstallSkipped: FinishedFileCode(po); break;
    default: break;
  }
  // Every code, unknown ones included, is passed to this group's container after local handling.
  SendInformation(code, po);
}

// ---------------------------------------------------------------------------
// The group install.

void TFileContainer::ProcessHelpers() {
  // Set first, so information codes sent while this run lasts are handled.
  state_ = fcsInstall;
  // Held in an optional so the finally step can release the cursor before the close-dialog event.
  std::optional<TBusyCursorScope> busy(std::in_place);
  IfTryFinally(
      [&] {
        QString path;
        if (GetRecordedLocalFile(path))
          SetLocalArchive(path);
        ReadInfoFromArchive();
        BroadcastMessage(this, scGroupInstall, nullptr);
        SendInformation(icContainerStart, this);
        // Counts the selected files with subgroups; this is the denominator of every TotalPercent
        // in the run.
        totalSize_ = GetSize(false, true);
        doneBytes_ = 0;
        if (OnShowCopyFileDlg)
          OnShowCopyFileDlg(this);
        TFileRelated::ProcessHelpers();
        SendInformation(icContainerEnd, this);
      },
      [&] {
        busy.reset();
        TOndxCompress* global = TOndxCompress::Global();
        // Whether the run was aborted is read from the global compressor's Abort flag; it is false
        // when there is no global compressor.
        const bool wasAborted = global != nullptr && global->Abort();
        BroadcastMessage(this, scOperationEnded, nullptr);
        if (OnCloseCopyFileDlg)
          OnCloseCopyFileDlg(this, wasAborted);
        // The clean-up also runs when processing throws, so state_ always ends at fcsNone.
        state_ = fcsNone;
      });
}

void TFileContainer::DeclareProperties(TClassBuilder<TFileContainer, TFileRelated>& b) {
  (void)b;
}

// ---------------------------------------------------------------------------
// TInstallFileGroup.

TInstallFileGroup::TInstallFileGroup(TComponent* owner) : TFileContainer(owner) {
  SetProcessable(true);
  SetInclude(true);
  // The name a new group keeps until it is given another.
  SetGroupName(QString::fromLatin1(kUnnamedGroup));
}

void TInstallFileGroup::RemoveMissingFiles() {
  // Works backwards and rechecks the index, because freeing one file may take others out of the
  // list. Files whose source path does not exist are freed.
  for (int i = FileCount() - 1; i >= 0; --i) {
    if (i >= FileCount())
      continue;
    TCustomInstallFile* file = GetFile(i);
    if (!FileExists(file->SourcePath()))
      file->Free();
  }
}

void TInstallFileGroup::DeclareProperties(TClassBuilder<TInstallFileGroup, TFileContainer>& b) {
  // Publishes inherited members under the group class for form files. A State read from a form is
  // ignored by SetState while loading.
  b.Property("AddToArchive", &TFileRelated::AddToArchive, &TFileRelated::SetAddToArchive,
             kLzhCommandIdents)
      .Default(lzcOverwrite);
  b.Property("AllowChangeDir", &TFileContainer::AllowChangeDir, &TFileContainer::SetAllowChangeDir)
      .Default(true);
  b.Property("AllowChoice", &TFileContainer::AllowChoice, &TFileContainer::SetAllowChoice)
      .Default(true);
  b.Property("ArchiveFile", &TFileRelated::ArchiveFile, &TFileRelated::SetArchiveFile);
  b.Property("ArchiveFileType", &TFileRelated::ArchiveFileType, &TFileRelated::SetArchiveFileType);
  b.Object("Description", &TFileContainer::Description);
  b.Property("GroupName", &TFileContainer::GroupName, &TFileContainer::SetGroupName);
  b.Property("NetLocation", &TFileRelated::NetLocation, &TFileRelated::SetNetLocation);
  b.Property("State", &TFileContainer::State, &TFileContainer::SetState, kFileContainerStateIdents)
      .Default(fcsNone);
  b.Event("OnCloseCopyFileDlg", &TFileContainer::OnCloseCopyFileDlg);
  b.Event("OnDataReceived", &TFileRelated::OnDataReceived);
  b.Event("OnNewDisk", &TFileContainer::OnNewDisk);
  b.Event("OnReplacing", &TFileContainer::OnReplacing);
  b.Event("OnShowCopyFileDlg", &TFileContainer::OnShowCopyFileDlg);
  b.Event("OnStatus", &TFileContainer::OnStatus);
}
