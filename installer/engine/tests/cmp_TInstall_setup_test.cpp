// The roads of a whole installation with real files and processes: a form
// file's script built with -b from a BUILD.INF into setup.1, files.1 and
// setup.exe, and that setup.exe run as a program of its own (the loader
// starting a real installation program on the engine) into the test's own
// XDG tree; damaged setups end with their error and install nothing half.

#include "SetupRoadTestSupport.h"
#include "BuiltSetupTestSupport.h"
#include "InstallFileTestSupport.h"
#include "InstallHostTestSupport.h"
#include "InstallTestSupport.h"
#include "OndxCompressTestSupport.h"
#include "install/ScriptForm.h"
#include "installer/engine/cmp_TInstallContainer_InstallFileTexts.h"
#include "installer/engine/cmp_TInstallRegistry.h"
#include "installer/engine/cmp_TInstallShellLink.h"
#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/engine/routines_Registry.h"
#include "installer/loader/LoaderFolder.h"
#include "platform/classes/DataModule.h"
#include "platform/classes/FormReader.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/FileUtils.h"
#include "platform/system/CommandLine.h"
#include "platform/rtl/Format.h"
#include "platform/system/ProgramGroups.h"
#include "platform/system/RestartService.h"
#include "tests/support/PeerProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using qxtest::InstallRecords;
using qxtest::ReadBytes;
using qxtest::SetupRoadTest;
using qxtest::TSetupRun;

TEST_F(SetupRoadTest, TheBuiltSetupInstallsAndADamagedOneInstallsNothingHalf) {
  BuildSetup();
  const QString exe = build_ + QStringLiteral("/setup.exe");
  ASSERT_TRUE(QFile::exists(build_ + QStringLiteral("/setup.1")));
  ASSERT_TRUE(QFile::exists(build_ + QStringLiteral("/files.1")));
  const QByteArray good = ReadBytes(exe);
  // The loader and its texts (English: no translator here).
  const qint64 loaderSize =
      QFileInfo(QStringLiteral(QX_LOADER_PROGRAM)).size() +
      static_cast<qint64>(selfextract::EncodeTextBlock(std::vector<std::string>(
                                                           std::begin(selfextract::kLoaderTexts),
                                                           std::end(selfextract::kLoaderTexts)))
                              .size());
  const QByteArray setup1 = ReadBytes(build_ + QStringLiteral("/setup.1"));
  const QByteArray files1 = ReadBytes(build_ + QStringLiteral("/files.1"));
  // The trailer: 16 bytes of magic, the four offsets, 24 bytes of zeros.
  ASSERT_EQ(good.size(), loaderSize + setup1.size() + files1.size() + 56);
  const QByteArray trailer = good.right(56);
  EXPECT_EQ(trailer.left(16), QByteArray("\x0eSELFEXTRACTING\0", 16));
  EXPECT_EQ(trailer.right(24), QByteArray(24, '\0'));
  const TSelfExtractInfo info = ReadSelfExtractInfo(exe);
  EXPECT_EQ(info.Setup1Start, loaderSize);
  EXPECT_EQ(info.Setup1End, loaderSize + setup1.size() - 1);
  EXPECT_EQ(info.Files1Start, loaderSize + setup1.size());
  EXPECT_EQ(info.Files1End, good.size() - 57);
  EXPECT_EQ(good.mid(info.Setup1Start, setup1.size()), setup1);
  EXPECT_EQ(good.mid(info.Files1Start, files1.size()), files1);

  const auto withTrailer = [&](QByteArray body, qint64 filesEnd) {
    QByteArray t = trailer;
    for (int i = 0; i < 4; ++i)
      t[28 + i] = static_cast<char>(filesEnd >> (8 * i));
    return body + t;
  };
  QByteArray badMagic = good;
  badMagic[good.size() - 56 + 2] = 'x';
  // files.1 cut short inside its last member, its trailer fitting the cut.
  const QByteArray cut = withTrailer(good.left(good.size() - 56 - 3000), info.Files1End - 3000);
  // No files.1 appended at all: the trailer names none.
  QByteArray noFiles = withTrailer(good.left(info.Files1Start), 0);
  for (int i = 0; i < 4; ++i)
    noFiles[noFiles.size() - 56 + 24 + i] = 0;
  const struct {
    const char* what;
    QByteArray bytes;
    bool installs;
  } cases[] = {
      {"corrupted trailer", badMagic, false},
      {"truncated archive", cut, false},
      {"missing part", noFiles, false},
      {"good", good, true},
  };
  const QString run = qxtest::TempPath(QStringLiteral("run"));
  QDir().mkpath(run);
  const QString copy = run + QStringLiteral("/setup.exe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(qxtest::TempPath(QStringLiteral("programfiles/Trovaly"))).removeRecursively();
    QFile::remove(copy);
    qxtest::WriteBytes(copy, c.bytes);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList before = LoaderFolders();
    const TSetupRun r = RunSetup(copy);
    if (c.installs) {
      // A good end removes the loader's folder.
      EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
      EXPECT_TRUE(r.errors.isEmpty()) << r.errors.toStdString();
      EXPECT_EQ(LoaderFolders(), before);
      EXPECT_EQ(octest::FolderFiles(dest_), names_);
      for (int i = 0; i < names_.size(); ++i)
        EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents_[i]) << i;
      continue;
    }
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.errors.isEmpty());
    // A bad end leaves no unpacked setup either.
    EXPECT_EQ(LoaderFolders(), before);
    // Whatever is there is whole: nothing half-written, no temporaries.
    for (const QString& name : octest::FolderFiles(dest_)) {
      const qsizetype i = names_.indexOf(name);
      ASSERT_GE(i, 0) << name.toStdString();
      EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + name), contents_[i]);
    }
    std::printf("%s: exit %d: %s\n", c.what, r.exitCode, qPrintable(r.errors.section('\n', 0, 0)));
  }
}

