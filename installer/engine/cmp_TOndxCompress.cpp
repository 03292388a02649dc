/*
 * Holds the compressor's shared state: the process-wide instance slot, the header cache, progress
 * statistics, event firing, the operation frame, and the write and sync helpers that the Add,
 * Extract and Copy code build on. Headers are read from CompressedFile at Offset on first need and
 * kept until CompressedFile moves to a file that is not another part of the same split archive. A
 * failed header read leaves them empty and marked unloaded. StatsTotals resets stats_ and fills in
 * the archive totals, StatsFromHeader then fills in the per-file fields, and Fire hands the
 * current stats_ to an event. DeclareProperties registers the published properties, their defaults
 * and the events.
 */
#include "installer/engine/cmp_TOndxCompress.h"

#include "installer/engine/InstallHost.h"
#include "installer/engine/cmp_TOndxCompress_Files.h"
#include "installer/engine/cmp_TOndxCompress_Texts.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Strings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ProcessState.h"
#include "platform/rtl/StrUtils.h"

#include <QFile>

#include <cerrno>
#include <utility>

namespace {

// A function-local static is initialised on first use, so the slot is ready whatever order the
// globals are set up in.
TOndxCompress*& GlobalSlot() {
  static TOndxCompress* global = nullptr;  // set and cleared by the instances
  return global;
}

const TResetHook kResetGlobal([] { GlobalSlot() = nullptr; });

}  // namespace

TOndxCompress::TOndxCompress(TComponent* owner)
    : TComponent(owner),
      filesToProcess_(std::make_unique<TStringList>()),
      written_(std::make_unique<TOcSyncBatch>()) {
  // Only an instance created while the slot is empty claims it, and only the holder's destructor
  // empties it.
  if (GlobalSlot() == nullptr)
    GlobalSlot() = this;
}

TOndxCompress::~TOndxCompress() {
  if (GlobalSlot() == this)
    GlobalSlot() = nullptr;
}

TOndxCompress* TOndxCompress::Global() {
  return GlobalSlot();
}

// Moving between the parts of one split archive keeps the headers: the
// names compare equal once both extensions are ".1".
void TOndxCompress::SetCompressedFile(const QString& value) {
  if (SameText(value, compressedFile_))
    return;
  // Both names are mapped to ".1" before comparing: going from "setup.1" to "setup.2" keeps the
  // headers, while going from "data.1" to "other.1" drops them so the next read reloads.
  if (headersLoaded_ &&
      !SameText(ChangeFileExt(value, QStringLiteral(".1")),
                ChangeFileExt(compressedFile_, QStringLiteral(".1"))))
    headersLoaded_ = false;
  compressedFile_ = value;
}

void TOndxCompress::SetFilesToProcess(const TStrings& value) {
  // Blank or whitespace-only lines are dropped, but the lines that are kept are stored untrimmed.
  filesToProcess_->Clear();
  for (int i = 0; i < value.Count(); ++i)
    if (!value.Get(i).trimmed().isEmpty())
      filesToProcess_->Add(value.Get(i));
}

void TOndxCompress::LoadHeaders() {
  TOndxFile file;
  if (!file.Open(compressedFile_, TOndxFile::omRead))
    throw EocCannotOpenArchive(QString::fromLatin1(kOcCannotOpenArchive), {compressedFile_});
  // Cleared before reading so that a read which throws never leaves old headers marked as loaded.
  headersLoaded_ = false;
  try {
    ReadHeaderBlock(file.Stream(), offset_, headers_);
  } catch (...) {
    headers_.Clear();
    throw;
  }
  headersLoaded_ = true;
}

void TOndxCompress::EnsureHeaders() {
  if (!headersLoaded_)
    LoadHeaders();
}

int TOndxCompress::FileCount() {
  // While adding, headers_ already holds the new members, so rereading the file here would lose
  // them.
  if (!headersLoaded_ && mode_ != mdAdding)
    LoadHeaders();
  return headers_.Count();
}

void TOndxCompress::GetFileStats(int index, TlzhFileStats& stats) {
  EnsureHeaders();
  if (index < 0 || index >= headers_.Count())
    throw EOndxCompress(QString::fromLatin1(kOcBadFileIndex), {index});
  // StatsTotals resets stats_ first, so the per-file fields come only from this member's header.
  StatsTotals();
  StatsFromHeader(std::as_const(headers_).FileHeaders(index).Rec());
  stats = stats_;
}

int TOndxCompress::IndexOf(const QString& name) {
  EnsureHeaders();
  return headers_.IndexOf(name);
}

void TOndxCompress::DiskFull() {
  // Never returns: it raises either EocDiskFull or, after the handler has run, EAbort.
  if (!OnFullDisk)
    throw EocDiskFull();
  OnFullDisk(this);
  // The handler took the error over; the operation cannot go on.
  throw EAbort();
}

