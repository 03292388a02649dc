// An install is one transaction: a product's setup.exe (the loader and a
// headless installation program on the engine, run as programs of their
// own) killed or failing at a change spread over its run. A killed run is
// taken back by the next run of the same setup.exe, which then installs
// whole; a failing run ends with status 1 and takes itself back at once.
// Either way an uninstall afterwards leaves the home as it was before the
// first run: its files, the registry value for value, the menu, the
// autostart folder and the cache.

#include "BuiltSetupTestSupport.h"
#include "tests/support/HomeSnapshot.h"
#include "installer/engine/InstallUndo.h"
#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/engine/routines_API.h"
#include "installer/engine/routines_Registry.h"
#include "platform/registry/Registry.h"
#include "platform/system/RestartService.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>


namespace {

using qxtest::ReadBytes;

const QString kSettings = QStringLiteral("\\Software\\QXTrovaly\\Ruudukko");
const QString kShared = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");

// Where a run is stopped: at the first change whose line (as the journal's
// change log writes it) holds change, killed before its record ("kill"),
// killed once its record is on disk but before the change is made
// ("kill+"), or failing there with a full disk or a refused permission.
struct TPoint {
  const char* how;
  const char* change;
};

std::ostream& operator<<(std::ostream& out, const TPoint& p) { return out << p.how << '@' << p.change; }

class InstallTransactionTest : public qxtest::TBuiltSetup, public testing::WithParamInterface<TPoint> {
 protected:
  void SetUp() override {
    TBuiltSetup::SetUp();
    if (HasFatalFailure()) return;
    BuildProduct();
    // The "Windows" folder is there already on a machine in use.
    GetWindowsDir();
    // What the machine has before: an older copy of one of the files, the
    // shared file of another product (the same build: the uninstall leaves
    // it to that product), a setting of the user's.
    QDir().mkpath(dest_);
    qxtest::WriteBytes(dest_ + QStringLiteral("/f1.bin"), "the old f1");
    qxtest::WriteBytes(dest_ + QStringLiteral("/f2.bin"), contents_[2]);
    WriteRegInteger(hkLocalMachine, kShared, dest_ + QStringLiteral("/f2.bin"), 1);
    WriteRegInteger(hkCurrentUser, kSettings, QStringLiteral("fon_koko"), 99);
  }

  void Uninstall() {
    const qxtest::TSetupRun r = RunProgram(QStringLiteral(QX_UNINSTALL_PROGRAM), {"-y", "Trovaly"});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
  }

  void ExpectInstalledWhole() {
    for (int i = 0; i < names_.size(); ++i)
      EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents_[i]) << i;
    EXPECT_EQ(ReadRegInteger(hkCurrentUser, kSettings, QStringLiteral("fon_koko"), 0), 11);
    EXPECT_EQ(ReadRegInteger(hkLocalMachine, kShared, dest_ + QStringLiteral("/f2.bin"), 0), 2);
    EXPECT_TRUE(QDir(qxtest::TempPath(QStringLiteral("cache/qx"))).entryList({"setup-*"}, QDir::Dirs).isEmpty());
    EXPECT_TRUE(QDir(InstallUndoFolder()).entryList(QDir::Files).isEmpty());
  }
};

