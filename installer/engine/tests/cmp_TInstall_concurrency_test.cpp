// One run of a product at a time, a newer install over an older one's
// next-login work, and temporary files that nobody else can redirect: a
// product's setup.exe run as a program of its own (the loader and the
// headless installation program), with the uninstaller and the login
// runner beside it.

#include "BuiltSetupTestSupport.h"
#include "tests/support/HomeSnapshot.h"
#include "installer/engine/InstallUndo.h"
#include "installer/engine/routines_API.h"
#include "platform/system/ProductLock.h"
#include "platform/system/RestartService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <array>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qxtest::ReadBytes;

class InstallConcurrencyRoadTest : public qxtest::TBuiltSetup {
 protected:
  // The product built twice (version 1, then version 2 with new contents),
  // each setup.exe kept in a folder of its own.
  void BuildTwoVersions() {
    BuildProduct();
    versions_[0] = CopyExe(QStringLiteral("v1"));
    oldContents_ = contents_;
    for (int i = 0; i < names_.size(); ++i) {
      contents_[i] = octest::Content(static_cast<int>(contents_[i].size()) + 7, 70 + static_cast<std::uint32_t>(i));
      qxtest::WriteBytes(src_ + QLatin1Char('/') + names_[i], contents_[i]);
    }
    BuildProduct();
    versions_[1] = CopyExe(QStringLiteral("v2"));
  }

  QString CopyExe(const QString& folder) {
    const QString exe = qxtest::TempPath(folder + QStringLiteral("/setup.exe"));
    QDir().mkpath(QFileInfo(exe).absolutePath());
    QFile::remove(exe);
    EXPECT_TRUE(QFile::copy(Exe(), exe));
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return exe;
  }

  // The files of version (0 or 1) are in place.
  void ExpectVersion(const QList<QByteArray>& contents) {
    for (int i = 0; i < names_.size(); ++i)
      EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents[i]) << names_[i].toStdString();
  }

  std::array<QString, 2> versions_;
  QList<QByteArray> oldContents_;
};

