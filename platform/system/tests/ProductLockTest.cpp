// A product's lock: one process at a time holds it, a killed holder frees
// it, and its file is made privately without following a link.
#include "platform/system/ProductLock.h"

#include "platform/rtl/Exceptions.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that takes the lock file at path and holds it until killed;
// the parent goes on once it holds it (or failed: pid -1).
pid_t HoldInChild(const QString& path) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const QByteArray native = QFile::encodeName(path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 'n';
  if (::read(ready[0], &ok, 1) != 1 || ok != 'y') {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    return -1;
  }
  ::close(ready[0]);
  return pid;
}

void Kill(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Whether another process could take the lock file at path now.
bool FreeForAnother(const QString& path) {
  const pid_t pid = HoldInChild(path);
  if (pid < 0) return false;
  Kill(pid);
  return true;
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

TEST(ProductLock, OneProcessHoldsAProductAndAKilledHolderFreesIt) {
  const QString path = ProductLockPath(QStringLiteral("Trovaly"));
  EXPECT_EQ(ProductLockPath(QStringLiteral("TROVALY")), path);
  EXPECT_NE(ProductLockPath(QStringLiteral("../Trovaly")), path);
  EXPECT_TRUE(path.startsWith(ProductLockFolder() + u'/'));
  EXPECT_FALSE(QFileInfo(path).fileName().startsWith(u'.'));

  std::unique_ptr<TProductLock> lock = TryLockProduct(QStringLiteral("Trovaly"));
  ASSERT_TRUE(lock);
  EXPECT_EQ(ModeOf(ProductLockFolder()) & 07777, 0700u);
  EXPECT_EQ(ModeOf(path) & 07777, 0600u);
  EXPECT_EQ(qxtest::ReadBytes(path), QByteArray("Trovaly"));
  EXPECT_FALSE(FreeForAnother(path));
  // The same process holds it once: a second take shares it, and letting
  // that go keeps it held.
  std::unique_ptr<TProductLock> again = TryLockProduct(QStringLiteral("trovaly"));
  EXPECT_TRUE(again);
  again.reset();
  EXPECT_FALSE(FreeForAnother(path));
  lock.reset();
  EXPECT_TRUE(FreeForAnother(path));

  const pid_t holder = HoldInChild(path);
  ASSERT_GT(holder, 0);
  EXPECT_FALSE(TryLockProduct(QStringLiteral("Trovaly")));
  TProductLocks every = LockEveryProduct(false);
  EXPECT_EQ(every.busy, QStringList{QStringLiteral("Trovaly")});
  EXPECT_TRUE(every.held.empty());
  Kill(holder);
  lock = TryLockProduct(QStringLiteral("Trovaly"));
  EXPECT_TRUE(lock);
  lock.reset();
  every = LockEveryProduct(false);
  EXPECT_TRUE(every.busy.isEmpty());
  ASSERT_EQ(every.held.size(), 1u);
  EXPECT_EQ(every.held.front()->Product(), QStringLiteral("Trovaly"));
  EXPECT_FALSE(FreeForAnother(path));
}

TEST(ProductLock, ALinkAtTheLockFileIsNotFollowed) {
  const QString victim = qxtest::TempPath(QStringLiteral("victim.txt"));
  qxtest::WriteBytes(victim, "the user's own file");
  const QString path = ProductLockPath(QStringLiteral("Planted"));
  ASSERT_TRUE(QDir().mkpath(ProductLockFolder()));
  ASSERT_TRUE(QFile::link(victim, path));
  EXPECT_THROW(TryLockProduct(QStringLiteral("Planted")), EInOutError);
  EXPECT_EQ(qxtest::ReadBytes(victim), QByteArray("the user's own file"));
  const TProductLocks every = LockEveryProduct(false);
  EXPECT_TRUE(every.held.empty());
}

}  // namespace
