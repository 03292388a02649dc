// The install file: its settings, the install sequence with its codes, the
// overwrite decision and the archive extraction. Replacing a file in use is
// in _InstallFileReplace.cpp, registration and logs in _InstallFileRegister.cpp,
// the build steps in _InstallFileBuild.cpp.
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"

#include "installer/engine/InstallPrompts.h"
#include "platform/rtl/ChangeRecorder.h"
#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/cmp_TInstallContainer_FilesFinally.h"
#include "installer/engine/cmp_TInstallContainer_InstallFileRepository.h"
#include "installer/engine/cmp_TInstallContainer_InstallFileTexts.h"
#include "installer/engine/cmp_TNetInstallLocation.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/cmp_TPathSpecifier.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Strings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"

#include <QCryptographicHash>
#include <QDir>

const TEnumInfo kInstallFileTypeIdents{"iftNormal", "iftJustADLL", "iftApplicationSpecificDLL",
                                       "iftVendorSharedDLL", "iftSystemWideDLL"};
const TEnumInfo kInstallFileStateIdents{"ifsNone", "ifsCompress", "ifsInstall", "ifsCopying"};
const TEnumInfo kInstallFileOverwriteIdents{"owAlways", "owNever", "owVersion", "owDate",
                                            "owVersionDate"};

