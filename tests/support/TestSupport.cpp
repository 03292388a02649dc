/*
 * Shared test helpers: waits scaled by machine load and capped by the CTest time limit, paths
 * under the temp root and the data folder, byte-level file reading and writing, replay of saved
 * fuzz inputs, and running a body as an ordinary user when the tests run as root.
 */
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

// Defined per test binary by qx_test(): the suite's tests/data folder.
extern const char* const qxtest_data_dir;

namespace {

// Started with the process: CTest's time-out counts from there.
const QElapsedTimer kSinceStart = [] {
  // Started during static initialisation, so elapsed time counts from about process start.
  QElapsedTimer timer;
  timer.start();
  return timer;
}();

// What a failing test still needs after its last wait: its message, a
// screenshot, its programs stopped.
constexpr qint64 kReportMs = 20000;

}  // namespace

namespace qxtest {

// The one-minute load average per ideal thread, clamped to between 1 and 4. For example, a load of
// 12 on 4 threads gives 3. An unreadable /proc/loadavg gives 1.
double LoadFactor() {
  QFile loadavg(QStringLiteral("/proc/loadavg"));
  if (!loadavg.open(QIODevice::ReadOnly)) return 1.0;
  const double load = loadavg.readAll().split(' ').value(0).toDouble();
  return std::clamp(load / std::max(1, QThread::idealThreadCount()), 1.0, 4.0);
}

// QX_TEST_LIMIT is in seconds; unset or non-positive means 24 hours. For example, a limit of 60 s
// after 30 s leaves 60000 − 30000 − 20000 = 10000 ms, and never less than 0.
qint64 TimeLeftMs() {
  const qint64 limit = qEnvironmentVariableIntValue("QX_TEST_LIMIT");
  if (limit <= 0) return 24LL * 3600 * 1000;
  return std::max<qint64>(0, limit * 1000 - kSinceStart.elapsed() - kReportMs);
}

// Scales the idle wait by load, but never past the time left.
int WaitMs(int idleMs) {
  const double scaled = idleMs * LoadFactor();
  return static_cast<int>(std::min<double>(scaled, static_cast<double>(TimeLeftMs())));
}

// The condition is checked before the deadline, so a condition that holds at expiry still counts
// as success. Event processing happens only if an application exists, blocking at most pollUs/1000
// ms, with a minimum of 1 ms.
bool WaitUntil(const std::function<bool()>& condition, int idleMs, int pollUs, TWaitMode mode) {
  QDeadlineTimer deadline(WaitMs(idleMs));
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    if (mode == TWaitMode::ProcessEvents && QCoreApplication::instance())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                      std::max(1, pollUs / 1000));
    else
      QThread::usleep(static_cast<unsigned long>(pollUs));
  }
  return true;
}

std::string SkipBecause(TCapability missing, const QString& detail) {
  QString what;
  switch (missing) {
    case TCapability::SmallTmpfsMount:
      what = QStringLiteral("mount rights for a small tmpfs");
      break;
  }
  return (QStringLiteral("[capability: ") + what + QStringLiteral("] ") + detail).toStdString();
}

QString TempRoot() {
  return QString::fromLocal8Bit(qgetenv("QX_TEST_ROOT"));
}

QString TempPath(const QString& relative) {
  return TempRoot() + QLatin1Char('/') + relative;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // A failed ASSERT returns from this function only; the caller goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  // An unreadable or missing file gives empty bytes, the same as an empty file.
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

QString DataPath(const QString& relative) {
  return QString::fromUtf8(qxtest_data_dir) + QLatin1Char('/') + relative;
}

void ReplayFuzzInputs(const std::function<QString(const QByteArray&)>& check) {
  // The fuzz folder lies two levels above the data folder.
  const QString fuzz = QDir::cleanPath(QString::fromUtf8(qxtest_data_dir) + QStringLiteral("/../../fuzz"));
  QStringList files;
  for (const QString& folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
    const QDir dir(fuzz + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
      files.append(dir.filePath(name));
  }
  ASSERT_FALSE(files.isEmpty()) << "no fuzz inputs under " << fuzz.toStdString();
  for (const QString& file : files) {
    const QFileInfo info(file);
    SCOPED_TRACE(info.dir().dirName().toStdString() + "/" + info.fileName().toStdString());
    // check returns an empty string when the input passes, and a message otherwise.
    EXPECT_EQ(check(ReadBytes(file)).toStdString(), "");
  }
}

void AsOrdinaryUser(const std::function<void()>& body) {
  // When not root, the body runs directly in this process.
  if (::geteuid() != 0) {
    body();
    return;
  }
  // Flushed before fork so buffered output is not written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    // The child has one thread, as a new user namespace requires; _exit
    // leaves the parent's objects to the parent.
    if (::unshare(CLONE_NEWUSER) != 0) {
      std::fprintf(stderr, "no user namespace: %s\n", std::strerror(errno));
      ::_exit(2);
    }
    body();
    std::fflush(nullptr);
    ::_exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child) << std::strerror(errno);
  // The child's exit code is 2 if it has no user namespace, 1 if the body failed, and 0 if it
  // passed.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "as an ordinary user: " << (WIFEXITED(status) ? "exit " : "signal ")
      << (WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
}

}  // namespace qxtest
