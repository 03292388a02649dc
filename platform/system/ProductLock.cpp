/*
 * Takes an exclusive flock on one 0600 file per product and wraps the locked descriptor in a
 * TProductLock, which releases it by closing. ProductLockPath derives the file name from the
 * case-folded, percent-encoded product name. TakeAt opens and checks that file and tries a
 * non-blocking flock. When the flock is refused, it looks through this process's own descriptors
 * for one on the same file that already holds the lock, and shares that one through a duplicate.
 * LockEveryProduct walks the lock folder and sorts every product into held or busy.
 */
#include "platform/system/ProductLock.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ProductLockPath appends this suffix and LockEveryProduct strips it again, so both must agree.
constexpr char kSuffix[] = ".lock";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString SysText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Retries only when a signal interrupts the call. It returns 0 once the exclusive lock is taken,
// and otherwise -1 with errno left by the last flock (EWOULDBLOCK when another open file holds the
// lock).
int TryFlock(int fd) {
  int rc = 0;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return rc;
}

// A descriptor of this process, other than fd, on the same file whose open
// file holds the lock (this process took it already, or was handed it): a
// duplicate of it; -1 when there is none.
int SharedHolder(int fd) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return -1;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int shared = -1;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long other = std::strtol(entry->d_name, &end, 10);
    // Skips names that are not numbers (".", ".."), the descriptor being tested and the descriptor
    // this directory listing itself uses.
    if (end == entry->d_name || *end != '\0' || other == fd || other == ::dirfd(dir)) continue;
    struct stat st {};
    if (::fstat(static_cast<int>(other), &st) != 0 || st.st_dev != own.st_dev || st.st_ino != own.st_ino)
      continue;
    // The same open file: taking it again succeeds only where it is held.
    if (TryFlock(static_cast<int>(other)) == 0) {
      // The duplicate is close-on-exec, so exec does not pass it on unless HandDown clears the
      // flag.
      shared = ::fcntl(static_cast<int>(other), F_DUPFD_CLOEXEC, 0);
      break;
    }
  }
  ::closedir(dir);
  return shared;
}

}  // namespace

QString ProductLockFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qx/locks");
}

QString ProductLockPath(const QString& product) {
  // Example: "My App" case-folds to "my app" and encodes as "my%20app", with '.' left as is. An
  // empty result or one over 200 bytes becomes "product-" plus the SHA-256 hex of the folded name,
  // which keeps the file name bounded.
  QByteArray name = QUrl::toPercentEncoding(product.toCaseFolded(), QByteArray(), QByteArray("."));
  if (name.isEmpty() || name.size() > 200)
    name = "product-" + QCryptographicHash::hash(product.toCaseFolded().toUtf8(), QCryptographicHash::Sha256).toHex();
  return ProductLockFolder() + u'/' + QString::fromLatin1(name) + QLatin1String(kSuffix);
}

std::unique_ptr<TProductLock> TProductLock::TakeAt(const QString& path, const QString& product) {
  const QString folder = ProductLockFolder();
  EnsurePrivateFolder(QFileInfo(folder).absolutePath());
  EnsurePrivateFolder(folder);
  // O_NOFOLLOW makes the open fail when path is a symbolic link. The mode 0600 applies only when
  // the file is created here.
  const int fd = ::open(Native(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    throw EInOutError(errno, QStringLiteral("Cannot open the lock \"%1\". %2").arg(path, SysText(errno)));
  struct stat st {};
  // Anything other than a regular file owned by the effective user is closed and refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    throw EInOutError(EPERM, QStringLiteral("\"%1\" is not a lock file of this user's").arg(path));
  }
  if (TryFlock(fd) == 0) {
    // The name as given, for whoever finds the file.
    const QByteArray name = product.toUtf8();
    // The file is truncated first so that a shorter name leaves no tail of a longer one. A failed
    // write is ignored.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, name.constData(), static_cast<size_t>(name.size()), 0) < 0) {
      // The name is only a note: the lock holds without it.
    }
    return std::unique_ptr<TProductLock>(new TProductLock(fd, product));
  }
  const int err = errno;
  // Only EWOULDBLOCK means that some open file holds the lock, and it may be one of this process's
  // own. Any other error is thrown once fd is closed.
  const int shared = err == EWOULDBLOCK ? SharedHolder(fd) : -1;
  ::close(fd);
  // fd is closed in every case; a found holder's duplicate becomes the lock.
  if (shared >= 0) return std::unique_ptr<TProductLock>(new TProductLock(shared, product));
  if (err != EWOULDBLOCK)
    throw EInOutError(err, QStringLiteral("Cannot lock \"%1\". %2").arg(path, SysText(err)));
  return nullptr;
}

TProductLock::~TProductLock() {
  // Closing lets it go once no other descriptor holds it; an unlock would
  // take it from a holder that shares it.
  if (fd_ >= 0) ::close(fd_);
}

// Clears FD_CLOEXEC so the locked descriptor survives exec. If F_GETFD fails, the flag is left
// alone.
void TProductLock::HandDown() {
  const int flags = ::fcntl(fd_, F_GETFD);
  if (flags >= 0) ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC);
}

std::unique_ptr<TProductLock> TryLockProduct(const QString& product) {
  return TProductLock::TakeAt(ProductLockPath(product), product);
}

TProductLocks LockEveryProduct(bool handDown) {
  TProductLocks locks;
  const QDir folder(ProductLockFolder());
  for (const QString& name : folder.entryList({QStringLiteral("*") + QLatin1String(kSuffix)},
                                              QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    const QString path = folder.filePath(name);
    // Defaults to the encoded file-name stem. The note written in the file (up to 4096 bytes)
    // replaces it only when encoding the note gives this very path again, so a note that names
    // some other file is ignored.
    QString product = name.left(name.size() - static_cast<qsizetype>(std::strlen(kSuffix)));
    QFile note(path);
    if (note.open(QIODevice::ReadOnly)) {
      const QString written = QString::fromUtf8(note.read(4096));
      if (!written.isEmpty() && ProductLockPath(written) == path) product = written;
    }
    try {
      std::unique_ptr<TProductLock> lock = TProductLock::TakeAt(path, product);
      if (!lock) {
        locks.busy << product;
        continue;
      }
      if (handDown) lock->HandDown();
      locks.held.push_back(std::move(lock));
    } catch (const Exception&) {
      locks.busy << product;
    }
  }
  return locks;
}