TEST_P(InstallTransactionTest, TheNextRunOrTheBadEndLeavesTheHomeAsItWasOrFinished) {
  const qxtest::THomeState before = qxtest::HomeState(qxtest::TempRoot());
  const TPoint point = GetParam();
  const QString how = QString::fromLatin1(point.how);
  const bool kill = how.startsWith(QStringLiteral("kill"));
  const QString at = u'~' + QString::fromUtf8(point.change).replace(QStringLiteral("<root>"), qxtest::TempRoot());
  const std::string where = "at " + std::string(point.change);
  const qxtest::TSetupRun stopped =
      kill ? RunSetup(Exe(), {}, {{"QX_TEST_KILL_AT_CHANGE", at + (how.endsWith(u'+') ? "+" : "")}})
           : RunSetup(Exe(), {}, {{"QX_TEST_FAIL_AT_CHANGE", at + u':' + how}});
  if (kill) {
    ASSERT_EQ(stopped.exitCode, -2) << "not killed " << where;
    // The next run takes the killed one back first: one that fails at its
    // own first change shows what that left.
    const qxtest::TSetupRun recovering = RunSetup(Exe(), {}, {{"QX_TEST_FAIL_AT_CHANGE", "1:EACCES"}});
    EXPECT_EQ(recovering.exitCode, 1) << recovering.errors.toStdString();
  } else {
    // A bad end: its status and its message, which tells the cause.
    EXPECT_EQ(stopped.exitCode, 1) << where << ": " << stopped.errors.toStdString();
    const QString cause = how == QStringLiteral("EACCES") ? QStringLiteral("denied") : QStringLiteral("space");
    EXPECT_TRUE(stopped.errors.contains(cause, Qt::CaseInsensitive) ||
                stopped.errors.contains(QStringLiteral("unfinished business")))
        << stopped.errors.toStdString();
  }
  EXPECT_EQ(qxtest::HomeDifferences(before, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "")
      << "taken back " << where;

  // The cause gone, the next run of the same setup.exe installs whole; its
  // uninstall takes what the install replaced with its own too (the older
  // file, the user's setting), and nothing else is left.
  const qxtest::TSetupRun next = RunSetup(Exe());
  EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
  ExpectInstalledWhole();
  Uninstall();
  qxtest::THomeState uninstalled = before;
  uninstalled.erase(dest_ + QStringLiteral("/f1.bin"));
  uninstalled.erase(QStringLiteral("HKCU\\Software\\QXTrovaly\\Ruudukko \"fon_koko\""));
  EXPECT_EQ(qxtest::HomeDifferences(uninstalled, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "")
      << "installed again after the stop " << where << " and uninstalled";
}

// Spread over the run's 47 changes, in their order: the install record,
// the files (new, replacing, shared, in a new folder, self-registering)
// with their log lines, the menu, the registry entries and their log, the
// last change.
INSTANTIATE_TEST_SUITE_P(
    Kills, InstallTransactionTest,
    testing::Values(TPoint{"kill", "new key HKEY_LOCAL_MACHINE\\Software\\Ondrix\\Install\\Install0"},
                    TPoint{"kill+", "Install0 \"SelfExtract\""},
                    TPoint{"kill", "new file <root>/programfiles/Trovaly/Game/f0.bin"},
                    TPoint{"kill+", "Trovaly\\Files \"File1\""},
                    TPoint{"kill", "file <root>/programfiles/Trovaly/Game/f1.bin"},
                    TPoint{"kill+", "file <root>/programfiles/Trovaly/Game/f2.bin"},
                    TPoint{"kill", "SharedDLLs"},
                    TPoint{"kill+", "folder <root>/programfiles/Trovaly/lib"},
                    TPoint{"kill", "Trovaly\\ActiveX \"Entries\""},
                    TPoint{"kill+", "new file <root>/programfiles/Trovaly/lib/trovaly10.hlp"},
                    TPoint{"kill", "folder <root>/data/applications/Trovaly"},
                    TPoint{"kill+", "qx-Trovaly.menu"},
                    TPoint{"kill", "Ohje Trovaly.desktop"},
                    TPoint{"kill+", "Trovaly\\Files \"File7\""},
                    TPoint{"kill", "Ruudukko \"fon_koko\""},
                    TPoint{"kill+", "Ruudukko \"fon_vari\""},
                    TPoint{"kill", "RegistryKey1\\Entries \"fon_nimi\""},
                    TPoint{"kill+", "RegistryKeys \"Entries\""}));

// A change of each kind, where a failure ends the run.
INSTANTIATE_TEST_SUITE_P(
    Errors, InstallTransactionTest,
    testing::Values(TPoint{"ENOSPC", "new key HKEY_LOCAL_MACHINE\\Software\\Ondrix\\Install\\Install0"},
                    TPoint{"EACCES", "new file <root>/programfiles/Trovaly/Game/f0.bin"},
                    TPoint{"ENOSPC", "file <root>/programfiles/Trovaly/Game/f1.bin"},
                    TPoint{"EACCES", "SharedDLLs"},
                    TPoint{"ENOSPC", "folder <root>/programfiles/Trovaly/lib"},
                    TPoint{"EACCES", "Trovaly\\ActiveX \"File1\""},
                    TPoint{"ENOSPC", "qx-Trovaly.directory"},
                    TPoint{"EACCES", "qx-Trovaly.menu"},
                    TPoint{"ENOSPC", "Trovaly.desktop"},
                    TPoint{"EACCES", "Kotisivu.URL"},
                    TPoint{"ENOSPC", "Ruudukko \"fon_nimi\""},
                    TPoint{"EACCES", "RegistryKeys \"Entries\""}));

}  // namespace

namespace {

class InstallTransactionRoadTest : public qxtest::TBuiltSetup {};

// An upgrade keeps every old file until its end (for a cancel or an error
// to bring back), so it needs room for the whole new build, not for the
// difference: refused before any change when that room is missing, whole
// once it is there.
TEST_F(InstallTransactionRoadTest, AnUpgradeWithoutRoomForTheWholeNewBuildIsRefusedBeforeAnyChange) {
  BuildProduct();
  ASSERT_EQ(RunSetup(Exe()).exitCode, 0);
  for (int i = 0; i < names_.size(); ++i) {
    contents_[i] = octest::Content(static_cast<int>(contents_[i].size()), 90 + static_cast<std::uint32_t>(i));
    qxtest::WriteBytes(src_ + QLatin1Char('/') + names_[i], contents_[i]);
  }
  BuildProduct();
  const qxtest::THomeState installed = qxtest::HomeState(qxtest::TempRoot());
  // Room for the largest file twice over, as the old check asked for; not
  // for the three.
  const qxtest::TSetupRun full = RunSetup(
      Exe(), {}, {{"QX_TEST_DISK_FREE", qxtest::TempPath(QStringLiteral("programfiles")) + QStringLiteral("=300000")}});
  EXPECT_EQ(full.exitCode, 1) << full.errors.toStdString();
  EXPECT_TRUE(full.errors.contains(QStringLiteral("The disk is full: ")) &&
              full.errors.contains(QStringLiteral("more bytes of free space")))
      << full.errors.toStdString();
  EXPECT_EQ(qxtest::HomeDifferences(installed, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "");

  const qxtest::TSetupRun room = RunSetup(Exe());
  EXPECT_EQ(room.exitCode, 0) << room.errors.toStdString();
  for (int i = 0; i < names_.size(); ++i)
    EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents_[i]) << i;
}

// A member damaged in the archive ends the run at that file: status 1, and
// the files copied before it, their log and the registry go again.
TEST_F(InstallTransactionRoadTest, ADamagedMemberEndsTheRunWithTheHomeAsItWas) {
  BuildProduct();
  const QByteArray good = ReadBytes(Exe());
  const TSelfExtractInfo info = ReadSelfExtractInfo(Exe());
  QByteArray bad = good;
  // A byte of the last member's deflated data.
  const int at = info.Files1End - 200;
  bad[at] = static_cast<char>(bad[at] ^ 0x5a);
  const QString exe = qxtest::TempPath(QStringLiteral("dl/setup.exe"));
  qxtest::WriteBytes(exe, bad);
  QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const qxtest::THomeState before = qxtest::HomeState(qxtest::TempRoot());
  const qxtest::TSetupRun r = RunSetup(exe);
  EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
  EXPECT_FALSE(r.errors.isEmpty());
  EXPECT_EQ(qxtest::HomeDifferences(before, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "");
}

}  // namespace

namespace {

// A file in use: the run ends at the restart, its work left for the next
// login (the move, the runner and its autostart entry, the resume command,
// the setup kept under our data folder). Killed before that end is
// committed, the next run takes all of it back; once committed, the next
// login finishes it.
class InstallRestartTransactionTest : public qxtest::TBuiltSetup, public testing::WithParamInterface<const char*> {};

TEST_P(InstallRestartTransactionTest, AKillBeforeTheRestartEndIsTakenBackAndTheLoginFinishesAGoodOne) {
  BuildProduct();
  auto user = PutF0InUse();
  ASSERT_TRUE(user->Running());
  GetWindowsDir();
  const qxtest::THomeState before = qxtest::HomeState(qxtest::TempRoot());

  const QString at = u'~' + QString::fromUtf8(GetParam()).replace(QStringLiteral("<root>"), qxtest::TempRoot());
  const qxtest::TSetupRun killed = RunSetup(Exe(), {}, {{"QX_TEST_KILL_AT_CHANGE", at}});
  ASSERT_EQ(killed.exitCode, -2) << "not killed at " << GetParam() << ": " << killed.errors.toStdString();
  const qxtest::TSetupRun recovering = RunSetup(Exe(), {}, {{"QX_TEST_FAIL_AT_CHANGE", "1:EACCES"}});
  EXPECT_EQ(recovering.exitCode, 1) << recovering.errors.toStdString();
  EXPECT_EQ(qxtest::HomeDifferences(before, qxtest::HomeState(qxtest::TempRoot())).toStdString(), "")
      << "taken back at " << GetParam();

  // The restart end, then the next login: the runner moves the new file in
  // and the resumed run ends well, leaving nothing of the setup behind.
  const qxtest::TSetupRun restart = RunSetup(Exe());
  EXPECT_EQ(restart.exitCode, 0) << restart.errors.toStdString();
  user.reset();
  const qxtest::TSetupRun login = RunSetup(RestartRunnerPath());
  EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
  for (int i = 0; i < names_.size(); ++i)
    EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents_[i]) << i;
  EXPECT_TRUE(PendingMoves().empty());
  EXPECT_FALSE(QFile::exists(RestartRunnerAutostartPath()));
  EXPECT_TRUE(QDir(InstallUndoFolder()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kills, InstallRestartTransactionTest,
                         testing::Values("PendingFileRenameOperations", "qxrunonce.desktop", "qx/resume",
                                         "RunOnce"));

}  // namespace

namespace {

// The next login between runs: the runner (the placed one, else the one
// carried beside the tests) takes back a killed run of any product, its
// waiting replacement with it, and carries out only a committed run's
// work.
class InstallLoginTransactionTest : public qxtest::TBuiltSetup, public testing::WithParamInterface<const char*> {
 protected:
  // The program of the product in use: its old file waits for the login.
  void StartInUse() {
    inUse_ = dest_ + QStringLiteral("/f0.bin");
    QDir().mkpath(dest_);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QX_INUSE_PROGRAM), inUse_));
    QFile::setPermissions(inUse_, QFile::permissions(inUse_) | QFile::ExeOwner);
    user_ = std::make_unique<qxtest::TRunningProgram>(inUse_);
    ASSERT_TRUE(user_->Running());
  }
  qxtest::TSetupRun Login() {
    user_.reset();
    const QString placed = RestartRunnerPath();
    return RunSetup(QFileInfo(placed).isExecutable() ? placed : CarriedRestartRunnerPath());
  }
  // The home, less the runner's own lock file.
  static qxtest::THomeState Home() {
    qxtest::THomeState state = qxtest::HomeState(qxtest::TempRoot());
    std::erase_if(state, [](const auto& entry) { return entry.first.endsWith(QStringLiteral("/.qxrunonce.lock")); });
    return state;
  }
  static QStringList KeptFiles() {
    QStringList kept;
    QDirIterator it(qxtest::TempRoot(), {QStringLiteral(".~qxundo*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) kept << it.next();
    return kept;
  }

  QString inUse_;
  std::unique_ptr<qxtest::TRunningProgram> user_;
};

// Killed once its replacement of the file in use is registered: the login
// takes all of it back, and the old program stays byte for byte.
TEST_P(InstallLoginTransactionTest, AKilledRunsReplacementIsTakenBackAtTheNextLogin) {
  BuildProduct();
  StartInUse();
  GetWindowsDir();
  const QByteArray program = ReadBytes(inUse_);
  const qxtest::THomeState before = Home();
  const QString at = u'~' + QString::fromUtf8(GetParam()).replace(QStringLiteral("<root>"), qxtest::TempRoot());
  const qxtest::TSetupRun killed = RunSetup(Exe(), {}, {{"QX_TEST_KILL_AT_CHANGE", at}});
  ASSERT_EQ(killed.exitCode, -2) << "not killed at " << GetParam() << ": " << killed.errors.toStdString();
  ASSERT_FALSE(PendingMoves().empty());

  const qxtest::TSetupRun login = Login();
  EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
  EXPECT_TRUE(login.errors.contains(QStringLiteral("took back an unfinished installation of Trovaly")))
      << login.errors.toStdString();
  EXPECT_EQ(ReadBytes(inUse_), program);
  EXPECT_EQ(qxtest::HomeDifferences(before, Home()).toStdString(), "") << "after the login";

  const qxtest::TSetupRun next = RunSetup(Exe(), {}, {{"QX_TEST_FAIL_AT_CHANGE", "1:EACCES"}});
  EXPECT_EQ(next.exitCode, 1) << next.errors.toStdString();
  EXPECT_FALSE(next.errors.contains(QStringLiteral("interrupted"))) << next.errors.toStdString();
  EXPECT_EQ(ReadBytes(inUse_), program);
  EXPECT_EQ(qxtest::HomeDifferences(before, Home()).toStdString(), "") << "after the next setup";
}

INSTANTIATE_TEST_SUITE_P(Kills, InstallLoginTransactionTest,
                         testing::Values("autostart/qxrunonce.desktop", "Install0\\Unfinished", "qx/resume",
                                         "RunOnce+"));

class InstallLoginRoadTest : public InstallLoginTransactionTest {};

// A logout on the restart page kills the run after its commit: the login
// finishes the install, and the next setup start finds nothing to take
// back.
TEST_F(InstallLoginRoadTest, AKillOnTheRestartPageIsFinishedByTheLogin) {
  BuildProduct();
  StartInUse();
  const qxtest::TSetupRun killed = RunSetup(Exe(), {}, {{"QX_HEADLESS_KILL_AT_RESTART", "1"}});
  ASSERT_EQ(killed.exitCode, -2) << killed.errors.toStdString();
  EXPECT_EQ(KeptFiles(), QStringList());

  const qxtest::TSetupRun login = Login();
  EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
  const qxtest::TSetupRun next = RunSetup(Exe(), {}, {{"QX_TEST_FAIL_AT_CHANGE", "1:EACCES"}});
  EXPECT_EQ(next.exitCode, 1) << next.errors.toStdString();
  EXPECT_FALSE(next.errors.contains(QStringLiteral("interrupted"))) << next.errors.toStdString();
  for (int i = 0; i < names_.size(); ++i)
    EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents_[i]) << i;
  EXPECT_EQ(KeptFiles(), QStringList());
  EXPECT_TRUE(PendingMoves().empty());
  EXPECT_TRUE(QDir(InstallUndoFolder()).entryList(QDir::Files).isEmpty());
  // The uninstall log is whole: the uninstaller finds every file in it.
  const qxtest::TSetupRun removed = RunSetup(QStringLiteral(QX_UNINSTALL_PROGRAM), {"-y", "Trovaly"});
  EXPECT_EQ(removed.exitCode, 0) << removed.errors.toStdString();
  for (const QString& name : names_) EXPECT_FALSE(QFileInfo::exists(dest_ + QLatin1Char('/') + name)) << name.toStdString();
  EXPECT_FALSE(QFileInfo::exists(qxtest::TempPath(QStringLiteral("programfiles/Trovaly/lib/trovaly10.hlp"))));
}

// Killed in the middle of its copy, and then only a login: the runner
// takes the run back, says so, and the home is as before.
TEST_F(InstallLoginRoadTest, AKillMidCopyIsTakenBackByTheLoginAlone) {
  BuildProduct();
  GetWindowsDir();
  const qxtest::THomeState before = Home();
  const qxtest::TSetupRun killed = RunSetup(Exe(), {}, {{"QX_HEADLESS_KILL_AFTER", "Game_f1_bin"}});
  ASSERT_EQ(killed.exitCode, -2) << killed.errors.toStdString();
  ASSERT_TRUE(QFileInfo::exists(dest_ + QStringLiteral("/f1.bin")));

  const qxtest::TSetupRun login = Login();
  EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
  EXPECT_TRUE(login.errors.contains(QStringLiteral("took back an unfinished installation of Trovaly - files: ")))
      << login.errors.toStdString();
  EXPECT_EQ(qxtest::HomeDifferences(before, Home()).toStdString(), "");
}


// A step of a killed run that cannot be taken back: the next setup names
// it (path and why) and never says all was undone; the rest go back.
TEST_F(InstallLoginRoadTest, TheNextSetupNamesWhatItCouldNotTakeBack) {
  BuildProduct();
  const qxtest::TSetupRun killed = RunSetup(Exe(), {}, {{"QX_HEADLESS_KILL_AFTER", "Game_f1_bin"}});
  ASSERT_EQ(killed.exitCode, -2) << killed.errors.toStdString();
  // Another program put a folder of its own where the run made f0.bin.
  const QString f0 = dest_ + QStringLiteral("/f0.bin");
  ASSERT_TRUE(QFile::remove(f0));
  QDir().mkpath(f0);
  qxtest::WriteBytes(f0 + QStringLiteral("/theirs"), "theirs");

  const qxtest::TSetupRun next = RunSetup(Exe(), {}, {{"QX_TEST_FAIL_AT_CHANGE", "1:EACCES"}});
  EXPECT_EQ(next.exitCode, 1) << next.errors.toStdString();
  EXPECT_FALSE(next.errors.contains(QStringLiteral("have been undone"))) << next.errors.toStdString();
  EXPECT_TRUE(next.errors.contains(QStringLiteral("These changes could not be taken back:\n") + f0 +
                                   QStringLiteral(": Is a directory")))
      << next.errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dest_ + QStringLiteral("/f1.bin")));
  EXPECT_EQ(ReadBytes(f0 + QStringLiteral("/theirs")), QByteArray("theirs"));
  EXPECT_TRUE(QDir(InstallUndoFolder()).entryList(QDir::Files).isEmpty());
}

// The uninstaller takes back a killed run of its product before it
// removes the product: the home is then as before the first install.
class InstallUninstallTakeBackTest : public InstallLoginTransactionTest {};

TEST_P(InstallUninstallTakeBackTest, TheUninstallerTakesBackAKilledRunFirst) {
  BuildProduct();
  GetWindowsDir();
  const qxtest::THomeState before = Home();
  const bool installed = QString::fromLatin1(GetParam()) == QStringLiteral("installed");
  if (installed) {
    ASSERT_EQ(RunSetup(Exe()).exitCode, 0);
  }
  const qxtest::TSetupRun killed = RunSetup(Exe(), {}, {{"QX_HEADLESS_KILL_AFTER", "Game_f1_bin"}});
  ASSERT_EQ(killed.exitCode, -2) << killed.errors.toStdString();
  ASSERT_FALSE(QDir(InstallUndoFolder()).entryList(QDir::Files).isEmpty());

  QProcess uninstall;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  uninstall.setProcessEnvironment(env);
  uninstall.start(QStringLiteral(QX_UNINSTALL_PROGRAM), {QStringLiteral("-y"), QStringLiteral("Trovaly")});
  ASSERT_TRUE(uninstall.waitForFinished(qxtest::WaitMs(qxtest::PeerWaitBoundMs)));
  const QString out = QString::fromUtf8(uninstall.readAllStandardOutput());
  EXPECT_EQ(uninstall.exitCode(), 0) << out.toStdString() << uninstall.readAllStandardError().data();
  EXPECT_TRUE(out.contains(QStringLiteral("An unfinished installation of Trovaly was taken back first")))
      << out.toStdString();
  // The killed setup's unpacked copy, and the cache folder it lies in, are
  // the loader's and the runner's to sweep.
  qxtest::THomeState after = Home();
  std::erase_if(after, [](const auto& entry) {
    return entry.first.contains(QStringLiteral("/cache/qx/setup-")) || entry.first.endsWith(QStringLiteral("/cache/qx/"));
  });
  EXPECT_EQ(qxtest::HomeDifferences(before, after).toStdString(), "");
}

// Over an install, and as the product's first install.
INSTANTIATE_TEST_SUITE_P(Over, InstallUninstallTakeBackTest, testing::Values("installed", "nothing"));

}  // namespace