namespace {

// includeFromDir/fileName; a relative folder is the setup program's
// folder's (the script names the files beside the build's programs).
QString ResolvedSource(const QString& includeFromDir, const QString& fileName) {
  // A relative folder is taken under the setup program's folder, and an absolute one is used as it
  // stands. An empty folder stays empty, so the result is the delimiter followed by the name. For
  // example, "bin" and "a.dll" with the setup program in folder X give X, delimiter, "bin",
  // delimiter, "a.dll".
  const QString dir = includeFromDir.isEmpty() || QDir::isAbsolutePath(includeFromDir)
                          ? includeFromDir
                          : ExtractFileDir(InstallExeName()) + PathDelim + includeFromDir;
  return dir + PathDelim + fileName;
}

QString UpperExt(const QString& fileName) {
  return UpperCase(ExtractFileExt(fileName));
}

// True when value is a T or derives from one; a null specifier gives false.
template <class T>
bool Is(const TCustomPathSpecifier* value) {
  return dynamic_cast<const T*>(value) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life.

TCustomInstallFile::TCustomInstallFile(TComponent* owner)
    : TFileRelated(owner), repository_(std::make_unique<TRepository>(this)) {
  // New files are processable and included. Net is switched off, overriding TFileRelated's default
  // of true. Each file joins the unit's installFiles list, and inFileLists_ marks that so
  // LeaveFileLists removes it only once.
  SetProcessable(true);
  SetInclude(true);
  TFileRelated::SetNet(false);
  InstallUnitState().installFiles.append(this);
  inFileLists_ = true;
}

// The folder loses its trailing delimiter before it is stored. Both parts go through the setters,
// so when not loading each one runs the full settings recomputation.
TCustomInstallFile::TCustomInstallFile(TComponent* owner, const QString& sourcePath)
    : TCustomInstallFile(owner) {
  SetIncludeFromDir(RemoveBackslash(ExtractFileDir(sourcePath)));
  SetFileName(ExtractFileName(sourcePath));
}

TCustomInstallFile::TCustomInstallFile(TComponent* owner, TInstallContainer* container,
                                       const QString& sourcePath)
    : TCustomInstallFile(owner, sourcePath) {
  // The container is set last, after the source is known, so that ApplyFileSettings checks the
  // container for a duplicate of this file's actual source.
  SetContainer(container);
}

TCustomInstallFile::~TCustomInstallFile() {
  LeaveFileLists();
}

// LeaveFileLists runs both here and in the destructor. Its flag makes the second call return at
// once.
void TCustomInstallFile::BeforeDestruction() {
  LeaveFileLists();
  TFileRelated::BeforeDestruction();
}

void TCustomInstallFile::LeaveFileLists() {
  if (!inFileLists_)
    return;
  inFileLists_ = false;
  // When no unit state can be found, the file is only marked as out of the lists.
  if (TInstallUnitState* state = FindInstallUnitState()) {
    state->installFiles.removeAll(this);
    state->failedRegistrations.removeAll(this);
  }
}

TFileContainer* TCustomInstallFile::FileContainer() const {
  return Container() != nullptr ? Container()->AsFileContainer() : nullptr;
}

QString TCustomInstallFile::SourcePath() const {
  return ResolvedSource(includeFromDir_, fileName_);
}

// A relative folder gives the cleaned relative path as the key. An empty or absolute folder gives
// the first 8 bytes of the SHA-256 of the cleaned folder, written as 16 hex digits, then a
// delimiter and the name. Thus the same file name taken from two different absolute folders gets
// two different keys.
QString ArchiveKeyOf(const QString& includeFromDir, const QString& fileName) {
  if (!includeFromDir.isEmpty() && !QDir::isAbsolutePath(includeFromDir))
    return QDir::cleanPath(includeFromDir + PathDelim + fileName);
  // An empty folder is the root, as for the source path.
  const QString folder = includeFromDir.isEmpty() ? QString(PathDelim) : QDir::cleanPath(includeFromDir);
  const QByteArray digest = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.left(8).toHex()) + PathDelim + fileName;
}

// An explicitly set archiveName_ takes precedence over the computed key.
QString TCustomInstallFile::ArchiveName() const {
  return archiveName_.isEmpty() ? ArchiveKeyOf(includeFromDir_, fileName_) : archiveName_;
}

// Lookup order: the key; the script's folder and name as written; then the bare file name. The
// bare name is used only when no member of the archive contains '/'. When nothing matches, the key
// is returned, so extraction reports the member as not in the archive.
QString TCustomInstallFile::MemberIn(TOndxCompress& compressor) const {
  const QString key = ArchiveName();
  if (compressor.IndexOf(key) >= 0)
    return key;
  // Archives built before keys: the script's own IncludeFromDir/FileName,
  // or the bare FileName in an archive that names its members so (in one
  // with keys, a bare name is another file's key).
  const QString asWritten = includeFromDir_ + PathDelim + fileName_;
  if (compressor.IndexOf(asWritten) >= 0)
    return asWritten;
  if (compressor.IndexOf(fileName_) < 0)
    return key;
  TlzhFileStats stats;
  for (int i = 0; i < compressor.FileCount(); ++i) {
    compressor.GetFileStats(i, stats);
    if (stats.FileName.contains(QLatin1Char('/')))
      return key;
  }
  return fileName_;
}

QString TCustomInstallFile::GetDestPath() {
  return AddBackslash(GetExpandedDestDir()) + destName_;
}

// After a replacement of a file in use, the file lands under finalDestName_, while GetDestPath
// still gives the temporary destName_.
QString TCustomInstallFile::GetFinalDestPath() {
  return AddBackslash(GetExpandedDestDir()) + (replacedInUse_ ? finalDestName_ : destName_);
}

[[noreturn]] void TCustomInstallFile::RaiseUserAbort() {
  throw EAIUserAbort();
}

// ---------------------------------------------------------------------------
// Settings that follow from the name and the destination.

TInstallFileSettings TCustomInstallFile::CurrentSettings() const {
  return {Container(), destName_,     fileName_, includeFromDir_,
          DestDir(),   DestDirType(), fileType_, activeX_};
}

// When not loading, ApplyFileSettings recomputes everything and may throw, in which case nothing
// is stored. While loading, values are stored raw, and the container and destination type are set
// only when they differ.
template <class Change>
void TCustomInstallFile::ChangeSetting(Change change) {
  TInstallFileSettings settings = CurrentSettings();
  change(settings);
  if (!IsLoading()) {
    ApplyFileSettings(settings);
    return;
  }
  // While loading each setter only stores its value.
  if (settings.container != Container())
    TFileRelated::SetContainer(settings.container);
  if (settings.destDirType != DestDirType())
    TFileRelated::SetDestDirType(settings.destDirType);
  TFileRelated::SetDestDir(settings.destDir);
  destName_ = settings.destName;
  fileName_ = settings.fileName;
  includeFromDir_ = settings.includeFromDir;
  fileType_ = settings.fileType;
  activeX_ = settings.activeX;
}

void TCustomInstallFile::SetContainer(TInstallContainer* value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.container = value; });
}
void TCustomInstallFile::SetDestName(const QString& value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.destName = value; });
}
void TCustomInstallFile::SetFileName(const QString& value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.fileName = value; });
}
void TCustomInstallFile::SetIncludeFromDir(const QString& value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.includeFromDir = value; });
}
void TCustomInstallFile::SetDestDir(const QString& value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.destDir = value; });
}
void TCustomInstallFile::SetDestDirType(TCustomPathSpecifier* value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.destDirType = value; });
}
void TCustomInstallFile::SetFileType(TInstallFileType value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.fileType = value; });
}
void TCustomInstallFile::SetActiveX(bool value) {
  ChangeSetting([&](TInstallFileSettings& s) { s.activeX = value; });
}