// A setup started by the test and left running: its change log is a
// named pipe, so it waits at its first change, holding the product, until
// the test lets it go on.
class THeldSetup {
 public:
  THeldSetup(const QString& exe, const QString& fifo, const QString& failAt) : fifo_(fifo) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QX_TEST_CHANGE_LOG"), fifo);
    env.insert(QStringLiteral("QX_TEST_FAIL_AT_CHANGE"), failAt);
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(qxtest::TempRoot());
    process_.start(exe, {});
  }
  ~THeldSetup() {
    if (reader_ >= 0) ::close(reader_);
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }
  // The run holds the product and waits: its journal is there.
  bool Waiting() {
    return qxtest::WaitUntil([] { return !QDir(InstallUndoFolder()).entryList({"run-*.journal"}, QDir::Files).isEmpty(); },
                             60000, 20000);
  }
  // Lets the run go on (the pipe read from now on) and waits for its end.
  qxtest::TSetupRun Finish() {
    reader_ = ::open(QFile::encodeName(fifo_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    qxtest::TSetupRun run;
    const qint64 deadline = qxtest::WaitMs(120000);
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    while (!process_.waitForFinished(50) && clock.elapsed() < deadline) {
      while (::read(reader_, buffer, sizeof buffer) > 0) {
      }
    }
    if (process_.state() != QProcess::NotRunning) return run;
    run.exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    run.errors = QString::fromLocal8Bit(process_.readAllStandardError()).trimmed();
    return run;
  }

 private:
  QString fifo_;
  QProcess process_;
  int reader_ = -1;
};

// Two setups of one product, in both orders (the newer version waiting
// while the older one starts, and the other way round): while the first
// holds the product, a second setup ends with status 1 and says why, the
// uninstaller removes nothing and the login runner leaves its work; none
// of them changes anything. The first then fails at a file and takes
// itself back: the product is as the earlier good install left it.
class InstallConcurrencyOrderTest : public InstallConcurrencyRoadTest, public testing::WithParamInterface<int> {};

TEST_P(InstallConcurrencyOrderTest, ASecondRunOfTheProductChangesNothingWhileTheFirstHoldsIt) {
  BuildTwoVersions();
  const int first = GetParam();
  const QString firstExe = versions_[first];
  const QString secondExe = versions_[1 - first];
  // An earlier good install of the other version, for the uninstaller to find.
  const qxtest::TSetupRun earlier = RunSetup(secondExe);
  ASSERT_EQ(earlier.exitCode, 0) << earlier.errors.toStdString();
  const QList<QByteArray> installed = first == 0 ? contents_ : oldContents_;
  ExpectVersion(installed);
  // A login with nothing to do leaves the runner's own lock file.
  EXPECT_EQ(RunProgram(QStringLiteral(QX_RUNONCE_RUNNER)).exitCode, 0);
  const qxtest::THomeState before = qxtest::HomeState(qxtest::TempRoot());

  // The pipe lies where the home's snapshot does not read it.
  THeldSetup held(firstExe, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/changes.fifo"),
                  u'~' + dest_ + QStringLiteral("/f1.bin:EACCES"));
  ASSERT_TRUE(held.Waiting());
  const qxtest::THomeState holding = qxtest::HomeState(qxtest::TempRoot());

  const qxtest::TSetupRun second = RunSetup(secondExe);
  EXPECT_EQ(second.exitCode, 1) << second.errors.toStdString();
  EXPECT_TRUE(second.errors.contains(QStringLiteral("A setup of Trovaly is already running. Nothing was changed.")))
      << second.errors.toStdString();
  EXPECT_EQ(qxtest::HomeDifferences(holding, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "")
      << "the second setup";

  const qxtest::TSetupRun uninstall = RunProgram(QStringLiteral(QX_UNINSTALL_PROGRAM), {"-y", "Trovaly"});
  EXPECT_EQ(uninstall.exitCode, 1) << uninstall.errors.toStdString();
  EXPECT_TRUE(uninstall.errors.contains(QStringLiteral("a setup of Trovaly is running"))) << uninstall.errors.toStdString();
  EXPECT_EQ(qxtest::HomeDifferences(holding, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "")
      << "the uninstaller";

  const qxtest::TSetupRun login = RunProgram(QStringLiteral(QX_RUNONCE_RUNNER));
  EXPECT_EQ(login.exitCode, 1) << login.errors.toStdString();
  EXPECT_TRUE(login.errors.contains(QStringLiteral("the work waits for the next login"))) << login.errors.toStdString();
  EXPECT_EQ(qxtest::HomeDifferences(holding, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "")
      << "the login runner";

  const qxtest::TSetupRun firstEnd = held.Finish();
  EXPECT_EQ(firstEnd.exitCode, 1) << firstEnd.errors.toStdString();
  EXPECT_EQ(qxtest::HomeDifferences(before, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "")
      << "the first setup's bad end";
  ExpectVersion(installed);

  // The product is free again: a setup of it runs to its end.
  const qxtest::TSetupRun again = RunSetup(firstExe);
  EXPECT_EQ(again.exitCode, 0) << again.errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Orders, InstallConcurrencyOrderTest, testing::Values(0, 1));

// Version 1 ends at the restart (a file in use waits beside it); version 2
// then installs with a good end. The next login must not put version 1's
// waiting file over version 2's: the newer install dropped that move and
// its waiting file.
TEST_F(InstallConcurrencyRoadTest, ANewerInstallDropsAnOlderRunsWaitingReplacement) {
  BuildTwoVersions();
  auto user = PutF0InUse();
  ASSERT_TRUE(user->Running());

  const qxtest::TSetupRun restart = RunSetup(versions_[0]);
  EXPECT_EQ(restart.exitCode, 0) << restart.errors.toStdString();
  ASSERT_EQ(PendingMoves().size(), 1u);
  const QString waiting = PendingMoves().front().source;
  EXPECT_EQ(ReadBytes(waiting), oldContents_[0]);
  user.reset();

  const qxtest::TSetupRun newer = RunSetup(versions_[1]);
  EXPECT_EQ(newer.exitCode, 0) << newer.errors.toStdString();
  ExpectVersion(contents_);
  EXPECT_TRUE(PendingMoves().empty());
  EXPECT_FALSE(QFileInfo::exists(waiting));

  const qxtest::TSetupRun login = RunProgram(RestartRunnerPath());
  EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
  ExpectVersion(contents_);
  EXPECT_TRUE(PendingMoves().empty());
}

// Symbolic links at every name the old temporary files could have had in
// a $TMPDIR that another process writes, all pointing at a file of the
// user's: a good end, a bad end and a restart end leave that file as it
// was and put nothing into $TMPDIR; the engine's own temporaries live in a
// folder only the user may enter.
TEST_F(InstallConcurrencyRoadTest, LinksPlantedInTheTemporaryFolderRedirectNothing) {
  BuildProduct();
  const QString shared = qxtest::TempPath(QStringLiteral("sharedtmp"));
  QDir().mkpath(shared);
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString victim = qxtest::TempPath(QStringLiteral("victim.txt"));
  qxtest::WriteBytes(victim, "the user's own file");
  for (int i = 0; i < 0x10000; ++i) {
    const QString stem = shared + QStringLiteral("/bat") + QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0')).toUpper();
    // The ".tmp" names stay free: the old way made one of them, then
    // wrote the batch or the download under the other name.
    for (const char* ext : {".bat", ".1"})
      ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(stem + QLatin1String(ext)).constData()), 0);
  }
  const QStringList planted = QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  const std::vector<std::pair<const char*, QString>> tmp = {{"TMPDIR", shared}};

  const qxtest::TSetupRun bad = RunSetup(Exe(), {}, {{"TMPDIR", shared}, {"QX_TEST_FAIL_AT_CHANGE", u'~' + dest_ + QStringLiteral("/f2.bin:ENOSPC")}});
  EXPECT_EQ(bad.exitCode, 1) << bad.errors.toStdString();
  EXPECT_EQ(ReadBytes(victim), QByteArray("the user's own file")) << "bad end";

  const qxtest::TSetupRun good = RunSetup(Exe(), {}, tmp);
  EXPECT_EQ(good.exitCode, 0) << good.errors.toStdString();
  EXPECT_EQ(ReadBytes(victim), QByteArray("the user's own file")) << "good end";

  const QString inUse = dest_ + QStringLiteral("/f0.bin");
  auto user = PutF0InUse();
  ASSERT_TRUE(user->Running());
  const qxtest::TSetupRun restart = RunSetup(Exe(), {}, tmp);
  EXPECT_EQ(restart.exitCode, 0) << restart.errors.toStdString();
  EXPECT_EQ(PendingMoves().size(), 1u);
  user.reset();
  const qxtest::TSetupRun login = RunSetup(RestartRunnerPath(), {}, tmp);
  EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
  EXPECT_EQ(ReadBytes(inUse), contents_[0]);
  EXPECT_EQ(ReadBytes(victim), QByteArray("the user's own file")) << "restart end and login";

  EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), planted);
  struct stat st {};
  const QString ours = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qx/tmp");
  if (::lstat(QFile::encodeName(ours).constData(), &st) == 0) {
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

}  // namespace
