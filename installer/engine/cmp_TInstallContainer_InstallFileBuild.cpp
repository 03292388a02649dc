// The install file's information and build steps: reading its size, date
// and version from the source or the archive, compressing it into its
// archive and copying it to a folder.
#include <QFile>

#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/cmp_TInstallContainer_FilesFinally.h"
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"
#include "installer/engine/cmp_TInstallContainer_InstallFileLog.h"
#include "installer/engine/cmp_TInstallContainer_InstallFileTexts.h"
#include "installer/engine/cmp_TNetInstallLocation_FileList.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/cmp_TOndxCompress_Overwrite.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Strings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"

namespace {

// The global compressor, or a new one held in own when there is none.
TOndxCompress& GlobalOrOwn(std::unique_ptr<TOndxCompress>& own) {
  // The reference is either the global compressor or the one now held in own, so the caller must
  // keep own alive for as long as it uses the result; own stays empty whenever a global compressor
  // exists.
  if (TOndxCompress* global = TOndxCompress::Global())
    return *global;
  own = std::make_unique<TOndxCompress>(nullptr);
  return *own;
}

}  // namespace

TOndxCompress& TCustomInstallFile::CompressorFor(const QString& path,
                                                 std::unique_ptr<TOndxCompress>& own) {
  TCustomInstall* install = CurrentInstall();
  TOndxCompress* global = TOndxCompress::Global();
  // The global compressor is reused only when path names the running install's own archive,
  // compared ignoring case. Any other archive gets a fresh compressor, so a later
  // SetCompressedFile on the global one only ever names the install's archive.
  if (install != nullptr && global != nullptr && SameText(path, install->GetExpandedArchiveFile()))
    return *global;
  own = std::make_unique<TOndxCompress>(nullptr);
  return *own;
}

void TCustomInstallFile::ReadInfoFromArchive() {
  const TDistributeType distribute = GetDistributeType();
  // A traditional distribution, or a traditional-net one for a file not marked Net, reads from the
  // base class's archive path rather than this class's override.
  if (distribute == dtTraditional || (distribute == dtTraditionalNet && !Net())) {
    ReadInfoFromArchiveFile(TFileRelated::GetExpandedArchiveFile());
    return;
  }
  if (HasOwnNetArchive() && IsArchiveLocal()) {
    QString recorded;
    // A blank LocalArchive falls back to the recorded local file when GetRecordedLocalFile finds
    // one. Otherwise the blank path is passed on, and ReadInfoFromArchiveFile then throws
    // kIfArchiveBlank.
    ReadInfoFromArchiveFile(LocalArchive().trimmed().isEmpty() && GetRecordedLocalFile(recorded)
                                ? recorded
                                : LocalArchive());
    return;
  }
  TFileContainer* group = FileContainer();
  if (group == nullptr)
    throw IECustomInstallFile(QString::fromLatin1(kIfNoContainerForInfo), {Name()});
  // A group whose archive is not local leaves size, date and version as they were.
  if (group->IsArchiveLocal())
    ReadInfoFromArchiveFile(group->GetLocalArchivePath());
}

void TCustomInstallFile::ReadInfoFromArchiveFile(const QString& path) {
  if (path.trimmed().isEmpty())
    throw IECustomInstallFile(QString::fromLatin1(kIfArchiveBlank), {fileName_});
  std::unique_ptr<TOndxCompress> own;
  TOndxCompress& compressor = CompressorFor(path, own);
  compressor.SetCompressedFile(path);
  TlzhFileStats stats;
  try {
    const int index = compressor.IndexOf(MemberIn(compressor));
    // A member missing from the archive is not an error: the file keeps its earlier size, date and
    // version.
    if (index < 0)
      return;
    compressor.GetFileStats(index, stats);
  } catch (const EOndxCompress& e) {
    // RaiseUnpackError never returns, so the fields below are only read after GetFileStats
    // succeeded.
    RaiseUnpackError(e, path);
  }
  archivedSize_ = stats.Header.CompressedSize;
  date_ = stats.Header.FileDate;
  size_ = stats.Header.FileSize;
  version_ = stats.Header.Version.left(20);
}

void TCustomInstallFile::ReadFileInfo() {
  QFile file(SourcePath());
  // The open only proves that the source can be read; the date and version are then taken by path.
  if (!file.open(QIODevice::ReadOnly))
    throw IECustomInstallFile(QString::fromLatin1(kIfCannotReadInfo), {SourcePath()});
  date_ = FileAge(SourcePath());
  size_ = static_cast<int>(file.size());
  version_ = OcFileVersion(SourcePath()).left(20);
}