void TOndxCompress::HoldSync(bool held, bool oldKept) {
  syncHeld_ = held;
  // Keeping the replaced files applies only while held; releasing the hold also turns it off.
  written_->SetReplacedKept(held && oldKept);
}

void TOndxCompress::SyncWrittenFiles() {
  QString failed;
  int error = 0;
  if (written_->Sync(failed, error))
    return;
  // Only out-of-space and quota errors become DiskFull; any other failure names the file that
  // failed.
  if (error == ENOSPC || error == EDQUOT)
    DiskFull();
  throw EocCannotWrite(QString::fromLatin1(kOcCannotCreate), {failed});
}

void TOndxCompress::RunOperation(const std::function<void()>& body) {
  // Reset first so that an Abort left over from an earlier run does not stop this one.
  abort_ = false;
  try {
    body();
  } catch (const EocAborted&) {
    if (OnAborted)
      OnAborted(this);
  } catch (const EAbort&) {
  } catch (...) {
    // Leaves Abort set after an unexpected failure before the exception goes on to the caller.
    abort_ = true;
    throw;
  }
}

void TOndxCompress::StatsTotals() {
  std::int64_t size = 0;
  std::int64_t compressed = 0;
  headers_.Totals(size, compressed);
  stats_ = TlzhFileStats();
  stats_.TotalSize = static_cast<std::int64_t>(size);
  stats_.TotalCompressed = static_cast<std::int64_t>(compressed);
  stats_.TotalRatio = OcPercent(compressed, size);
}

void TOndxCompress::StatsFromHeader(const TFileHeaderRec& rec) {
  stats_.Header = rec;
  stats_.FileName = rec.SourceName;
  stats_.FileSize = rec.FileSize;
  stats_.CompressedSize = rec.CompressedSize;
  stats_.Ratio = OcPercent(rec.CompressedSize, rec.FileSize);
  // Progress for the file starts again from zero for each header.
  stats_.BytesDone = 0;
  stats_.FilePercent = 0;
  stats_.Done = false;
}

void TOndxCompress::Fire(const TlzhFileStatsEvent& event) {
  if (event)
    event(this, stats_);
}

void TOndxCompress::CheckAbort() const {
  if (abort_)
    throw EocAborted();
}

void TOndxCompress::PumpMessages() {
  ProcessInstallMessages();
}

std::int64_t TOndxCompress::WriteLimited(TOndxFile& file, const void* data, std::int64_t size) {
  if (FreeSpaceHook) {
    const std::int64_t free = FreeSpaceHook(ExtractFileDir(file.Path()));
    // A negative answer leaves size alone. A smaller answer shortens the write: with 100 bytes
    // asked and 40 free, at most 40 are written, and callers treat the short count as DiskFull.
    if (free >= 0 && free < size)
      size = free;
  }
  // When the limit is zero, nothing is written and 0 is returned.
  return size > 0 ? file.Stream().Write(data, size) : 0;
}


namespace {
// The names follow the order of the enum values.
const TEnumInfo kCompressionLevelIdents{"colNone", "colFastest", "colDefault", "colMax"};
const TEnumInfo kOverwriteIdents{"owAlways", "owNever", "owVersion", "owDate", "owVersionDate"};
}  // namespace

void TOndxCompress::DeclareProperties(TClassBuilder<TOndxCompress, TComponent>& b) {
  b.Property("Abort", &TOndxCompress::Abort, &TOndxCompress::SetAbort).Default(false);
  b.Property("CompressedFile", &TOndxCompress::CompressedFile, &TOndxCompress::SetCompressedFile);
  b.Property("CompressionLevel", &TOndxCompress::CompressionLevel,
             &TOndxCompress::SetCompressionLevel, kCompressionLevelIdents)
      .Default(colMax);
  b.Property("ExtractDirectory", &TOndxCompress::ExtractDirectory,
             &TOndxCompress::SetExtractDirectory);
  b.Object("FilesToProcess", &TOndxCompress::FilesToProcess);
  b.Property("Offset", &TOndxCompress::Offset, &TOndxCompress::SetOffset).Default(0);
  b.Property("Overwrite", &TOndxCompress::Overwrite, &TOndxCompress::SetOverwrite, kOverwriteIdents)
      .Default(owAlways);
  b.Event("OnAborted", &TOndxCompress::OnAborted);
  b.Event("OnAfterAdding", &TOndxCompress::OnAfterAdding);
  b.Event("OnBeforeAdding", &TOndxCompress::OnBeforeAdding);
  b.Event("OnAfterExtracting", &TOndxCompress::OnAfterExtracting);
  b.Event("OnBeforeExtracting", &TOndxCompress::OnBeforeExtracting);
  b.Event("OnListing", &TOndxCompress::OnListing);
  b.Event("OnReplace", &TOndxCompress::OnReplace);
  b.Event("OnStatus", &TOndxCompress::OnStatus);
  b.Event("OnFullDisk", &TOndxCompress::OnFullDisk);
  b.Event("OnNewDisk", &TOndxCompress::OnNewDisk);
}
