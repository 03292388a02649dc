// The room a run needs on each file system, checked before its files are
// processed, and the processing that holds their sync until the end.

#include "installer/engine/InstallUndo.h"
#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/cmp_TInstallContainer_FilesFinally.h"
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"
#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/routines_API.h"
#include "installer/engine/routines_Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/system/FilesInUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdint>
#include <map>

#include <sys/stat.h>

namespace {

// The files of container and its groups that this run installs.
void CollectSelectedFiles(TInstallContainer* container, QList<TCustomInstallFile*>& files) {
  for (int i = 0; i < container->HelperCount(); ++i) {
    auto* helper = dynamic_cast<TInstallContainer*>(container->GetHelper(i));
    if (helper == nullptr || !container->IsSelectedForInstall(helper)) continue;
    if (TCustomInstallFile* file = helper->AsInstallFile())
      files << file;
    else if (TFileContainer* group = helper->AsFileContainer())
      CollectSelectedFiles(group, files);
  }
}

// The nearest folder of path that exists: where its files' room is counted.
QString ExistingFolder(QString path) {
  while (!path.isEmpty() && !QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path) break;
    path = parent;
  }
  return path;
}

// Bytes a file of size takes on a file system of blocks of block bytes.
std::int64_t Allocated(std::int64_t size, std::int64_t block) {
  if (block <= 0) block = 4096;
  return (size + block - 1) / block * block;
}

// Room the run's journal, its registry writes and the runner need in our
// data folder.
constexpr std::int64_t kRunOverhead = 256 * 1024;

// Bytes of the files in folder (the setup's own, kept for the next login).
std::int64_t FolderBytes(const QString& folder) {
  std::int64_t bytes = 0;
  const QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) bytes += info.size();
  return bytes;
}


}  // namespace

// The first file system (named by the first destination folder on it) that
// lacks room for everything the run holds until its end, with the bytes
// missing; 0 when everything fits. Until the end a replaced file keeps its
// old contents beside the new ones (for a cancel or an error to bring back),
// so every file needs its whole new size, in whole blocks; our data folder
// needs room for the journal and the registry, and, when a file in use
// will keep the setup for the next login, for the setup's own files.
std::int64_t TCustomInstall::RoomMissing(QString& folder) {
  QList<TCustomInstallFile*> files;
  CollectSelectedFiles(this, files);
  struct TVolume {
    QString folder;
    std::int64_t needed = 0;
  };
  std::map<dev_t, TVolume> volumes;
  const auto volumeOf = [&](const QString& path, std::int64_t& block) -> TVolume* {
    struct stat st {};
    if (::stat(QFile::encodeName(ExistingFolder(path)).constData(), &st) != 0) return nullptr;
    block = st.st_blksize;
    TVolume& volume = volumes[st.st_dev];
    if (volume.folder.isEmpty()) volume.folder = path;
    return &volume;
  };
  bool keepsSetup = false;
  for (TCustomInstallFile* file : files) {
    QString dest;
    try {
      dest = file->GetDestPath();
    } catch (const Exception&) {
      continue;  // its own processing tells what is wrong with it
    }
    std::int64_t block = 0;
    TVolume* volume = volumeOf(QFileInfo(dest).absolutePath(), block);
    if (volume == nullptr) continue;
    volume->needed += Allocated(file->Size(), block);
    keepsSetup = keepsSetup || (QFileInfo(dest).isFile() && IsDestinationInUse(dest));
  }
  std::int64_t block = 0;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (TVolume* volume = volumeOf(data, block)) {
    volume->needed += kRunOverhead;
    const QString setupFolder = LoaderFolderOf(InstallExeName());
    struct stat setupSt {}, dataSt {};
    if (keepsSetup && !setupFolder.isEmpty() &&
        ::stat(QFile::encodeName(setupFolder).constData(), &setupSt) == 0 &&
        ::stat(QFile::encodeName(ExistingFolder(data)).constData(), &dataSt) == 0 &&
        setupSt.st_dev != dataSt.st_dev)
      volume->needed += FolderBytes(setupFolder);
  }
  for (const auto& [device, volume] : volumes) {
    const std::int64_t free = DiskFree(ExistingFolder(volume.folder));
    if (free >= 0 && volume.needed > free) {
      folder = volume.folder;
      return volume.needed - free;
    }
  }
  return 0;
}

void TCustomInstall::RequireRoom() {
  QString folder;
  const std::int64_t missing = RoomMissing(folder);
  if (missing > 0)
    throw EocDiskFull(Format(TranslateExceptionText(QString::fromLatin1(kTextNoRoom)), {folder, QString::number(missing)}));
}

// The run's files need room: a copy that could not end is not begun, and a
// disk that fills up all the same says where and how much more is needed.
// The files of the whole run are synced once, after the last of them.
bool TCustomInstall::IsDestinationInUse(const QString& path) {
  return openFiles_ != nullptr ? IsFileInUse(path, *openFiles_) : IsFileInUse(path);
}

void TCustomInstall::ProcessHoldingSync() {
  // One look at what processes hold open serves the run's files.
  openFiles_ = std::make_unique<TOpenFiles>();
  struct TForget {
    std::unique_ptr<TOpenFiles>& files;
    ~TForget() { files.reset(); }
  } forget{openFiles_};
  RequireRoom();
  TOndxCompress* compressor = TOndxCompress::Global();
  // The journal keeps what a file replaces until the run ends: the files
  // are synced together before it commits.
  if (compressor != nullptr) compressor->HoldSync(true, InstallUndoRecording());
  try {
    IfTryFinally([&] { TFileContainer::Process(); },
                 [&] {
                   if (compressor != nullptr) compressor->HoldSync(false);
                 });
    if (compressor != nullptr) compressor->SyncWrittenFiles();
  } catch (const EocDiskFull&) {
    RequireRoom();
    throw;
  }
}