void TCustomInstallFile::ApplyFileSettings(const TInstallFileSettings& settings) {
  TInstallContainer* container = settings.container;
  QString destName = settings.destName;
  const QString& fileName = settings.fileName;
  const QString& includeFromDir = settings.includeFromDir;
  QString destDir = settings.destDir;
  TCustomPathSpecifier* destDirType = settings.destDirType;
  TInstallFileType fileType = settings.fileType;
  bool activeX = settings.activeX;
  // Computed first and stored at the end: a refused setting changes nothing.
  bool registerAsHelp = registerAsHelp_;
  TOverwriteType overwriteMode = overwriteMode_;
  bool updateDLLCounter = updateDLLCounter_;
  // A new, non-null container must be a file container; keeping the current container or clearing
  // it skips this check.
  if (container != nullptr && container != Container() && container->AsFileContainer() == nullptr)
    throw IECustomInstallFile(QString::fromLatin1(kIfNeedsFileContainer), {Name()});
  const bool nameChanged = fileName.compare(fileName_, Qt::CaseInsensitive) != 0;
  const bool sourceChanged = nameChanged || includeFromDir != includeFromDir_;
  // Moving into a container, or changing the source within one, throws when the container already
  // holds another file with the same resolved source path.
  if (container != nullptr && (container != Container() || sourceChanged)) {
    const QString key = ResolvedSource(includeFromDir, fileName);
    TCustomInstallFile* other = container->AsFileContainer()->FindFile(key);
    if (other != nullptr && other != this)
      throw IEfcDuplicateFile(QString::fromLatin1(kIfDuplicateFile), {key});
  }
  // A new non-blank file name also becomes the destination name; a blank one leaves destName as it
  // was.
  if (fileName != fileName_ && !fileName.trimmed().isEmpty())
    destName = fileName;
  const QString ext = UpperExt(fileName);
  if (sourceChanged) {
    // The help flag and ActiveX flag are recomputed only when the source changes. A failed
    // self-registration probe, such as on a missing file, counts as not OLE.
    registerAsHelp = ext == QLatin1String(".HLP") || ext == QLatin1String(".CNT");
    bool ole = false;
    try {
      ole = IsOLESelfRegisterFile(ResolvedSource(includeFromDir, fileName));
    } catch (const Exception&) {
      ole = false;
    }
    activeX = ext == QLatin1String(".OCX") || ole;
  }
  // Switching ActiveX on (from off) forces the type to a system-wide DLL, which the switch below
  // then places in the system folder.
  if (activeX && !activeX_)
    fileType = iftSystemWideDLL;
  // Every type other than iftNormal limits the destination name to kSharedDLLNameLength
  // characters.
  if (destName.size() > kSharedDLLNameLength && fileType != iftNormal)
    throw IECustomInstallFile(QString::fromLatin1(kIfShared83), {fileName});
  // A new destination type for .DLL, .OCX, .BLL or .EXE files has two effects: Window and CDEDLL
  // specifiers switch the overwrite mode to owVersionDate, and System makes the file a system-wide
  // DLL.
  if (destDirType != DestDirType() && ext.size() == 4 &&
      QStringLiteral(".DLL,.OCX,.BLL,.EXE").split(QLatin1Char(',')).contains(ext)) {
    if (Is<TpsWindow>(destDirType) || Is<TpsCDEDLL>(destDirType))
      overwriteMode = owVersionDate;
    else if (Is<TpsSystem>(destDirType))
      fileType = iftSystemWideDLL;
  }
  // Only a change of type adjusts these. Both app DLL kinds get owVersionDate; the shared kinds
  // also turn on the DLL counter. Changing back to iftNormal keeps the overwrite mode it had.
  if (fileType != fileType_) {
    if (fileType == iftJustADLL || fileType == iftApplicationSpecificDLL) {
      overwriteMode = owVersionDate;
    } else if (fileType == iftVendorSharedDLL || fileType == iftSystemWideDLL) {
      updateDLLCounter = true;
      overwriteMode = owVersionDate;
    }
  }
  // The base setters run first. For DLL types the switch then overrides the destination type
  // through StoreDestDirType without checks. For example, iftVendorSharedDLL ends with the
  // delimiter plus "System" under the common-files specifier.
  TFileRelated::SetDestDirType(destDirType);
  TFileRelated::SetContainer(container);
  switch (fileType) {
    case iftApplicationSpecificDLL:
      destDir = PathDelim + QStringLiteral("System");
      StoreDestDirType(StandardPathSpecList().FindByClass<TpsMainInstall>());
      break;
    case iftVendorSharedDLL:
      destDir = PathDelim + QStringLiteral("System");
      StoreDestDirType(StandardPathSpecList().FindByClass<TpsCommonFiles>());
      break;
    case iftSystemWideDLL:
      destDir.clear();
      StoreDestDirType(StandardPathSpecList().FindByClass<TpsSystem>());
      break;
    default: break;
  }
  registerAsHelp_ = registerAsHelp;
  overwriteMode_ = overwriteMode;
  updateDLLCounter_ = updateDLLCounter;
  includeFromDir_ = includeFromDir;
  fileName_ = fileName;
  TFileRelated::SetDestDir(destDir);
  destName_ = destName;
  fileType_ = fileType;
  activeX_ = activeX;
}

