/*
 * Makes one folder act as a small disk inside the process by counting the blocks of every file
 * below it against a byte budget. StartHookedDisk records the resolved folder, size and lock file
 * in one static record. It also makes a wrapping VFS the SQLite default and installs
 * HookedAllocate as the hive's allocation hook. DiskOpen marks files below the folder, and
 * DiskWrite and HookedAllocate refuse growth that Fits rejects, checking under DiskLock.
 * EndHookedDisk undoes these steps in reverse and clears the record; SetHookedDiskEnvironment and
 * UseDiskOfEnvironment pass the disk to child processes.
 */
#include "platform/registry/tests/HookedDisk.h"

#include "platform/registry/Hive.h"

#include <QByteArray>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regtest {

namespace {

const char kDiskVariable[] = "QX_TEST_DISK";
const char kBytesVariable[] = "QX_TEST_DISK_BYTES";
const char kLockName[] = ".disk-lock";
// Growth is rounded up to whole blocks of this size before it is compared with the free room.
constexpr std::int64_t kBlock = 4096;

// The hooked disk of this process: its folder (as the kernel names it), size
// and lock. Plain data: it owns nothing past the disk's end.
struct HookedDisk {
  QByteArray folder;
  std::int64_t bytes = 0;
  int lock = -1;
};

// Function-local static, so the record exists before first use; while no disk is started, lock
// stays -1.
HookedDisk& Hooked() {
  static HookedDisk disk;
  return disk;
}

// The lock of the disk, shared by every process on it.
class DiskLock {
 public:
  // Each process opens the lock file itself, so flock makes one process wait while another holds
  // the lock.
  DiskLock() { flock(Hooked().lock, LOCK_EX); }
  ~DiskLock() { flock(Hooked().lock, LOCK_UN); }
  DiskLock(const DiskLock&) = delete;
  DiskLock& operator=(const DiskLock&) = delete;
};

// Counts allocated blocks (st_blocks × 512), not file sizes, so a sparse file counts only what it
// really holds. lstat means symbolic links are neither followed nor counted, and subfolders are
// summed recursively. The lock file is skipped so it never uses up disk room, and a folder that
// cannot be opened counts as 0.
std::int64_t UsedBytes(const QByteArray& folder) {
  std::int64_t used = 0;
  DIR* dir = opendir(folder.constData());
  if (dir == nullptr)
    return 0;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0 ||
        std::strcmp(entry->d_name, kLockName) == 0)
      continue;
    const QByteArray path = folder + '/' + entry->d_name;
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
      continue;
    if (S_ISDIR(st.st_mode))
      used += UsedBytes(path);
    else if (S_ISREG(st.st_mode))
      used += std::int64_t(st.st_blocks) * 512;
  }
  closedir(dir);
  return used;
}

// Can go below zero when files already use more than the size; then every real growth fails Fits.
std::int64_t FreeBytes() { return Hooked().bytes - UsedBytes(Hooked().folder); }

// Whether a file of st may reach end: the blocks it lacks fit. Under DiskLock.
bool Fits(const struct stat& st, std::int64_t end) {
  // Example: a file with 8 blocks of 512 has 4096 bytes; reaching end 5000 rounds to 8192, so need
  // is 4096 and must fit in FreeBytes. For end 4096, need is 0 and the write passes without
  // reading the folder.
  const std::int64_t have = std::int64_t(st.st_blocks) * 512;
  const std::int64_t need = (end + kBlock - 1) / kBlock * kBlock - have;
  return need <= 0 || need <= FreeBytes();
}

// Returns 0 or an errno value, never -1. posix_fallocate already returns the error number, while
// fallocate reports through errno.
int HookedAllocate(int fd, int mode, std::int64_t offset, std::int64_t length) {
  DiskLock lock;
  struct stat st {};
  if (fstat(fd, &st) != 0)
    return errno;
  if (!Fits(st, offset + length))
    return ENOSPC;
  if (mode == 0)
    return posix_fallocate(fd, offset, length);
  return fallocate(fd, mode, offset, length) == 0 ? 0 : errno;
}

// SQLite's files through a layer over the unix VFS: a write that makes a
// file on the disk longer than its blocks takes room only when it fits.
struct DiskFile {
  // Must come first, so SQLite's sqlite3_file pointer can be cast to DiskFile.
  sqlite3_file base;
  sqlite3_file* real;
  const char* path;  // on the disk; null for others
};

// Rounds DiskFile up to a multiple of 8 so the unix VFS's own file record placed after it is
// 8-aligned.
constexpr int kRealOffset = (sizeof(DiskFile) + 7) / 8 * 8;

sqlite3_vfs* UnixVfs() { return sqlite3_vfs_find("unix"); }

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<DiskFile*>(file)->real; }

int DiskWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = Real(file);
  const char* path = reinterpret_cast<DiskFile*>(file)->path;
  // Files outside the disk are written with no check and no lock.
  if (path == nullptr)
    return real->pMethods->xWrite(real, data, amount, offset);
  DiskLock lock;
  struct stat st {};
  // When stat fails, the write goes through unchecked.
  if (stat(path, &st) == 0 && !Fits(st, offset + amount))
    return SQLITE_FULL;
  return real->pMethods->xWrite(real, data, amount, offset);
}

// Version 3, so SQLite also calls the shared-memory and memory-map entries, all forwarded
// unchanged.
const sqlite3_io_methods kDiskMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
      return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    },
    DiskWrite,
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    // Durability is not what the disk stands in for, and syncing the file
    // system below it would only make the tests slow.
    [](sqlite3_file*, int) { return SQLITE_OK; },
    [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    },
    [](sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); },
    [](sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
      return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
      return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    },
};

int DiskOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* disk = reinterpret_cast<DiskFile*>(file);
  disk->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
  const QByteArray& folder = Hooked().folder;
  // Requires a '/' after the prefix. For folder "/tmp/disk1", "/tmp/disk1/HKCU.sqlite" is on the
  // disk, but "/tmp/disk10/x" is not, because its next byte is '0'.
  disk->path = name != nullptr && std::strncmp(name, folder.constData(), folder.size()) == 0 &&
                       name[folder.size()] == '/'
                   ? name
                   : nullptr;
  sqlite3_vfs* unix = UnixVfs();
  const int rc = unix->xOpen(unix, name, disk->real, flags, outFlags);
  // A failed unix open leaves pMethods null. Passing null up tells SQLite not to call xClose on a
  // file that never opened.
  file->pMethods = disk->real->pMethods != nullptr ? &kDiskMethods : nullptr;
  return rc;
}

sqlite3_vfs& DiskVfs() {
  // Built once as a copy of the unix VFS. Only the name, size and xOpen differ, so delete, access
  // and path calls keep the unix behaviour.
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs made = *UnixVfs();
    made.pNext = nullptr;
    made.zName = "qxtestdisk";
    // SQLite allocates one block holding DiskFile followed by the unix file record.
    made.szOsFile = kRealOffset + made.szOsFile;
    made.xOpen = DiskOpen;
    return made;
  }();
  return vfs;
}

}  // namespace

void StartHookedDisk(const QString& folder, std::int64_t bytes) {
  HookedDisk& disk = Hooked();
  char real[PATH_MAX];
  const QByteArray native = QFile::encodeName(folder);
  // The resolved path is what SQLite passes to xOpen, so the prefix test in DiskOpen matches. When
  // realpath fails, the name as given is kept.
  disk.folder = realpath(native.constData(), real) != nullptr ? QByteArray(real) : native;
  disk.bytes = bytes;
  disk.lock = ::open((disk.folder + '/' + kLockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                     0600);
  // The 1 makes this VFS the default, so hives opened later use it without naming it.
  sqlite3_vfs_register(&DiskVfs(), 1);
  SetHiveDiskHooks(HiveDiskHooks{HookedAllocate});
}

void EndHookedDisk() {
  SetHiveDiskHooks(HiveDiskHooks{});
  // Registering unix as default first means unregistering the hooked VFS cannot leave another VFS
  // as the default.
  sqlite3_vfs_register(UnixVfs(), 1);
  sqlite3_vfs_unregister(&DiskVfs());
  ::close(Hooked().lock);
  Hooked() = HookedDisk{};
}

void SetHookedDiskEnvironment(bool set) {
  if (!set) {
    qunsetenv(kDiskVariable);
    qunsetenv(kBytesVariable);
    return;
  }
  qputenv(kDiskVariable, Hooked().folder);
  // A child parses this with toLongLong; unreadable text gives a disk of 0 bytes.
  qputenv(kBytesVariable, QByteArray::number(Hooked().bytes));
}

void FillHookedDisk(int fd) {
  DiskLock lock;
  struct stat st {};
  // Rounded down to whole blocks; the check skips allocation when no room is left or the count is
  // negative.
  const std::int64_t room = FreeBytes() / kBlock * kBlock;
  if (room > 0 && fstat(fd, &st) == 0)
    posix_fallocate(fd, st.st_size, room);
}

bool UseDiskOfEnvironment() {
  const QByteArray folder = qgetenv(kDiskVariable);
  if (folder.isEmpty())
    return false;
  StartHookedDisk(QFile::decodeName(folder), qgetenv(kBytesVariable).toLongLong());
  return true;
}

}  // namespace regtest
