// The room a hive keeps on disk, so it can still be opened and changed (and
// keys deleted) on a full disk: the log's room, its lock, the index's room.
#include "platform/registry/Hive.h"

#include "platform/registry/HiveInternal.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using hive_detail::QueryInt;

namespace {

// The first connection to open a hive cuts its shared-memory index to three
// bytes and makes it whole again at once, byte by byte of its pages: on a
// full disk another program can take the room in between, and the hive
// cannot be opened, not even to delete. The unix layer of SQLite lets a
// system call be replaced: cutting an index to three bytes clears it in
// place instead, which leaves it as SQLite wants it (its room cleared, the
// index built again from the log) and keeps its room. Only the first
// connection does that, holding the index's lock that no other one holds.
using Truncate = int (*)(int, off_t);
Truncate& RealTruncate() {
  static Truncate truncate = nullptr;
  return truncate;
}

bool IsLogIndex(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t length = ::readlink(link, target, sizeof target);
  return length > 4 && static_cast<std::size_t>(length) < sizeof target &&
         std::memcmp(target + length - 4, "-shm", 4) == 0;
}

int KeepIndexRoom(int fd, off_t length) {
  struct stat st {};
  if (length != 3 || !IsLogIndex(fd) || fstat(fd, &st) != 0 || st.st_size < 3)
    return RealTruncate()(fd, length);
  static const char zeros[4096] = {};
  for (off_t at = 0; at < st.st_size;) {
    const auto chunk = static_cast<std::size_t>(std::min<off_t>(sizeof zeros, st.st_size - at));
    const ssize_t wrote = ::pwrite(fd, zeros, chunk, at);
    if (wrote <= 0)
      return -1;
    at += wrote;
  }
  return 0;
}

}  // namespace

namespace hive_detail {

void KeepIndexRoomOnce() {
  static const bool done = [] {
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (unix == nullptr || unix->iVersion < 3 || unix->xGetSystemCall == nullptr)
      return false;
    RealTruncate() = reinterpret_cast<Truncate>(unix->xGetSystemCall(unix, "ftruncate"));
    return RealTruncate() != nullptr &&
           unix->xSetSystemCall(unix, "ftruncate",
                                reinterpret_cast<sqlite3_syscall_ptr>(KeepIndexRoom)) == SQLITE_OK;
  }();
  (void)done;
}

}  // namespace hive_detail