// An archive error met while the files are copied ends the setup with
// status 1 and says which archive, which member and what to do: on the
// self-extracting road (a member's data damaged, a member missing, the
// archive cut short, a file that cannot be written) and on the disks' road
// (the next disk not where the user said, its part cut short or not
// readable). The right disk installs the same set.
TEST_F(SetupRoadTest, AnArchiveErrorWhileCopyingEndsTheSetupNamingArchiveAndMember) {
  BuildSetup();
  const QByteArray good = ReadBytes(build_ + QStringLiteral("/setup.exe"));
  const TSelfExtractInfo info = ReadSelfExtractInfo(build_ + QStringLiteral("/setup.exe"));
  // f1.bin's and f0.bin's members, by the names the archive holds them under.
  QString member, first;
  TFileHeaderRec header;
  qint64 compressed = 0;
  {
    TOndxCompress reader(nullptr);
    reader.SetCompressedFile(build_ + QStringLiteral("/files.1"));
    for (int i = 0; i < reader.FileCount(); ++i) {
      TlzhFileStats stats;
      reader.GetFileStats(i, stats);
      compressed = stats.TotalCompressed;
      if (stats.Header.SourceName.endsWith(QStringLiteral("f0.bin"))) first = stats.Header.SourceName;
      if (!stats.Header.SourceName.endsWith(QStringLiteral("f1.bin"))) continue;
      member = stats.Header.SourceName;
      header = stats.Header;
    }
  }
  ASSERT_FALSE(member.isEmpty() || first.isEmpty());
  // The disks: setup.exe without its trailer, setup.1 and disk 1's part of
  // the archive in "disk1", f1.bin running on into the part in "disk2".
  const QString disk1 = qxtest::TempPath(QStringLiteral("disk1"));
  const QString disk2 = qxtest::TempPath(QStringLiteral("disk2"));
  QDir().mkpath(disk1);
  QDir().mkpath(disk2);
  {
    TOndxCompress splitter(nullptr);
    splitter.SetCompressedFile(build_ + QStringLiteral("/files.1"));
    octest::LimitFolders(splitter, {{disk1, 5 + 3 * 164 + compressed / 2}});
    splitter.OnNewDisk = [&](TOndxCompress*, int, QString& path) { path = disk2; };
    splitter.SplitToDisks(disk1, QStringLiteral("files.1"));
  }
  ASSERT_TRUE(QFile::exists(disk2 + QStringLiteral("/files.2")));
  ASSERT_FALSE(QFile::exists(qxtest::TempPath(QStringLiteral("disk3/files.3"))));
  {
    TOndxCompress reader(nullptr);
    reader.SetCompressedFile(disk1 + QStringLiteral("/files.1"));
    TlzhFileStats stats;
    reader.GetFileStats(reader.IndexOf(member), stats);
    ASSERT_EQ(stats.Header.StartDisk, 1);
    ASSERT_EQ(stats.Header.EndDisk, 2);
  }
  qxtest::WriteBytes(disk1 + QStringLiteral("/setup.exe"), good.left(info.Setup1Start));
  QFile::setPermissions(disk1 + QStringLiteral("/setup.exe"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(QFile::copy(build_ + QStringLiteral("/setup.1"), disk1 + QStringLiteral("/setup.1")));
  // Folders the user may give for disk 2.
  const QString none = qxtest::TempPath(QStringLiteral("nodisk"));
  QDir().mkpath(none);
  const QString cut = qxtest::TempPath(QStringLiteral("cutdisk"));
  QDir().mkpath(cut);
  qxtest::WriteBytes(cut + QStringLiteral("/files.2"), ReadBytes(disk2 + QStringLiteral("/files.2")).left(1000));
  const QString pipe = qxtest::TempPath(QStringLiteral("pipedisk"));
  QDir().mkpath(pipe);
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe + QStringLiteral("/files.2")).constData(), 0600), 0);

  const QString run = qxtest::TempPath(QStringLiteral("run"));
  QDir().mkpath(run);
  const QString copy = run + QStringLiteral("/setup.exe");
  const auto changed = [&](qint64 at, char value) {
    QByteArray bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // files.1 cut short inside its last member, its trailer fitting the cut.
  QByteArray cutShort = good.left(good.size() - 56 - 3000) + good.right(56);
  for (int i = 0; i < 4; ++i)
    cutShort[cutShort.size() - 56 + 28 + i] = static_cast<char>((info.Files1End - 3000) >> (8 * i));
  const qint64 data = info.Files1Start + header.DataStart;
  const qint64 name = data - 164 + 21 + member.toUtf8().size() - 1;
  ASSERT_EQ(good.mid(name - member.toUtf8().size() + 1, member.toUtf8().size()), member.toUtf8());
  const QString target = dest_ + QStringLiteral("/f1.bin");
  const struct {
    const char* what;
    QByteArray exe;  // empty: the disks' road
    QString diskFolder;
    const char* text;
    QStringList args;
    QString inTheWay;
  } cases[] = {
      {"a byte of f1.bin's data changed", changed(data + 100, static_cast<char>(good[data + 100] ^ 0x5A)), {},
       kIfArchiveDamaged, {copy, member}, {}},
      {"f1.bin not in the archive", changed(name, 'X'), {}, kIfNotInArchive, {copy, member}, {}},
      // Found when the files' information is read, before any copy: the
      // first file is the one that cannot be unpacked.
      {"the archive cut short", cutShort, {}, kIfArchiveDamaged, {copy, first}, {}},
      {"a folder where f1.bin goes", good, {}, kIfCannotWrite, {target, member, copy}, target},
      {"disk 2 not in the folder given", {}, none, kIfWrongDisk, {none + QStringLiteral("/files.2"), member}, {}},
      {"disk 2's part cut short", {}, cut, kIfArchiveDamaged, {cut + QStringLiteral("/files.2"), member}, {}},
      {"disk 2's part not readable", {}, pipe, kIfCannotOpenArchive, {pipe + QStringLiteral("/files.2"), member}, {}},
      {"the right disk", {}, disk2, nullptr, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(qxtest::TempPath(QStringLiteral("programfiles/Trovaly"))).removeRecursively();
    if (!c.inTheWay.isEmpty()) QDir().mkpath(c.inTheWay + QStringLiteral("/inside"));
    QString exe = disk1 + QStringLiteral("/setup.exe");
    if (!c.exe.isEmpty()) {
      QFile::remove(copy);
      qxtest::WriteBytes(copy, c.exe);
      QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      exe = copy;
    }
    qputenv("QX_HEADLESS_DISK_FOLDER", QFile::encodeName(c.diskFolder));
    const QStringList before = LoaderFolders();
    const TSetupRun r = RunSetup(exe);
    qunsetenv("QX_HEADLESS_DISK_FOLDER");
    EXPECT_EQ(LoaderFolders(), before);
    if (c.text == nullptr) {
      EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
      EXPECT_EQ(octest::FolderFiles(dest_), names_);
      for (int i = 0; i < names_.size(); ++i)
        EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents_[i]) << i;
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
    std::vector<TVarRec> args(c.args.begin(), c.args.end());
    const QString said = Format(QString::fromLatin1(c.text), args.data(), static_cast<int>(args.size()));
    EXPECT_TRUE(r.errors.contains(said)) << "expected: " << said.toStdString() << "\nsaid: " << r.errors.toStdString();
    EXPECT_FALSE(QFileInfo(target).isFile()) << "f1.bin is there";
  }
}

// The restart road: a running program's file is in use, so the setup ends
// at the restart with the file untouched and its unpacked program moved out
// of the cache (here on another file system) into a folder of ours; the
// cache is cleaned; at the next login the runner its autostart entry names
// moves the file in and starts the "-r" run, which ends well and leaves no
// record, no entry and no folder of the setup.
TEST_F(SetupRoadTest, AFileInUseIsReplacedAtTheNextLoginAndTheResumedRunEndsWell) {
  BuildSetup();
  const QString exe = build_ + QStringLiteral("/setup.exe");
  QTemporaryDir otherDisk(QStringLiteral("/dev/shm/qxcache-XXXXXX"));
  ASSERT_TRUE(otherDisk.isValid());
  struct stat shm {}, data {};
  ASSERT_EQ(::stat(QFile::encodeName(otherDisk.path()).constData(), &shm), 0);
  ASSERT_EQ(::stat(QFile::encodeName(qxtest::TempRoot()).constData(), &data), 0);
  ASSERT_NE(shm.st_dev, data.st_dev) << "/dev/shm is not another file system here";
  const QString cache = otherDisk.path() + QStringLiteral("/cache");
  const QString inUse = dest_ + QLatin1Char('/') + names_[0];
  QDir().mkpath(dest_);
  ASSERT_TRUE(QFile::copy(QStringLiteral(QX_INUSE_PROGRAM), inUse));
  QFile::setPermissions(inUse, QFile::permissions(inUse) | QFile::ExeOwner);
  const QByteArray old = ReadBytes(inUse);
  auto user = std::make_unique<qxtest::TRunningProgram>(inUse);
  ASSERT_TRUE(user->Running());

  const TSetupRun first = RunSetup(exe, {}, cache);
  EXPECT_EQ(first.exitCode, 0) << first.errors.toStdString();
  EXPECT_TRUE(first.errors.contains(QStringLiteral("log out and log in again")))
      << first.errors.toStdString();
  EXPECT_EQ(ReadBytes(inUse), old);
  for (int i = 1; i < names_.size(); ++i)
    EXPECT_EQ(ReadBytes(dest_ + QLatin1Char('/') + names_[i]), contents_[i]) << i;
  EXPECT_EQ(PendingMoves().size(), 1u);
  EXPECT_EQ(InstallRecords(), QStringList{QStringLiteral("Install0")});
  // The resumed run needs the extracted program: it moved out of the cache,
  // and RunOnce starts it there.
  EXPECT_TRUE(LoaderFolders(cache).isEmpty()) << LoaderFolders(cache).join(' ').toStdString();
  ASSERT_EQ(ResumeFolders().size(), 1);
  const QString resumed = ResumeRoot() + u'/' + ResumeFolders().first() + QStringLiteral("/velmio");
  const QStringList command = CommandLineToArgs(ReadRegString(
      hkLocalMachine, QString::fromLatin1(kRunOnceKey), QStringLiteral("OndrixUnfinished"), {}));
  EXPECT_EQ(command.join(u'|').toStdString(),
            (QStringList{resumed, QStringLiteral("-r"), QStringLiteral("-esetup.exe"),
                         QStringLiteral("-s") + QFileInfo(build_).canonicalFilePath(),
                         QStringLiteral("-c")})
                .join(u'|')
                .toStdString());
  EXPECT_TRUE(QFileInfo(resumed).isExecutable());
  const QByteArray entry = ReadBytes(RestartRunnerAutostartPath());
  ASSERT_FALSE(entry.isEmpty());

  // The next login: the program is gone, the autostart entry's command runs.
  // So is setup.exe (a download removed since): the resumed run still finds
  // its record through its own extracted copy. A cache cleaner ran before.
  user.reset();
  ASSERT_TRUE(QFile::remove(exe));
  ASSERT_TRUE(QDir(cache).removeRecursively());
  QString exec;
  for (const QByteArray& line : entry.split('\n'))
    if (line.startsWith("Exec="))
      exec = QString::fromUtf8(line.mid(5));
  const QStringList runner = QProcess::splitCommand(exec);
  ASSERT_FALSE(runner.isEmpty()) << entry.toStdString();
  const TSetupRun login = RunSetup(runner[0], runner.mid(1), cache);
  EXPECT_EQ(login.exitCode, 0) << login.errors.toStdString();
  EXPECT_EQ(ReadBytes(inUse), contents_[0]);
  EXPECT_TRUE(PendingMoves().empty());
  EXPECT_EQ(InstallRecords(), QStringList());
  EXPECT_FALSE(QFile::exists(RestartRunnerAutostartPath()));
  EXPECT_TRUE(ResumeFolders().isEmpty()) << ResumeFolders().join(' ').toStdString();
  EXPECT_FALSE(QFileInfo::exists(ResumeRoot()));
  EXPECT_TRUE(LoaderFolders(cache).isEmpty());
}

}  // namespace
