// TAtomicFile: the old file or the whole new one, on a full disk too, and no
// temporaries left by writers that died.
#include "platform/rtl/AtomicFile.h"

#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Hidden files are included and sorted by name, so the dot-prefixed temporaries show up in the
// checks.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The pid of a process that has ended and been reaped.
pid_t DeadPid() {
  // The child exits at once and is reaped, so the returned pid names a process known to have
  // ended.
  const pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(AtomicFile, ReplacesKeepingModeAndLinkAndLeavesNoTemporary) {
  const QString folder = qxtest::TempPath(QStringLiteral("f"));
  const QString real = folder + QStringLiteral("/real.ini");
  qxtest::WriteBytes(real, "old");
  ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
  const QString link = folder + QStringLiteral("/link.ini");
  ASSERT_TRUE(QFile::link(real, link));

  TAtomicFile file(link);
  // The temporary sits beside the link's target as ".real.ini.<pid>.<six uppercase hex
  // digits>.tmp", the format the sweep test below builds by hand.
  const QString pattern = QStringLiteral("/\\.real\\.ini\\.%1\\.[0-9A-F]{6}\\.tmp$").arg(::getpid());
  EXPECT_TRUE(QRegularExpression(pattern).match(file.TempName()).hasMatch()) << qPrintable(file.TempName());
  file.Write(QByteArray("new "));
  file.Write("content", 7);
  // Writes go only to the temporary; the target keeps "old" until Commit.
  EXPECT_EQ(qxtest::ReadBytes(real), QByteArray("old"));  // nothing before the commit
  file.Commit();

  EXPECT_EQ(qxtest::ReadBytes(real), QByteArray("new content"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
  // The replaced file keeps the target's 0640 mode while the link stays a link.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Only the link and its target remain: the temporary was renamed away.
  EXPECT_EQ(Names(folder), (QStringList{"link.ini", "real.ini"}));
}

// A link in a folder that others may write could be anyone's: the write
// replaces the link, never the file it points at.
TEST(AtomicFile, ALinkInAFolderOthersWriteIsReplacedNotFollowed) {
  const QString folder = qxtest::TempPath(QStringLiteral("shared"));
  QDir().mkpath(folder);
  // 01777 is world-writable with the sticky bit, as /tmp usually is.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
  const QString victim = qxtest::TempPath(QStringLiteral("victim.txt"));
  qxtest::WriteBytes(victim, "the user's own file");
  const QString link = folder + QStringLiteral("/bat0001.bat");
  ASSERT_TRUE(QFile::link(victim, link));

  WriteFileAtomically(link, "ERASE x\n");
  EXPECT_EQ(qxtest::ReadBytes(victim), QByteArray("the user's own file"));
  EXPECT_FALSE(QFileInfo(link).isSymLink());
  EXPECT_EQ(qxtest::ReadBytes(link), QByteArray("ERASE x\n"));
}

TEST(AtomicFile, AbandonedOrRefusedWriteLeavesTheOldFile) {
  const QString path = qxtest::TempPath(QStringLiteral("a.txt"));
  qxtest::WriteBytes(path, "old");
  {
    // Destroyed without Commit: the temporary is discarded and "old" survives.
    TAtomicFile file(path);
    file.Write(QByteArray("half"));
  }
  EXPECT_EQ(qxtest::ReadBytes(path), QByteArray("old"));
  TAtomicFile file(path);
  file.Write(QByteArray("new"));
  try {
    // Commit(false) must refuse because path exists, raising EEXIST.
    file.Commit(false);
    ADD_FAILURE() << "an existing file was replaced";
  } catch (const EAtomicFileError& e) {
    EXPECT_EQ(e.ErrorCode(), EEXIST);
  }
  EXPECT_EQ(qxtest::ReadBytes(path), QByteArray("old"));
  // Neither the abandoned nor the refused write leaves a ".tmp" behind.
  EXPECT_EQ(Names(qxtest::TempRoot()).filter(QStringLiteral(".tmp")), QStringList());
  EXPECT_THROW(WriteFileAtomically(qxtest::TempPath(QStringLiteral("no/dir/x")), "x"),
               EFCreateError);
}

TEST(AtomicFile, FullDiskRaisesAndKeepsTheOldFileByteIdentical) {
  // A 64 KiB file system; the test is skipped where one cannot be mounted.
  qxtest::TSmallDisk disk(64 * 1024);
  if (!disk.Mounted())
    GTEST_SKIP() << disk.SkipReason().toStdString();
  const QString path = disk.FilePath(QStringLiteral("data.bin"));
  QByteArray old(9700, 'o');
  old[100] = '\n';
  qxtest::WriteBytes(path, old);
  const QByteArray bigger(9800, 'n');
  const QString full = QStringLiteral("Cannot create file \"%1\". No space left on device").arg(path);
  // The 9800-byte write must fail with the same full-disk message each time the helper provokes it
  // and leave data.bin byte-identical.
  EXPECT_EQ(qxtest::MessagesWhenFull<EAtomicFileError>(disk, [&] { WriteFileAtomically(path, bigger); }),
            (QStringList{full, full}));
  EXPECT_EQ(qxtest::ReadBytes(path), old);
  // Only the data and the helper's filler file remain; no temporary survived the failures.
  EXPECT_EQ(Names(disk.Path()), (QStringList{"data.bin", "filler.bin"}));
  try {
    WriteFileAtomically(path, bigger);
    ADD_FAILURE() << "no error";
  } catch (const EAtomicFileError& e) {
    EXPECT_EQ(e.ErrorCode(), ENOSPC);
  }
  // With space freed the same write succeeds, so the earlier failure came from space alone.
  disk.Unfill();
  WriteFileAtomically(path, bigger);
  EXPECT_EQ(qxtest::ReadBytes(path), bigger);
}

TEST(AtomicFile, TemporariesOfDeadWritersAreRemoved) {
  const QString folder = qxtest::TempPath(QStringLiteral("t"));
  const QString path = folder + QStringLiteral("/x.ini");
  // Its pid names an ended process, so the sweep removes this temporary.
  const QString dead = QStringLiteral(".x.ini.%1.00AB12.tmp").arg(DeadPid());
  // The parent and this process are alive, so their temporaries are kept.
  const QString parent = QStringLiteral(".x.ini.%1.00AB12.tmp").arg(::getppid());
  const QString own = QStringLiteral(".x.ini.%1.FFFFFF.tmp").arg(::getpid());
  // Names that differ from the temporary pattern of x.ini: a non-digit pid, lowercase hex, another
  // base name.
  const QStringList kept{".x.ini.12x.00AB12.tmp", ".x.ini.5.00ab12.tmp", ".y.ini.1.000000.tmp"};
  for (const QString& name : QStringList{dead, parent, own} + kept)
    qxtest::WriteBytes(folder + QLatin1Char('/') + name, "t");

  RemoveStaleTemporaries(path);
  QStringList expected = QStringList{parent, own} + kept;
  expected.sort();
  EXPECT_EQ(Names(folder), expected);

  // A writer sweeps too.
  qxtest::WriteBytes(folder + QLatin1Char('/') + dead, "t");
  // A writer sweeps before writing: the recreated dead temporary goes and x.ini is added.
  WriteFileAtomically(path, "v");
  expected.append(QStringLiteral("x.ini"));
  expected.sort();
  EXPECT_EQ(Names(folder), expected);
}

}  // namespace

namespace {

// A rename that fails (the name is a folder's; a file that must not be
// replaced is there) raises with the system's code and leaves no temporary
// and the old entry as it was.
TEST(AtomicFile, FailedRenameRaisesAndLeavesNoTemporary) {
  const QString folder = qxtest::TempPath(QStringLiteral("r"));
  const QString taken = folder + QStringLiteral("/taken.ini");
  ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inner")));
  const QString kept = folder + QStringLiteral("/kept.ini");
  qxtest::WriteBytes(kept, "old");
  const struct {
    QString name;
    bool replace;
    int code;
  } cases[] = {{taken, true, EISDIR}, {kept, false, EEXIST}};
  for (const auto& c : cases) {
    TAtomicFile file(c.name);
    file.Write(QByteArray("new"));
    try {
      file.Commit(c.replace);
      ADD_FAILURE() << "no exception for " << qPrintable(c.name);
    } catch (const EAtomicFileError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
      // The exception names the target, not the temporary.
      EXPECT_EQ(e.FileName(), c.name);
    }
  }
  EXPECT_EQ(Names(folder), (QStringList{"kept.ini"}));
  // The folder and its content survive the failed rename.
  EXPECT_TRUE(QFileInfo(taken + QStringLiteral("/inner")).isDir());
  EXPECT_EQ(qxtest::ReadBytes(kept), QByteArray("old"));
}

}  // namespace
