/*
 * Wraps POSIX file calls behind the QString routines declared in FileUtils.h, converting names
 * with QFile::encodeName and reporting failure through false plus errno, a -1 or code return, or a
 * raised exception. Routines that create folders or files first tell the change recorder, and a
 * refusal there becomes the errno or exception of the failed call. Copies go through TAtomicFile,
 * so the destination is either the old file or the complete new one. FindFirst lists and sorts a
 * folder once and keeps the remaining names in the TSearchRec that FindNext consumes. DiskFree
 * asks a mutex-guarded, process-wide test hook before the file system.
 */
#include "platform/rtl/FileUtils.h"

#include "platform/rtl/ChangeRecorder.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ProcessState.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& name) { return QFile::encodeName(name); }

QString SysText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// An empty name fails without calling stat, so errno is left as it was in that case.
bool StatOf(const QString& name, struct stat& st) {
  return !name.isEmpty() && ::stat(Native(name).constData(), &st) == 0;
}

// "a" gives ".", "/a" gives "/" and "/a/b" gives "/a"; a trailing slash is not stripped, so "/a/"
// gives "/a".
QString FolderOf(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  if (slash < 0)
    return QStringLiteral(".");
  return slash == 0 ? QStringLiteral("/") : fileName.left(slash);
}

// With no slash lastIndexOf is -1 and mid(0) returns the whole name; "/a/b.txt" gives "b.txt" and
// "dir/" gives "".
QString NamePart(const QString& fileName) {
  return fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Join(const QString& dir, const QString& name) {
  return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Creates dir/prefixXXXX.tmp exclusively; returns its descriptor, or -1 with
// errno set.
int CreateTempFd(const QString& dir, const QString& prefix, QString& name) {
  constexpr int kAttempts = 1000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // A value below 0x10000 fills exactly four hex digits once zero-padded: 42 becomes "002A".
    const unsigned unique = QRandomGenerator::global()->bounded(0x10000u);
    const QString hex = QStringLiteral("%1").arg(unique, 4, 16, QLatin1Char('0')).toUpper();
    name = Join(dir, prefix + hex + QStringLiteral(".tmp"));
    // O_EXCL succeeds only for a name nobody had, O_NOFOLLOW refuses an existing symbolic link,
    // and mode 0600 keeps the file to its owner.
    const int fd =
        ::open(Native(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a name clash retries with a fresh random name; any other failure is returned at once
    // with its errno.
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// Copies what is left of from into out; false with errno set when a read
// fails (a failing write raises).
bool CopyContents(int from, TAtomicFile& out) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      return true;
    out.Write(buffer, n);
  }
}

}  // namespace

// ---- existence and folders

bool FileExists(const QString& fileName) {
  struct stat st {};
  return StatOf(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const QString& dir) {
  struct stat st {};
  return StatOf(dir, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const QString& dir) {
  QString d = dir;
  // Trailing slashes go, so "a/b/" is checked as "a/b", but "/" alone stays because of the size
  // test.
  while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
    d.chop(1);
  if (d.isEmpty()) {
    errno = ENOENT;
    return false;
  }
  if (DirectoryExists(d))
    return true;
  const qsizetype slash = d.lastIndexOf(QLatin1Char('/'));
  // Parents are made first, recursively; slash > 0 stops at the root of an absolute name, so "/x"
  // does not recurse into "".
  if (slash > 0 && !ForceDirectories(d.left(slash)))
    return false;
  // If another process made the folder between the check and mkdir, EEXIST on what is now a folder
  // still counts as success.
  return CreateDir(d) || (errno == EEXIST && DirectoryExists(d));
}

bool CreateDir(const QString& dir) {
  // Only a folder not there yet is reported to the recorder; a refusal becomes the errno and
  // nothing is made.
  if (!DirectoryExists(dir)) {
    try {
      RecordFoldersToMake(dir);
    } catch (const EChangeRefused& e) {
      errno = e.ErrorCode();
      return false;
    }
  }
  // Mode 0777 is narrowed by the process umask; an existing folder fails with EEXIST, which
  // ForceDirectories accepts.
  return ::mkdir(Native(dir).constData(), 0777) == 0;
}

bool RemoveDir(const QString& dir) { return ::rmdir(Native(dir).constData()) == 0; }

bool DeleteFile(const QString& fileName) { return ::unlink(Native(fileName).constData()) == 0; }

bool RenameFile(const QString& oldName, const QString& newName) {
  const QByteArray from = Native(oldName);
  const QByteArray to = Native(newName);
  // RENAME_NOREPLACE lets the kernel refuse an existing newName in the same step as the rename.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  // EINVAL or ENOSYS mean the flag is unsupported here; every other failure is final with its
  // errno.
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // The file system cannot refuse to replace; check first instead.
  struct stat st {};
  // lstat, not stat, so a dangling symbolic link at newName also counts as taken.
  if (::lstat(to.constData(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.constData(), to.constData()) == 0;
}

bool CopyFile(const QString& src, const QString& dst, bool failIfExists) {
  struct stat from {};
  if (!StatOf(src, from))
    return false;
  if (S_ISDIR(from.st_mode)) {
    errno = EISDIR;
    return false;
  }
  struct stat to {};
  if (StatOf(dst, to)) {
    // Same device and inode means dst names src itself, through a link or another path.
    if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
      errno = EINVAL;  // onto itself: the copy would destroy its source
      return false;
    }
    if (failIfExists) {
      errno = EEXIST;
      return false;
    }
  }
  const int in = ::open(Native(src).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  int err = 0;
  try {
    TAtomicFile out(dst);
    // The times of src are set on the temporary before the commit, so the finished file carries
    // them.
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    // A failed read or futimens skips Commit, so dst stays untouched.
    if (!CopyContents(in, out) || ::futimens(out.Handle(), times) != 0) {
      err = errno;
    } else {
      // Only permission bits, setuid, setgid and sticky included, are copied; the file-type bits
      // are masked off.
      out.SetMode(from.st_mode & 07777);
      // Commit(false) refuses to replace, so with failIfExists a dst created after the check above
      // is still not overwritten.
      out.Commit(!failIfExists);
    }
  } catch (const EAtomicFileError& e) {
    err = e.ErrorCode();
  }
  ::close(in);
  // errno is set after close so close cannot overwrite the copy's error; on success it becomes 0.
  errno = err;
  return err == 0;
}

// ---- dates and attributes

TDateTime FileAge(const QString& fileName) {
  struct stat st {};
  if (!StatOf(fileName, st))
    return -1;
  return FileDateToDateTime(static_cast<std::int64_t>(st.st_mtime));
}

int FileSetDate(const QString& fileName, TDateTime age) {
  struct timespec times[2] {};
  // UTIME_OMIT leaves the access time alone; the zeroed tv_nsec makes the new modification time a
  // whole second.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(DateTimeToFileDate(age));
  if (::utimensat(AT_FDCWD, Native(fileName).constData(), times, 0) != 0)
    return errno;
  return 0;
}

int FileGetAttr(const QString& fileName) {
  struct stat st {};
  if (!StatOf(fileName, st))
    return -1;
  int attr = 0;
  if (S_ISDIR(st.st_mode))
    attr |= faDirectory;
  else if (!S_ISREG(st.st_mode))
    attr |= faSysFile;  // devices, pipes, sockets
  const QString name = NamePart(fileName);
  // "." and ".." start with a dot but are not counted as hidden.
  if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String(".."))
    attr |= faHidden;
  // access checks the real user ID; only EACCES or EROFS mark read-only, so ENOENT from a vanished
  // file adds nothing.
  if (::access(Native(fileName).constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
    attr |= faReadOnly;
  return attr;
}

// ---- searches

bool MatchesMask(const QString& name, const QString& mask) {
  // "*.*" matches every name, including ones without a dot that the loop below would reject.
  if (mask == QLatin1String("*.*"))
    return true;
  // Greedy match with one backtrack point at the last '*'.
  qsizetype n = 0, m = 0, starM = -1, starN = 0;
  // Trace "ab.txt" against "*.txt": the star sets starM=0; 'a' and 'b' each fail against '.',
  // restarting the mask after the star one name character later; from n=2 ".txt" matches and m
  // reaches the mask's end.
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == QLatin1Char('*')) {
      starM = m++;
      starN = n;
    } else if (m < mask.size() && (mask[m] == QLatin1Char('?') ||
                                   mask[m].toCaseFolded() == name[n].toCaseFolded())) {
      ++m;
      ++n;
    } else if (starM >= 0) {
      m = starM + 1;
      // The last star absorbs one more name character and the rest of the mask is tried again from
      // there.
      n = ++starN;
    } else {
      return false;
    }
  }
  // Trailing stars match an empty rest, so "ab" matches "ab*".
  while (m < mask.size() && mask[m] == QLatin1Char('*'))
    ++m;
  return m == mask.size();
}

int FindFirst(const QString& path, int attr, TSearchRec& rec) {
  // Clearing first keeps a reused TSearchRec from mixing an earlier search's pending names into
  // this one.
  FindClose(rec);
  const QString folder = path.contains(QLatin1Char('/')) ? FolderOf(path) : QStringLiteral(".");
  const QString mask = NamePart(path);
  DIR* dir = ::opendir(Native(folder).constData());
  // Any failure to open the folder answers 3, not only a missing folder.
  if (dir == nullptr)
    return 3;
  QStringList names;
  while (const dirent* entry = ::readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name != QLatin1String(".") && name != QLatin1String("..") && MatchesMask(name, mask))
      names.append(name);
  }
  ::closedir(dir);
  // Case-insensitive order with exact comparison as tie-break, so "B" precedes "b" and the order
  // does not depend on readdir.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  rec.Pending = names;
  rec.Folder = path.contains(QLatin1Char('/')) ? folder : QString();
  // With attr faDirectory (0x10) ExcludeAttr is faHidden|faSysFile|faVolumeID, so folders are now
  // returned; faReadOnly never excludes.
  rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  // FindNext's 18 for no match becomes 2 here.
  return FindNext(rec) == 0 ? 0 : 2;
}

int FindNext(TSearchRec& rec) {
  while (!rec.Pending.isEmpty()) {
    const QString name = rec.Pending.takeFirst();
    const QString full = rec.Folder.isEmpty() ? name : Join(rec.Folder, name);
    // Each name is checked when reached, not when listed, so one deleted since the listing is
    // skipped.
    const int attr = FileGetAttr(full);
    if (attr < 0 || (attr & rec.ExcludeAttr) != 0)
      continue;  // gone since the listing, or not asked for
    struct stat st {};
    StatOf(full, st);
    rec.Name = name;
    rec.Attr = attr;
    rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
    rec.Time = FileDateToDateTime(static_cast<std::int64_t>(st.st_mtime));
    return 0;
  }
  return 18;
}

void FindClose(TSearchRec& rec) {
  rec.Pending.clear();
  rec.Folder.clear();
  rec.ExcludeAttr = 0;
}

// ---- folders and names

QString GetCurrentDir() { return QDir::currentPath(); }

bool SetCurrentDir(const QString& dir) { return ::chdir(Native(dir).constData()) == 0; }

QString GetTempDir() {
  // With TMPDIR="/var/tmp" the result is "/var/tmp/".
  QString dir = qEnvironmentVariable("TMPDIR");
  if (dir.isEmpty())
    dir = QStringLiteral("/tmp");
  if (!dir.endsWith(QLatin1Char('/')))
    dir += QLatin1Char('/');
  return dir;
}

QString CreateTempFile(const QString& dir, const QString& prefix) {
  const QString folder = dir.isEmpty() ? GetTempDir() : dir;
  QString name;
  const int fd = CreateTempFd(folder, prefix, name);
  // The message names folder plus prefix rather than the last name tried.
  if (fd < 0)
    throw EFCreateError(QStringLiteral("Cannot create file \"%s\". %s"),
                        {Join(folder, prefix), SysText(errno)});
  ::close(fd);
  // The descriptor is closed; the empty file stays for the caller to open by name.
  return name;
}

void EnsurePrivateFolder(const QString& folder) {
  const QByteArray path = Native(folder);
  // Not through CreateDir: a folder of ours is no change of a run's.
  if (::mkdir(path.constData(), 0700) != 0 && errno == ENOENT) {
    // Only when a parent is missing are parents made with QDir::mkpath and mkdir tried again; the
    // outcome is judged by lstat below.
    QDir().mkpath(FolderOf(folder));
    ::mkdir(path.constData(), 0700);
  }
  struct stat st {};
  // lstat does not follow a link, so a symbolic link at folder fails the S_ISDIR test instead of
  // passing as its target.
  if (::lstat(path.constData(), &st) != 0)
    throw EInOutError(errno, QStringLiteral("Cannot create the folder \"%1\". %2").arg(folder, SysText(errno)));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    throw EInOutError(EPERM, QStringLiteral("\"%1\" is not a folder of this user's").arg(folder));
  // Any group or other bit triggers narrowing: mode 0755 gives 055, so chmod to 0700.
  if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
    throw EInOutError(errno, QStringLiteral("Cannot make the folder \"%1\" private. %2").arg(folder, SysText(errno)));
}

QString PrivateTempDir() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/qx/tmp");
  // A run that records hears of the folders first: taken back, it leaves
  // none of them.
  try {
    RecordFoldersToMake(folder);
  } catch (const EChangeRefused& e) {
    throw EInOutError(e.ErrorCode(), QStringLiteral("Cannot create the folder \"%1\". %2").arg(folder, SysText(e.ErrorCode())));
  }
  // The parent ".../qx" is made private before ".../qx/tmp", so the temporary folder sits inside
  // one only this user controls.
  EnsurePrivateFolder(FolderOf(folder));
  EnsurePrivateFolder(folder);
  return folder;
}

int CreatePrivateTempFd(const QString& prefix, const QString& suffix, QString& name) {
  QString folder;
  try {
    // A folder failure is re-raised as EFCreateError naming prefix+suffix, since no file name
    // exists yet.
    folder = PrivateTempDir();
  } catch (const EInOutError& e) {
    throw EFCreateError(QStringLiteral("Cannot create file \"%s\". %s"), {prefix + suffix, e.Message()});
  }
  constexpr int kAttempts = 100;
  int err = EEXIST;
  // Only EEXIST retries; any other open failure ends the loop and is raised with that code.
  for (int attempt = 0; attempt < kAttempts && err == EEXIST; ++attempt) {
    // As mkstemp, with a name the run's recorder hears of before it is made.
    const quint64 unique = QRandomGenerator::system()->generate64();
    name = Join(folder, prefix + QStringLiteral("%1").arg(unique, 16, 16, QLatin1Char('0')) + suffix);
    try {
      // The recorder hears each candidate before open, so a refusal stops before any file exists.
      RecordFileToWrite(name);
    } catch (const EChangeRefused& e) {
      throw EFCreateError(QStringLiteral("Cannot create file \"%s\". %s"), {name, SysText(e.ErrorCode())});
    }
    const int fd = ::open(Native(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
      return fd;
    err = errno;
  }
  throw EFCreateError(QStringLiteral("Cannot create file \"%s\". %s"), {name, SysText(err)});
}

void WriteThroughDescriptor(int fd, const QString& name, const QByteArray& data) {
  const char* at = data.constData();
  qsizetype left = data.size();
  int err = 0;
  // write may take only part of the buffer, so this loops until everything is written.
  while (left > 0 && err == 0) {
    const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // A write that takes no bytes would loop forever; it is reported as ENOSPC.
      err = n == 0 ? ENOSPC : errno;
      break;
    }
    at += n;
    left -= n;
  }
  // fsync runs only once every byte was written.
  if (err == 0 && ::fsync(fd) != 0)
    err = errno;
  // fd is closed on every path; a close error counts only if nothing failed earlier.
  if (::close(fd) != 0 && err == 0)
    err = errno;
  // On any failure the partial file is unlinked before raising, so nothing remains under name.
  if (err != 0) {
    ::unlink(Native(name).constData());
    throw EFCreateError(QStringLiteral("Cannot create file \"%s\". %s"), {name, SysText(err)});
  }
}

QString WritePrivateTempFile(const QString& prefix, const QString& suffix, const QByteArray& data) {
  QString name;
  // name is bound by reference, so WriteThroughDescriptor sees the name CreatePrivateTempFd set
  // whichever argument is evaluated first.
  WriteThroughDescriptor(CreatePrivateTempFd(prefix, suffix, name), name, data);
  return name;
}

QString ExpandFileName(const QString& fileName) {
  if (fileName.isEmpty())
    return {};
  const QString absolute = fileName.startsWith(QLatin1Char('/'))
                               ? fileName
                               : Join(GetCurrentDir(), fileName);
  QStringList parts;
  // Skipping empty parts collapses "//"; with current folder "/home/u", "a/../b/./c" becomes
  // "/home/u/b/c".
  for (const QString& part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String("..")) {
      if (!parts.isEmpty())  // ".." above the root stays at the root
        parts.removeLast();
    } else if (part != QLatin1String("."))
      parts.append(part);
  }
  // With no parts left, as for "/..", the result is "/".
  QString result = QLatin1Char('/') + parts.join(QLatin1Char('/'));
  if (fileName.endsWith(QLatin1Char('/')) && !result.endsWith(QLatin1Char('/')))
    result += QLatin1Char('/');
  return result;
}

namespace {

struct DiskFreeHook {
  std::mutex lock;
  std::function<std::int64_t(const QString&)> hook;
};

DiskFreeHook& TheDiskFreeHook() {
  static DiskFreeHook hook;
  return hook;
}

// Built at static initialisation; ResetProcessState clears the hook through this TResetHook, which
// installs an empty one.
const TResetHook kResetDiskFreeHook([] { SetDiskFreeHook(nullptr); });

}  // namespace

void SetDiskFreeHook(std::function<std::int64_t(const QString&)> hook) {
  DiskFreeHook& h = TheDiskFreeHook();
  std::lock_guard guard(h.lock);
  h.hook = std::move(hook);
}

std::int64_t DiskFree(const QString& path) {
  std::function<std::int64_t(const QString&)> hook;
  {
    DiskFreeHook& h = TheDiskFreeHook();
    std::lock_guard guard(h.lock);
    // Copied under the lock and called outside it, so a hook that calls SetDiskFreeHook cannot
    // deadlock and a concurrent replacement does not affect this call.
    hook = h.hook;
  }
  if (hook) {
    const std::int64_t hooked = hook(path);
    // -1 is a valid hooked answer meaning failure; only -2 or less falls through to statvfs.
    if (hooked > -2) return hooked;
  }
  struct statvfs vfs {};
  if (::statvfs(Native(path).constData(), &vfs) != 0)
    return -1;
  // Blocks available to unprivileged users times fragment size: 1000 blocks of 4096 bytes give
  // 4096000.
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

void ReplaceFileContents(const QString& fileName, const QByteArray& data) {
  WriteFileAtomically(fileName, data);
}