namespace {

HiveDiskHooks& DiskHooks() {
  static HiveDiskHooks hooks;
  return hooks;
}

int Allocate(int fd, int mode, off_t offset, off_t length) {
  if (DiskHooks().allocate)
    return DiskHooks().allocate(fd, mode, offset, length);
  return ::fallocate(fd, mode, offset, length) == 0 ? 0 : errno;
}

// The room lock is on two bytes of the lock file, per open file, so that it
// also parts two hives of one process: byte 1 is the lock, byte 0 a gate
// that a waiting exclusive taker holds, so that new sharers queue behind it
// (a sharer takes both bytes at once and lets the gate go).
constexpr off_t kGateByte = 0;
constexpr off_t kLockByte = 1;

// 0, or errno (EAGAIN: held by another).
int TryLock(int fd, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// Waits at most the busy timeout. A file system without such locks has no
// room lock: changes go ahead.
void Lock(int fd, short type, off_t start, off_t length, const QElapsedTimer& timer) {
  useconds_t pause = 50;
  for (;;) {
    const int error = TryLock(fd, type, start, length);
    if (error != EAGAIN && error != EACCES && error != EINTR)
      return;
    if (timer.elapsed() > kSqliteBusyTimeoutMs)
      throw SqliteError{SQLITE_BUSY, QStringLiteral("the room of the hive stays locked")};
    usleep(pause);
    pause = std::min<useconds_t>(pause * 2, 500);
  }
}

bool Unlinked(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && st.st_nlink == 0;
}

}  // namespace

void SetHiveDiskHooks(const HiveDiskHooks& hooks) { DiskHooks() = hooks; }

int Hive::OpenPrivate(const QString& path, int flags) {
  return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

void Hive::LockRoom(RoomLock kind) {
  if (lock_ < 0 || kind == roomLock_)
    return;
  if (roomLock_ != RoomLock::None) {
    TryLock(lock_, F_UNLCK, kLockByte, 1);
    roomLock_ = RoomLock::None;
  }
  if (kind == RoomLock::None)
    return;
  QElapsedTimer timer;
  timer.start();
  if (kind == RoomLock::Shared) {
    Lock(lock_, F_RDLCK, kGateByte, 2, timer);
    TryLock(lock_, F_UNLCK, kGateByte, 1);
  } else {
    Lock(lock_, F_WRLCK, kGateByte, 1, timer);
    struct Gate {
      int fd;
      ~Gate() { TryLock(fd, F_UNLCK, kGateByte, 1); }
    } gate{lock_};
    Lock(lock_, F_WRLCK, kLockByte, 1, timer);
  }
  roomLock_ = kind;
}

int Hive::LogFile() {
  // A log removed by another program is SQLite's to make again; its room
  // then goes with the new file.
  if (Unlinked(log_)) {
    ::close(log_);
    log_ = -1;
  }
  if (log_ < 0)
    log_ = OpenPrivate(LogPath(), O_RDWR);
  return log_;
}

std::int64_t Hive::LogRoom() {
  struct stat st {};
  const int fd = LogFile();
  return fd >= 0 && fstat(fd, &st) == 0 ? std::int64_t(st.st_blocks) * 512 : 0;
}

bool Hive::LogRoomWhole() { return LogFile() < 0 || LogRoom() >= kLogRoomBytes; }

void Hive::HoldWholeRoom() {
  // A lock file removed by someone else is made again; only while
  // unlocked, as closing the file lets its locks go.
  if (roomLock_ == RoomLock::None && Unlinked(lock_)) {
    ::close(lock_);
    lock_ = OpenPrivate(LockPath(), O_RDWR | O_CREAT);
  }
  LockRoom(RoomLock::Exclusive);
  MakeLogRoomWhole();
}

void Hive::MakeLogRoomWhole() {
  if (LogRoomWhole())
    return;
  // Beyond the log's end, where its later writes go; all of it, else as
  // much as fits, in steps: a part of the room is better than none.
  if (Allocate(log_, FALLOC_FL_KEEP_SIZE, 0, kLogRoomBytes) == 0)
    return;
  constexpr std::int64_t kStep = 16 * 1024;
  for (std::int64_t size = kStep; size < kLogRoomBytes; size += kStep) {
    if (Allocate(log_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0)
      break;
  }
}

void Hive::HoldGrowth() {
  const std::int64_t bytes =
      QueryInt(*db_, "PRAGMA page_count") * QueryInt(*db_, "PRAGMA page_size");
  if (file_ < 0)
    file_ = OpenPrivate(path_, O_RDWR);
  struct stat st {};
  if (file_ < 0 || fstat(file_, &st) != 0 || bytes <= st.st_size)
    return;
  // Allocated beyond the file's end, where the checkpoint writes the pages.
  const int error = Allocate(file_, FALLOC_FL_KEEP_SIZE, st.st_size, bytes - st.st_size);
  if (error == ENOSPC || error == EDQUOT)
    throw SqliteError{SQLITE_FULL, QStringLiteral("database or disk is full"), error};
}

void Hive::RestartLog() {
  int logFrames = 0;
  int done = 0;
  sqlite3_wal_checkpoint_v2(db_->Handle(), nullptr, SQLITE_CHECKPOINT_RESTART, &logFrames, &done);
}

Hive::ChangeScope::ChangeScope(Hive& hive) : hive_(hive) {
  if (hive.roomLock_ != RoomLock::None)
    return;
  for (bool restored = false;; restored = true) {
    hive.LockRoom(RoomLock::Shared);
    held_ = true;
    if (restored || hive.LogRoomWhole())
      return;
    hive.LockRoom(RoomLock::None);
    held_ = false;
    hive.HoldWholeRoom();
    hive.LockRoom(RoomLock::None);
  }
}

Hive::ChangeScope::~ChangeScope() {
  if (held_)
    hive_.LockRoom(RoomLock::None);
}

Hive::BorrowScope::BorrowScope(Hive& hive) : hive_(hive) {
  hive.HoldWholeRoom();
  hive.RestartLog();
}

Hive::BorrowScope::~BorrowScope() { hive_.LockRoom(RoomLock::None); }
