// The run's journal as its recorder: each record is on disk before its
// change, and a commit that cannot write its mark still leaves the run
// finished.
#include "installer/engine/InstallUndo.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/system/UndoJournal.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kKey = QStringLiteral("\\Software\\QXKokeilu");

// What the hook finds at each sync.
QString watchedFile;
std::vector<bool> fileThere;
std::vector<bool> valueThere;
std::vector<int> keptThere;

bool ValueExists() {
  TRegistry registry;
  return registry.OpenKeyReadOnly(kKey) && registry.ValueExists(QStringLiteral("Asetus"));
}

int KeptFiles() {
  return QDir(QFileInfo(watchedFile).absolutePath())
      .entryList({QStringLiteral(".~qxundo*")}, QDir::Files | QDir::Hidden)
      .size();
}

void Watch() {
  fileThere.push_back(QFileInfo::exists(watchedFile));
  valueThere.push_back(ValueExists());
  keptThere.push_back(KeptFiles());
}

TEST(InstallUndo, EachRecordIsSyncedBeforeItsChange) {
  watchedFile = qxtest::TempPath(QStringLiteral("home/uusi.txt"));
  QDir().mkpath(QFileInfo(watchedFile).absolutePath());
  BeginInstallUndo(QStringLiteral("Kokeilu"));
  SetUndoJournalSyncHook(Watch);
  const int before = UndoJournalSyncs();
  WriteFileAtomically(watchedFile, "new");
  ASSERT_EQ(UndoJournalSyncs(), before + 1);
  EXPECT_FALSE(fileThere.back());
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, true));
    const int keys = UndoJournalSyncs();
    registry.WriteString(QStringLiteral("Asetus"), QStringLiteral("arvo"));
    ASSERT_EQ(UndoJournalSyncs(), keys + 1);
    EXPECT_FALSE(valueThere.back());
  }
  // Replacing the file written by an earlier run: its record is synced
  // before its old contents are kept and before it is replaced.
  KeepInstallRun();
  BeginInstallUndo(QStringLiteral("Kokeilu"));
  const int replace = UndoJournalSyncs();
  WriteFileAtomically(watchedFile, "newer");
  ASSERT_EQ(UndoJournalSyncs(), replace + 1);
  EXPECT_TRUE(fileThere.back());
  EXPECT_EQ(keptThere.back(), 0);
  EXPECT_EQ(KeptFiles(), 1);
  SetUndoJournalSyncHook(nullptr);
  const TUndoReport report = UndoInstallRun();
  EXPECT_EQ(report.files, 1);
  EXPECT_EQ(qxtest::ReadBytes(watchedFile), QByteArray("new"));
  EXPECT_EQ(KeptFiles(), 0);
}

TEST(InstallUndo, ACommitWithoutRoomForItsMarkLeavesTheRunFinished) {
  const QString file = qxtest::TempPath(QStringLiteral("home/old.txt"));
  QDir().mkpath(QFileInfo(file).absolutePath());
  qxtest::WriteBytes(file, "old");
  qputenv("QX_TEST_FAIL_COMMIT", "1");
  BeginInstallUndo(QStringLiteral("Kokeilu"));
  qunsetenv("QX_TEST_FAIL_COMMIT");
  WriteFileAtomically(file, "new");
  EXPECT_EQ(KeepInstallRun(), QString());
  // Nothing is left for a later run to take back, and nothing kept.
  EXPECT_TRUE(UndoKilledRuns(QStringLiteral("Kokeilu")).Empty());
  EXPECT_EQ(qxtest::ReadBytes(file), QByteArray("new"));
  EXPECT_TRUE(QDir(QFileInfo(file).absolutePath())
                  .entryList({QStringLiteral(".~qxundo*")}, QDir::Files | QDir::Hidden)
                  .isEmpty());
  EXPECT_TRUE(UndoJournalPaths().isEmpty());
}

}  // namespace