// ---------------------------------------------------------------------------
// The install.

void TCustomInstallFile::ProcessHelpers() {
  Install();
}

void TCustomInstallFile::Install() {
  // A run after a replacement in use starts again from the script's name.
  if (replacedInUse_)
    destName_ = finalDestName_;
  replacedInUse_ = false;
  finalDestName_ = destName_;
  installAborted_ = false;
  // An EAbort from an icBeforeInstall handler or OnBeforeInstall cancels only this file.
  // icInstallAborted is sent, and the method returns without skip events or an exception.
  try {
    SendInformation(icBeforeInstall, this);
    if (OnBeforeInstall)
      OnBeforeInstall(this);
  } catch (const EAbort&) {
    installAborted_ = true;
    SendInformation(icInstallAborted, this);
    return;
  }
  if (GetExpandedDestDir().trimmed().isEmpty())
    throw IECustomInstallFile(QString::fromLatin1(kIfDestBlank), {Name()});
  destExists_ = FileExists(GetDestPath());
  // A destination that is not there is always installed: the rules only
  // choose between two files.
  willInstall_ = true;
  // The installed copy's version and date are compared under overwriteMode_. Both odError and
  // odReplace install; every other decision skips.
  if (destExists_) {
    const TOverwriteDecision decision =
        TVersionResource::CompareStoredForOverwrite(version_, GetDestPath(), overwriteMode_, date_);
    willInstall_ = decision == odError || decision == odReplace;
  }
  // An EAbort from ReplaceFile turns the install into a skip rather than an error.
  if (willInstall_) {
    try {
      ReplaceFile();
    } catch (const EAbort&) {
      willInstall_ = false;
    }
  }
  if (!willInstall_) {
    Skip();
    return;
  }
  FetchArchive();
  // own holds a compressor that ExtractorFor creates, and frees it when Install returns.
  std::unique_ptr<TOndxCompress> own;
  InstallFromArchive(ExtractorFor(own));
}

// Skipped files still run AfterInstallSteps, OnAfterInstall and icAfterInstall, after
// icInstallSkipped is sent.
void TCustomInstallFile::Skip() {
  SendInformation(icInstallSkipped, this);
  AfterInstallSteps();
  if (OnAfterInstall)
    OnAfterInstall(this);
  SendInformation(icAfterInstall, this);
}