void TCustomInstallFile::BuildStep(TInstallFileState state, void (TCustomInstallFile::*step)()) {
  // state_ is set before the step, so the step and its listeners can tell which build operation is
  // running.
  state_ = state;
  IfTryFinally(
      [&] {
        // An EAbort ends the step without error; any other exception still passes through the
        // finally part.
        try {
          (this->*step)();
        } catch (const EAbort&) {
        }
      },
      [&] {
        state_ = ifsNone;
        try {
          // Listeners are told with state_ already back at ifsNone.
          BroadcastMessage(this, scOperationEnded, nullptr);
        } catch (...) {
          // A compression stopped by its listener stops the build.
          if (TOndxCompress* global = TOndxCompress::Global(); global && state == ifsCompress)
            global->SetAbort(true);
          throw;
        }
      });
}

void TCustomInstallFile::Copy() {
  BuildStep(ifsCopying, &TCustomInstallFile::DoCopy);
}

void TCustomInstallFile::DoCopy() {
  if (OnBeforeCopy)
    OnBeforeCopy(this);
  SendInformation(icBeforeCopy, this);
  // The before-copy event and information are sent even for a file that is not included; such a
  // file then returns with no copy and no after-events.
  if (!Include())
    return;
  if (GetExpandedDestDir().trimmed().isEmpty())
    throw IECustomInstallFile(QString::fromLatin1(kIfDestBlank), {Name()});
  // The whole destination folder chain is created before the copy.
  ForceDirectories(GetExpandedDestDir());
  std::unique_ptr<TOndxCompress> own;
  TOndxCompress& compressor = GlobalOrOwn(own);
  IfTryFinally(
      [&] {
        // The handler is cleared in the finally part, so the possibly global compressor stops
        // calling into this file after the copy, whether the copy succeeded or failed.
        compressor.OnStatus = [this](TOndxCompress* c, const TlzhFileStats& s) {
          ReportStatus(c, s);
        };
        compressor.CopyOneFile(SourcePath(), GetDestPath());
      },
      [&] { compressor.OnStatus = nullptr; });
  if (OnAfterCopy)
    OnAfterCopy(this);
  SendInformation(icAfterCopy, this);
}

void TCustomInstallFile::Compress() {
  BuildStep(ifsCompress, &TCustomInstallFile::DoCompress);
}

void TCustomInstallFile::DoCompress() {
  if (OnBeforeCompress)
    OnBeforeCompress(this);
  SendInformation(icBeforeCompress, this);
  const QString archive = GetExpandedArchiveFile();
  // Unlike DoCopy, the archive is checked before Include, so a file that is not included still
  // throws when its archive is blank.
  if (archive.trimmed().isEmpty())
    throw IECustomInstallFile(QString::fromLatin1(kIfArchiveBlank), {fileName_});
  if (!Include())
    return;
  ForceDirectories(ExtractFileDir(archive));
  std::unique_ptr<TOndxCompress> own;
  TOndxCompress& compressor = GlobalOrOwn(own);
  IfTryFinally(
      [&] {
        compressor.OnAborted = [this](TObject*) { RaiseUserAbort(); };
        compressor.OnStatus = [this](TOndxCompress* c, const TlzhFileStats& s) {
          ReportStatus(c, s);
        };
        // Clearing the list first means a reused global compressor handles only this file; each
        // entry pairs the source path with the name the file is stored under in the archive.
        compressor.FilesToProcess()->Clear();
        compressor.FilesToProcess()->Add(SourcePath() + QLatin1Char(';') + ArchiveName());
        compressor.SetCompressedFile(archive);
        compressor.Add(AddToArchive() == lzcOnlyAdd);
      },
      [&] {
        compressor.OnAborted = nullptr;
        compressor.OnStatus = nullptr;
      });
  // These are set only when Add returned without an exception, so an aborted compression leaves
  // them unchanged.
  buildMark_ = 2;
  compressedInto_ = archive;
  if (OnAfterCompress)
    OnAfterCompress(this);
  SendInformation(icAfterCompress, this);
}

void TCustomInstallFile::WriteFileListRecord(TStream& stream) {
  TFileListRecord r;
  // The record carries the component's Name rather than FileName, and it is encoded and written as
  // a single buffer.
  r.Size = size_;
  r.Date = date_;
  r.Name = Name();
  r.Version = version_;
  const QByteArray record = EncodeFileListRecord(r);
  stream.WriteBuffer(record.constData(), record.size());
}
