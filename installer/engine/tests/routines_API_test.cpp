/*
 * Tests the engine's system-folder routines on this platform. CreateTempFileName makes names in a
 * private folder under $XDG_DATA_HOME/qx/tmp, whatever $TMPDIR says, with fixed modes and an
 * optional suffix. GetWindowsDir and GetSystemDir map to folders under the data home, made on
 * demand, and fall back to $HOME/.local/share when no data home is set. Several tests change
 * environment variables or put a regular file where a folder must go, so that making the folder
 * fails and the EAPIRoutines text can be checked.
 */
#include "installer/engine/routines_API.h"

#include "installer/engine/routines_Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(GetWindowsVersionKind, ReportsTheNtFamily) {
  EXPECT_EQ(GetWindowsVersionKind(), 2);
}

// Our own private folder, whatever $TMPDIR names: nobody else can put a
// name in the way there.
TEST(CreateTempFileName, KeptFileExistsInOurPrivateFolderWithPrefixBat) {
  // TMPDIR points at another folder, yet the file must still land in the private folder checked
  // below.
  qputenv("TMPDIR", QFile::encodeName(qxtest::TempPath(QStringLiteral("shared"))));
  const QString name = CreateTempFileName(true);
  const QFileInfo info(name);
  EXPECT_TRUE(info.isFile());
  EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("bat")));
  EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".tmp")));
  EXPECT_EQ(info.absolutePath(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/qx/tmp"));
  EXPECT_EQ(info.absolutePath(), PrivateTempDir());
  EXPECT_EQ(info.size(), 0);
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(info.absolutePath()).constData(), &st), 0);
  // The mask keeps the permission and special bits, so only the owner may enter the folder, and
  // only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A given suffix takes the place of the default .tmp ending.
  EXPECT_TRUE(CreateTempFileName(true, QStringLiteral(".1")).endsWith(QStringLiteral(".1")));
}

TEST(CreateTempFileName, NamesAreUniqueAndUnkeptFilesAreGone) {
  const QString kept = CreateTempFileName(true);
  const QString dropped = CreateTempFileName(false);
  EXPECT_NE(kept, dropped);
  // With keep false only a name comes back, and no file stays behind under it.
  EXPECT_FALSE(QFileInfo::exists(dropped));
  EXPECT_NE(CreateTempFileName(true), kept);
}

TEST(CreateTempFileName, APrivateFolderThatCannotBeMadeRaisesEAPIRoutines) {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  QDir().mkpath(data + QStringLiteral("/qx"));
  // A regular file where the qx/tmp folder belongs makes creating that folder fail.
  qxtest::WriteBytes(data + QStringLiteral("/qx/tmp"), "file, not folder");
  try {
    CreateTempFileName(true);
    FAIL() << "no exception";
  } catch (const EAPIRoutines& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot create a temporary file"));
  }
}

TEST(WindowsDir, LivesUnderTheDataHomeAndIsCreated) {
  const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/qx/windows");
  EXPECT_EQ(GetWindowsDir(), expected);
  EXPECT_TRUE(DirectoryExists(expected));
  EXPECT_EQ(GetSystemDir(), expected + QStringLiteral("/system"));
  EXPECT_TRUE(DirectoryExists(expected + QStringLiteral("/system")));
}

TEST(WindowsDir, FallsBackToHomeWithoutDataHome) {
  // Without XDG_DATA_HOME the routine derives the data home from HOME.
  qunsetenv("XDG_DATA_HOME");
  EXPECT_EQ(GetWindowsDir(), qEnvironmentVariable("HOME") + QStringLiteral("/.local/share/qx/windows"));
}

TEST(WindowsDir, FailuresRaiseTheirOwnTexts) {
  const QString blocked = qxtest::TempPath(QStringLiteral("blocked"));
  qxtest::WriteBytes(blocked, "x");
  // The data home is a regular file, so neither folder can be made, and each routine raises its
  // own text.
  qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
  try {
    GetWindowsDir();
    FAIL() << "no exception";
  } catch (const EAPIRoutines& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Could not retrieve the windows directory from windows"));
  }
  try {
    GetSystemDir();
    FAIL() << "no exception";
  } catch (const EAPIRoutines& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Could not retrieve the system directroy from windows"));
  }
}

}  // namespace