// A recorded download is adopted first. Traditional distribution, or distribution that is neither
// net nor web, needs nothing more. Otherwise the file downloads its own archive, or its group
// downloads the shared one when that is not yet local.
void TCustomInstallFile::FetchArchive() {
  QString recorded;
  if (GetRecordedLocalFile(recorded))
    SetLocalArchive(recorded);
  const TDistributeType distribute = GetDistributeType();
  if (distribute == dtTraditional || !(Net() || distribute == dtWeb))
    return;
  if (HasOwnNetArchive()) {
    DownloadArchive();
  } else if (TFileContainer* group = FileContainer();
             group != nullptr && !group->IsArchiveLocal()) {
    group->DownloadArchive();
  }
}

// Net or web installs get a fresh compressor owned by own. Otherwise CompressorFor picks one for
// the expanded archive, with own passed along.
TOndxCompress& TCustomInstallFile::ExtractorFor(std::unique_ptr<TOndxCompress>& own) {
  const TDistributeType distribute = GetDistributeType();
  if (distribute != dtTraditional && (Net() || distribute == dtWeb)) {
    own = std::make_unique<TOndxCompress>(nullptr);
    return *own;
  }
  return CompressorFor(GetExpandedArchiveFile(), own);
}

void TCustomInstallFile::InstallFromArchive(TOndxCompress& compressor) {
  // Setting ifsInstall first makes GetExpandedArchiveFile return the downloaded local archive and
  // makes ReportStatus send icInstallStatus.
  state_ = ifsInstall;
  IfTryFinally(
      [&] {
        // The folders are recorded before ForceDirectories creates them, and the target file is
        // recorded before extraction writes it.
        RecordFoldersToMake(GetExpandedDestDir());
        ForceDirectories(GetExpandedDestDir());
        const QString archive = GetExpandedArchiveFile();
        if (archive.trimmed().isEmpty())
          throw IECustomInstallFile(QString::fromLatin1(kIfArchiveBlank), {fileName_});
        compressor.SetCompressedFile(archive);
        compressor.SetExtractDirectory(GetExpandedDestDir());
        compressor.SetDestFileName(destName_);
        // The overwrite rule was applied before ReplaceFile; the destination
        // is not deleted there, so the compressor must not decide again.
        compressor.SetOverwrite(owAlways);
        // The callbacks are bound to this file and cleared in the finally part, so a compressor
        // shared with other files never calls back into this one afterwards.
        compressor.OnAborted = [this](TObject*) { RaiseUserAbort(); };
        compressor.OnNewDisk = [this](TOndxCompress* c, int disk, QString& path) {
          AskForDisk(c, disk, path);
        };
        compressor.OnStatus = [this](TOndxCompress* c, const TlzhFileStats& stats) {
          ReportStatus(c, stats);
        };
        // The list is cleared so that only this file's member is extracted.
        compressor.FilesToProcess()->Clear();
        const QString target = GetDestPath();
        RecordFileToWrite(target);
        try {
          compressor.FilesToProcess()->Add(MemberIn(compressor));
          compressor.Extract();
          // Only a complete new file, on the disk, is put up for the move at
          // the restart.
          if (replacedInUse_)
            compressor.SyncWrittenFiles();
        } catch (const EocDiskFull&) {
          throw;  // the run tells where and how much room is missing
        } catch (const EOndxCompress& e) {
          RaiseUnpackError(e, compressor.CompressedFile());
        }
        // These run only after a successful extraction. The base ProcessHelpers runs last, after
        // the after-install events.
        DropEarlierReplacements();
        if (replacedInUse_)
          RegisterReplacement();
        AfterInstallSteps();
        if (OnAfterInstall)
          OnAfterInstall(this);
        SendInformation(icAfterInstall, this);
        TFileRelated::ProcessHelpers();
      },
      [&] {
        compressor.OnNewDisk = nullptr;
        compressor.OnStatus = nullptr;
        compressor.OnAborted = nullptr;
        // An abort on this compressor is passed on to the global one. If the broadcast throws, the
        // compressor is aborted and the state is reset before the exception is rethrown.
        TOndxCompress* global = TOndxCompress::Global();
        if (compressor.Abort() && global != nullptr)
          global->SetAbort(true);
        try {
          BroadcastMessage(this, scOperationEnded, nullptr);
        } catch (...) {
          compressor.SetAbort(true);
          state_ = ifsNone;
          throw;
        }
        state_ = ifsNone;
      });
}

