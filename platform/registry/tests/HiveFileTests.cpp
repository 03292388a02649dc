// Hive files: files that cannot be opened, and the values a hive starts with.
#include "platform/registry/Registry.h"
#include "platform/rtl/ProcessState.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hive files are named by hive inside the registry folder, e.g. "HKCU.sqlite".
QString HivePath(const char* file) {
  return RegistryFolder() + QLatin1Char('/') + QLatin1String(file);
}

// Opening HKCU must raise ERegistryException naming the file.
void ExpectOpenFails(const QString& path) {
  // Expects the default root, HKCU, so opening any key with create set has to open that hive's
  // file.
  try {
    TRegistry reg;
    reg.OpenKey(QStringLiteral("\\Software"), true);
    ADD_FAILURE() << "no exception";
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
  }
}

TEST(HiveFiles, GarbageFileRaisesAndStaysUntouched) {
  // Covers plain text, a large non-text block, and a file that starts like an SQLite header but is
  // filler after it.
  const QByteArray garbage[] = {
      QByteArray("not a database"),
      QByteArray(8192, '\x7f'),
      QByteArray("SQLite format 3") + QByteArray(4000, '\x01'),
  };
  for (const QByteArray& bytes : garbage) {
    const QString path = HivePath("HKCU.sqlite");
    qxtest::WriteBytes(path, bytes);
    ExpectOpenFails(path);
    // A second attempt fails the same way and still writes nothing.
    ExpectOpenFails(path);
    // The failed opens must not have repaired, truncated or rewritten the file.
    EXPECT_EQ(qxtest::ReadBytes(path), bytes);
    // Closes whatever the failed opens left, so the next content is met by a first open.
    ResetProcessState();
  }
}

TEST(HiveFiles, UnreadableFileRaises) {
  const QString path = HivePath("HKCU.sqlite");
  {
    TRegistry make;
    ASSERT_TRUE(make.OpenKey(QStringLiteral("\\Software\\X"), true));
  }
  // Closes the hive so the next open has to read the file again.
  ResetProcessState();
  const QByteArray before = qxtest::ReadBytes(path);
  // An empty permission set leaves the owner unable to read the file.
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
  // Run as an ordinary user because root skips file permission checks and would open the file.
  qxtest::AsOrdinaryUser([&] { ExpectOpenFails(path); });
  // Restores owner access so the bytes can be compared and the file cleaned up.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(qxtest::ReadBytes(path), before);
}

// Only HKCU's file is broken; HKLM must still create, write and read a value.
TEST(HiveFiles, OtherHivesStillWorkBesideABrokenOne) {
  qxtest::WriteBytes(HivePath("HKCU.sqlite"), QByteArray("junk"));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Ok"), true));
  reg.WriteInteger(QStringLiteral("v"), 3);
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("v")), 3);
}

const char* const kShell =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const kUserShell =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

QString ReadValue(HKEY root, const char* key, const char* name) {
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKeyReadOnly(QString::fromLatin1(key)))
    return QStringLiteral("<no key>");
  return reg.ReadString(QString::fromLatin1(name));
}

TEST(HiveSeeding, ShellFoldersPointAtTheXdgFolders) {
  // The program-files folder as a user's machine has it, not the test's.
  const QByteArray relocated = qgetenv("QX_PROGRAM_FILES_DIR");
  // With the variable unset, ProgramFilesDir follows the user's real machine; the scope guard puts
  // the test's value back even when an expectation fails.
  qunsetenv("QX_PROGRAM_FILES_DIR");
  const auto restore = qScopeGuard([&] { qputenv("QX_PROGRAM_FILES_DIR", relocated); });
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  const QString home = QDir::homePath();
  for (const char* key : {kShell, kUserShell}) {
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, key, "Programs"),
              data + QStringLiteral("/applications"));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, key, "Start Menu"),
              data + QStringLiteral("/applications"));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, key, "Startup"), config + QStringLiteral("/autostart"));
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, key, "Desktop"), home + QStringLiteral("/Desktop"));
  }
  // Root gets the system-wide folder, and any other user gets one under home.
  const QString programFiles =
      geteuid() == 0 ? QStringLiteral("/opt") : home + QStringLiteral("/.local/opt");
  const char* const current = "\\Software\\Microsoft\\Windows\\CurrentVersion";
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, current, "ProgramFilesDir"), programFiles);
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, current, "CommonFilesDir"),
            programFiles + QStringLiteral("/Common Files"));
}

TEST(HiveSeeding, ExistingValuesAreKept) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(kShell), true));
    // An empty Desktop is a value that exists, so seeding must keep it.
    reg.WriteString(QStringLiteral("Desktop"), QString());
    reg.WriteString(QStringLiteral("Programs"), QStringLiteral("/somewhere"));
    // Startup is removed completely, so seeding should fill it again.
    ASSERT_TRUE(reg.DeleteValue(QStringLiteral("Startup")));
  }
  ResetProcessState();  // the next use is a new "first use"
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kShell, "Desktop"), QString());
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kShell, "Programs"), QStringLiteral("/somewhere"));
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kShell, "Startup"),
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart"));
}

TEST(HiveSeeding, UserShellFoldersAreExpandStrings) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(kUserShell)));
  // Checks the type, not the text: User Shell Folders holds expandable strings, and Shell Folders
  // holds plain ones.
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Desktop")), rdExpandString);
  ASSERT_TRUE(reg.OpenKeyReadOnly(QString::fromLatin1(kShell)));
  EXPECT_EQ(reg.GetDataType(QStringLiteral("Desktop")), rdString);
}

}  // namespace

namespace {

// Returns permission bits, including setuid, setgid and sticky, or 0 when stat fails, so a missing
// file fails any mode expectation.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A deleted key's values are gone from the hive's bytes, not only from its
// tables; the hive and its side files are the user's alone, also when an
// older program made them readable to others.
TEST(HiveFiles, DeletedKeyLeavesNoBytesAndFilesArePrivate) {
  const QString secret = QStringLiteral("qx-secret-value-%1").arg(QLatin1String("7Zq"));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Kept"), true));
    reg.WriteString(QStringLiteral("kept"), QStringLiteral("kept-value"));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Gone\\Deeper"), true));
    for (int i = 0; i < 20; ++i)
      reg.WriteString(QStringLiteral("v%1").arg(i), secret);
  }
  ResetProcessState();
  const QString path = HivePath("HKCU.sqlite");
  // The secret must be in the file before deletion, or the later absence check would prove
  // nothing.
  ASSERT_TRUE(qxtest::ReadBytes(path).contains(secret.toUtf8()));
  // Makes the file readable by others and the folder open, as an older program might have left
  // them.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(RegistryFolder()).constData(), 0755), 0);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.DeleteKey(QStringLiteral("\\Software\\Gone")));
  }
  ResetProcessState();
  const QByteArray bytes = qxtest::ReadBytes(path);
  // Only the deleted subtree's bytes must be gone; the value under Kept remains.
  EXPECT_FALSE(bytes.contains(secret.toUtf8()));
  EXPECT_TRUE(bytes.contains("kept-value"));
  EXPECT_EQ(ModeOf(RegistryFolder()), 0700u);
  // Checks the main file and every side file with its suffix; the empty suffix is the hive itself.
  for (const char* suffix : {"", "-wal", "-shm", "-lock"})
    EXPECT_EQ(ModeOf(path + QLatin1String(suffix)), 0600u) << suffix;
}

}  // namespace