// The checks go by exception class, and anything unmatched becomes the generic unpack error
// carrying the compressor's message. The member is named by ArchiveName, not by the name MemberIn
// matched.
void TCustomInstallFile::RaiseUnpackError(const EOndxCompress& error, const QString& archive) {
  const QString member = ArchiveName();
  if (dynamic_cast<const EocDamaged*>(&error) != nullptr)
    throw IECustomInstallFile(QString::fromLatin1(kIfArchiveDamaged), {archive, member});
  if (dynamic_cast<const EocNotInArchive*>(&error) != nullptr)
    throw IECustomInstallFile(QString::fromLatin1(kIfNotInArchive), {archive, member});
  if (dynamic_cast<const EocCannotOpenArchive*>(&error) != nullptr)
    throw IECustomInstallFile(QString::fromLatin1(kIfCannotOpenArchive), {archive, member});
  if (dynamic_cast<const EocWrongDisk*>(&error) != nullptr)
    throw IECustomInstallFile(QString::fromLatin1(kIfWrongDisk), {archive, member});
  if (dynamic_cast<const EocCannotWrite*>(&error) != nullptr)
    throw IECustomInstallFile(QString::fromLatin1(kIfCannotWrite), {GetDestPath(), member, archive});
  throw IECustomInstallFile(QString::fromLatin1(kIfCannotUnpack), {member, archive, error.Message()});
}

// Only during an install that is net or web does the archive switch to a local file. With its own
// downloaded archive, the file uses LocalArchive, or the recorded download when LocalArchive is
// blank. Otherwise it uses its group's local archive when there is one, and in every other case
// the base path.
QString TCustomInstallFile::GetExpandedArchiveFile() {
  const TDistributeType distribute = GetDistributeType();
  if (state_ == ifsInstall && (distribute == dtWeb || (distribute != dtTraditional && Net()))) {
    if (HasOwnNetArchive() && IsArchiveLocal()) {
      QString recorded;
      return LocalArchive().trimmed().isEmpty() && GetRecordedLocalFile(recorded) ? recorded
                                                                                  : LocalArchive();
    }
    if (TFileContainer* group = FileContainer(); group != nullptr && group->IsArchiveLocal())
      return group->GetLocalArchivePath();
  }
  return TFileRelated::GetExpandedArchiveFile();
}

// True with an own NetLocation, or under any overwrite mode other than owAlways and owNever.
bool TCustomInstallFile::HasOwnNetArchive() const {
  return NetLocation() != nullptr || overwriteMode_ == owVersion || overwriteMode_ == owDate ||
         overwriteMode_ == owVersionDate;
}

// Tag is reset so that a broadcast or information handler can set it nonzero to show it dealt with
// the disk. The prompt appears only when there is no OnNewDisk and Tag is still 0. For disk 3,
// DiskFolder of the archive's folder is offered when that folder exists.
void TCustomInstallFile::AskForDisk(TOndxCompress* sender, int disk, QString& path) {
  SetTag(0);
  TDiskParameter parameter;
  parameter.Disk = disk;
  // The archive's folder is disk 1's; the folder the transfer to floppies
  // wrote disk n to is offered when it is there.
  parameter.Path = RemoveBackslash(ExtractFileDir(GetExpandedArchiveFile()));
  if (const QString written = DiskFolder(parameter.Path, disk); DirectoryExists(written))
    parameter.Path = written;
  TParameterList list{this, &parameter};
  if (OnNewDisk)
    OnNewDisk(this, disk, parameter.Path);
  BroadcastMessage(this, scNewDisk, &list);
  SendInformation(icNewDisk, &list);
  if (!OnNewDisk && Tag() == 0) {
    TPromptRequest request;
    request.id = TPromptId::InsertDisk;
    request.sourceText = QString::fromLatin1(kIfInsertDisk);
    request.text = Format(TranslateExceptionText(request.sourceText), {disk});
    request.disk = disk;
    request.path = parameter.Path;
    request.sender = this;
    const TPromptAnswer answer = AskPrompt(request);
    // Cancel aborts the compressor before raising the user abort; otherwise it would ask again for
    // the missing disk.
    if (answer.button == TPromptButton::Cancel) {
      // The compressor asks again for a disk it cannot find; a Cancel ends it.
      sender->SetAbort(true);
      RaiseUserAbort();
    }
    if (!answer.path.isEmpty())
      parameter.Path = answer.path;
  }
  path = RemoveBackslash(parameter.Path);
}

// Progress goes to OnStatus as percentages, to the broadcast, and to one information code chosen
// by state_. Under ifsNone no information is sent.
void TCustomInstallFile::ReportStatus(TOndxCompress* sender, const TlzhFileStats& fileStats) {
  (void)sender;
  TFileStatusParameter parameter;
  parameter.Bytes = fileStats.BytesDone;
  parameter.FilePercent = fileStats.FilePercent;
  parameter.FileName = fileName_;
  parameter.FileStats = fileStats;
  parameter.TotalBytes = fileStats.TotalDone;
  parameter.TotalPercent = fileStats.TotalPercent;
  if (OnStatus)
    OnStatus(this, parameter.FilePercent, parameter.TotalPercent);
  BroadcastMessage(this, scFileStatus, &parameter);
  TParameterList list{this, &parameter};
  switch (state_) {
    case ifsCompress: SendInformation(icCompressStatus, &list); break;
    case ifsInstall: SendInformation(icInstallStatus, &list); break;
    case ifsCopying: SendInformation(icCopyStatus, &list); break;
    case ifsNone: break;
  }
}

// Ignored while loading. The finally part returns state_ to ifsNone after whichever operation ran,
// even when it throws.
void TCustomInstallFile::SetState(TInstallFileState value) {
  if (IsLoading())
    return;
  IfTryFinally(
      [&] {
        switch (value) {
          case ifsCompress: Compress(); break;
          case ifsInstall: Process(); break;
          case ifsCopying: Copy(); break;
          case ifsNone: break;
        }
      },
      [&] { state_ = ifsNone; });
}

// A null repository is ignored; any other is copied into the owned repository through Assign.
void TCustomInstallFile::SetRepository(TRepository* value) {
  if (value != nullptr)
    repository_->Assign(value);
}

// ---------------------------------------------------------------------------
// Published forms.

TInstallFile::TInstallFile(TComponent* owner) : TCustomInstallFile(owner) {}

void TCustomInstallFile::DeclareProperties(TClassBuilder<TCustomInstallFile, TFileRelated>& b) {
  (void)b;  // TInstallFile and TUninstallEXE publish
}

void TInstallFile::DeclareProperties(TClassBuilder<TInstallFile, TCustomInstallFile>& b) {
  TCustomInstallFile::PublishFileProperties(b, false);
}

// ---------------------------------------------------------------------------

TCustomInstallFile* TCustomInstallFileList::Get(int index) const {
  // Indexes outside [0, count) throw EListError with the index.
  if (index < 0 || index >= items_.size())
    throw EListError(QStringLiteral("List index out of bounds (%d)"), {index});
  return items_.at(index);
}

void TCustomInstallFileList::Add(TCustomInstallFile* file) {
  // Null entries are refused with an error.
  if (file == nullptr)
    throw IECustomInstallFileList(QString::fromLatin1(kIfBlankListEntry));
  items_.append(file);
}

void TCustomInstallFileList::Remove(TCustomInstallFile* file) {
  items_.removeAll(file);
}

void TCustomInstallFile::Notification(TComponent* component, TOperation operation) {
  TFileRelated::Notification(component, operation);
  // The removal of any other install file is passed to the repository through FileGone; the
  // removal of this file itself is not.
  if (operation == opRemove && component != this)
    if (auto* file = dynamic_cast<TCustomInstallFile*>(component))
      repository_->FileGone(file);
}
