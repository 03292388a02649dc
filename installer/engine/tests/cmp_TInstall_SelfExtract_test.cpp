// The self-extracting setup program: written from the loader and two
// archives, run as a program of its own, and refused when its trailer or
// its archive is damaged.

#include "installer/engine/cmp_TInstall_SelfExtract.h"

#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Registry.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Byte i is seed + 7*i, plus one for each full 512 bytes, truncated to char. i=0 gives seed, i=1
// gives seed+7, and i=512 gives seed+3585.
QByteArray Bytes(int size, char seed) {
  QByteArray out(size, '\0');
  for (int i = 0; i < size; ++i)
    out[i] = static_cast<char>(seed + i * 7 + (i >> 9));
  return out;
}

// exitCode stays -1 when the run timed out and is -2 when the process did not exit normally.
// errors holds trimmed stderr.
struct TRun {
  int exitCode = -1;
  QString errors;
  QStringList report;  // what the installation program wrote
};

class SelfExtractTest : public testing::Test {
 protected:
  // setup.exe, setup.1 and files.1 all sit in build_, so the loader finds setup.1 beside itself.
  void SetUp() override {
    src_ = qxtest::TempPath(QStringLiteral("src"));
    build_ = qxtest::TempPath(QStringLiteral("build"));
    QDir().mkpath(src_);
    QDir().mkpath(build_);
    setupExe_ = build_ + QStringLiteral("/setup.exe");
    setup1_ = build_ + QStringLiteral("/setup.1");
    files1_ = build_ + QStringLiteral("/files.1");
    probeOut_ = qxtest::TempPath(QStringLiteral("probe.txt"));
    cache_ = qxtest::TempPath(QStringLiteral("cache/qx"));
  }

  // The paths are queued in FilesToProcess and the target archive set before Add writes them.
  void Archive(const QString& archive, const QStringList& paths) {
    TOndxCompress c(nullptr);
    for (const QString& p : paths)
      c.FilesToProcess()->Add(p);
    c.SetCompressedFile(archive);
    c.Add(false);
  }

  // setup.1 with the installation program and a file beside it, files.1
  // with the payload, the loader with both and the trailer.
  void Build(bool withFiles = true) {
    const QString program = src_ + QStringLiteral("/velmio");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QX_SETUP_PROBE), program));
    qxtest::WriteBytes(src_ + QStringLiteral("/notes.txt"), "notes");
    Archive(setup1_, {program, src_ + QStringLiteral("/notes.txt")});
    if (withFiles) {
      // 300000 bytes of generated data give files.1 a real payload to compress and check after
      // extraction.
      qxtest::WriteBytes(src_ + QStringLiteral("/payload.bin"), Bytes(300000, 3));
      Archive(files1_, {src_ + QStringLiteral("/payload.bin")});
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(QX_LOADER_PROGRAM), setupExe_));
    // loaderSize_ is read before WriteSelfExtractingProgram appends to the file, because setup.1
    // starts right at that offset.
    loaderSize_ = QFileInfo(setupExe_).size();
    WriteSelfExtractingProgram(setupExe_, setup1_, files1_);
  }

  TRun Run(const QStringList& arguments = {}) {
    // The report is removed first, so a run that never starts the program leaves run.report empty.
    QFile::remove(probeOut_);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));  // the loader's errors stay on stderr
    env.insert(QStringLiteral("QX_PROBE_OUT"), probeOut_);
    // The probe exits with this code, so a 3 from the loader shows that the program's exit code
    // was passed through.
    env.insert(QStringLiteral("QX_PROBE_EXIT"), QStringLiteral("3"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(qxtest::TempRoot());
    process.start(setupExe_, arguments);
    TRun run;
    // On timeout the process is killed and the default TRun, with exit code -1, is returned.
    if (!process.waitForFinished(qxtest::WaitMs(qxtest::PeerWaitBoundMs))) {
      process.kill();
      process.waitForFinished();
      return run;
    }
    // An abnormal exit gives -2, so it cannot be mistaken for the probe's 3 or the loader's 1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    const QByteArray report = qxtest::ReadBytes(probeOut_);
    for (const QByteArray& line : report.split('\n'))
      if (!line.isEmpty())
        run.report << QString::fromLocal8Bit(line);
    return run;
  }

  // Lists the setup-* extraction folders in the cache, hidden ones included. An empty list means a
  // run cleaned up.
  QStringList ExtractFolders() const {
    return QDir(cache_).entryList({QStringLiteral("setup-*")}, QDir::Dirs | QDir::Hidden);
  }

  QString src_, build_, setupExe_, setup1_, files1_, probeOut_, cache_;
  qint64 loaderSize_ = 0;
};

TEST_F(SelfExtractTest, TrailerNamesBothArchivesAndTheMainArchiveReadsAtItsOffset) {
  Build();
  const QByteArray exe = qxtest::ReadBytes(setupExe_);
  const qint64 setupSize = QFileInfo(setup1_).size();
  const qint64 filesSize = QFileInfo(files1_).size();
  // The file is loader, setup.1, files.1 and a 56-byte trailer, in that order. The trailer holds
  // 16 bytes of magic, four 4-byte offsets at 16, 20, 24 and 28, then 24 zero bytes.
  ASSERT_EQ(exe.size(), loaderSize_ + setupSize + filesSize + 56);
  const QByteArray trailer = exe.right(56);
  EXPECT_EQ(trailer.left(16), QByteArray("\x0eSELFEXTRACTING\0", 16));
  EXPECT_EQ(trailer.right(24), QByteArray(24, '\0'));
  const TSelfExtractInfo info = ReadSelfExtractInfo(setupExe_);
  EXPECT_EQ(info.Setup1Start, loaderSize_);
  // End offsets are inclusive: Setup1End is the last byte of setup.1, one before Files1Start.
  EXPECT_EQ(info.Setup1End, loaderSize_ + setupSize - 1);
  EXPECT_EQ(info.Files1Start, loaderSize_ + setupSize);
  EXPECT_EQ(info.Files1End, loaderSize_ + setupSize + filesSize - 1);
  EXPECT_EQ(exe.mid(info.Setup1Start, setupSize), qxtest::ReadBytes(setup1_));

  TOndxCompress c(nullptr);
  c.SetCompressedFile(setupExe_);
  // SetOffset lets TOndxCompress read files.1 in place inside setup.exe, without copying it out.
  c.SetOffset(info.Files1Start);
  ASSERT_EQ(c.FileCount(), 1);
  EXPECT_EQ(c.IndexOf(src_ + QStringLiteral("/payload.bin")), 0);
  c.SetExtractDirectory(qxtest::TempPath(QStringLiteral("out")));
  c.FilesToProcess()->Add(src_ + QStringLiteral("/payload.bin"));
  c.Extract();
  EXPECT_EQ(qxtest::ReadBytes(qxtest::TempPath(QStringLiteral("out/payload.bin"))),
            Bytes(300000, 3));
}

TEST_F(SelfExtractTest, WithoutFilesTheirFieldsStayZero) {
  Build(false);
  const TSelfExtractInfo info = ReadSelfExtractInfo(setupExe_);
  EXPECT_EQ(info.Setup1Start, loaderSize_);
  // Without files.1 both of its fields stay 0.
  EXPECT_EQ(info.Files1Start, 0);
  EXPECT_EQ(info.Files1End, 0);
}

// The loader starts the installation program from a folder of its own with
// the switches, hands on its exit code, and nothing is left afterwards.
TEST_F(SelfExtractTest, StartsTheInstallationProgramAndLeavesNothing) {
  Build();
  const struct {
    QStringList arguments;
    QStringList expected;
  } cases[] = {
      {{}, {}},
      {{QStringLiteral("*todisk")}, {QStringLiteral("arg=-f")}},
      {{QStringLiteral("-d")}, {QStringLiteral("arg=-d")}},
  };
  for (const auto& c : cases) {
    const TRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 3) << run.errors.toStdString();
    ASSERT_GE(run.report.size(), 5) << run.errors.toStdString();
    const QString self = run.report.at(1).mid(5);
    EXPECT_EQ(QFileInfo(self).fileName(), QStringLiteral("velmio"));
    EXPECT_EQ(QFileInfo(self).dir().dirName().left(6), QStringLiteral("setup-"));
    // The folder of the loader's folders goes with the last of them.
    EXPECT_EQ(QFileInfo(QFileInfo(self).absolutePath()).absolutePath(),
              QFileInfo(QFileInfo(cache_).absolutePath()).canonicalFilePath() + QStringLiteral("/qx"));
    // The cache folder itself is gone once the run ends.
    EXPECT_FALSE(QFileInfo::exists(cache_));
    EXPECT_EQ(run.report.at(2), QStringLiteral("cwd=") + QFileInfo(build_).canonicalFilePath());
    EXPECT_EQ(run.report.at(3), QStringLiteral("presetup=yes"));
    // The loader puts -e with its own file name and -s with its canonical folder before the user's
    // switches, and -c after them.
    QStringList expected{QStringLiteral("arg=-esetup.exe"),
                         QStringLiteral("arg=-s") + QFileInfo(build_).canonicalFilePath()};
    expected << c.expected << QStringLiteral("arg=-c") << QStringLiteral("removed=yes");
    EXPECT_EQ(run.report.mid(4), expected);
    EXPECT_TRUE(ExtractFolders().isEmpty()) << ExtractFolders().join(' ').toStdString();
  }
}

// The loader alone (the first of a set of disks) takes the setup archive
// from setup.1 beside it and starts the program without -e: it installs
// from the files.1 there.
TEST_F(SelfExtractTest, ALoaderWithoutTrailerStartsTheProgramFromTheSetup1BesideIt) {
  Build();
  const TSelfExtractInfo info = ReadSelfExtractInfo(setupExe_);
  // Keeping only the bytes before Setup1Start leaves the bare loader, with no archives or trailer.
  const QByteArray loader = qxtest::ReadBytes(setupExe_).left(info.Setup1Start);
  QFile::remove(setupExe_);
  qxtest::WriteBytes(setupExe_, loader);
  QFile::setPermissions(setupExe_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const TRun run = Run({QStringLiteral("-d")});
  EXPECT_EQ(run.exitCode, 3) << run.errors.toStdString();
  ASSERT_GE(run.report.size(), 5) << run.errors.toStdString();
  EXPECT_EQ(run.report.at(3), QStringLiteral("presetup=yes"));
  // Without a trailer no -e is passed, and -s still names the loader's folder.
  EXPECT_EQ(run.report.mid(4), (QStringList{QStringLiteral("arg=-s") + QFileInfo(build_).canonicalFilePath(),
                                            QStringLiteral("arg=-d"), QStringLiteral("arg=-c"),
                                            QStringLiteral("removed=yes")}));
  EXPECT_TRUE(ExtractFolders().isEmpty());
  // Without setup.1 beside it, it says what it could not read.
  QFile::remove(setup1_);
  const TRun alone = Run();
  // Exit code 1 with an empty report shows the program was never started.
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_TRUE(alone.report.isEmpty());
  EXPECT_TRUE(alone.errors.startsWith(QStringLiteral("The setup file ") + QFileInfo(setup1_).absoluteFilePath() +
                                      QStringLiteral(" was not found, so setup.1 could not be unpacked.")))
      << alone.errors.toStdString();
}

// A damaged program ends with its error, exit code 1 and nothing extracted
// (no setup.1 lies beside it to fall back on).
TEST_F(SelfExtractTest, DamagedProgramsEndWithTheirErrorAndLeaveNothing) {
  Build();
  QFile::remove(setup1_);
  const QByteArray good = qxtest::ReadBytes(setupExe_);
  const TSelfExtractInfo info = ReadSelfExtractInfo(setupExe_);
  const qint64 trailerAt = good.size() - 56;
  // Writes value little-endian at that offset within the trailer of a copy of the good file.
  const auto withInt = [&](int offset, std::int32_t value) {
    QByteArray bytes = good;
    for (int i = 0; i < 4; ++i)
      bytes[trailerAt + offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const QString noInfo = QStringLiteral("Could not read the extraction info from the archive file ");
  const QString corrupt = QStringLiteral("Could not read the file headers for the compressed file");
  QByteArray badMagic = good;
  // Byte 3 of the trailer lies inside the magic.
  badMagic[trailerAt + 3] = 'x';
  QByteArray badData = good;
  // Flips bits in one byte inside setup.1 and leaves the trailer valid, so the failure comes from
  // unpacking rather than from reading the offsets.
  badData[info.Setup1Start + 5 + 164 + 40] ^= 0x55;
  // setup.1 cut short inside its last member, with a trailer that fits.
  QByteArray cutArchive = good.left(info.Setup1End + 1 - 3000);
  const qint64 cutEnd = cutArchive.size() - 1;
  // A new trailer points at the shortened setup.1, ending 3000 bytes earlier at Setup1End - 3000.
  // The offsets then check out, and the archive's own headers fail. Only 15 bytes are copied in,
  // so the 16th magic byte stays zero.
  QByteArray cutTrailer(56, '\0');
  cutTrailer.replace(0, 15, "\x0eSELFEXTRACTING");
  for (int i = 0; i < 4; ++i) {
    cutTrailer[16 + i] = static_cast<char>(info.Setup1Start >> (8 * i));
    cutTrailer[20 + i] = static_cast<char>(cutEnd >> (8 * i));
  }
  const struct {
    const char* what;
    QByteArray bytes;
    QString error;
  } cases[] = {
      {"magic", badMagic, noInfo},
      {"setup.1 after its end", withInt(16, info.Setup1End + 1), noInfo},
      {"setup.1 at 0", withInt(16, 0), noInfo},
      {"files.1 inside setup.1", withInt(24, info.Setup1End), noInfo},
      {"files.1 beyond the file", withInt(28, static_cast<std::int32_t>(good.size())), noInfo},
      {"file cut short", good.left(good.size() - 1000), noInfo},
      {"archive cut short", cutArchive + cutTrailer, corrupt},
      {"member data damaged", badData, QString()},
  };
  for (const auto& c : cases) {
    QFile::remove(setupExe_);
    qxtest::WriteBytes(setupExe_, c.bytes);
    QFile::setPermissions(setupExe_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const TRun run = Run();
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_TRUE(run.report.isEmpty()) << c.what;
    EXPECT_FALSE(run.errors.isEmpty()) << c.what;
    if (!c.error.isEmpty()) {
      // The loader tells a damaged end as a damaged setup, and what to do.
      const QString said = c.error == noInfo ? QStringLiteral("The setup file ") + setupExe_ +
                                                   QStringLiteral(" is damaged or incomplete: setup.1 cannot be "
                                                                  "unpacked from it. Get a new copy")
                                             : c.error;
      EXPECT_TRUE(run.errors.startsWith(said)) << c.what << ": " << run.errors.toStdString();
    }
    EXPECT_TRUE(ExtractFolders().isEmpty()) << c.what;
    // For trailer cases ReadSelfExtractInfo must also raise IEInstall with the full offset
    // message.
    if (c.error == noInfo) {
      try {
        ReadSelfExtractInfo(setupExe_);
        ADD_FAILURE() << c.what;
      } catch (const IEInstall& e) {
        EXPECT_EQ(e.Message(), noInfo + setupExe_ +
                                   QStringLiteral(" when trying to find the correct offset into "
                                                  "the self extracting file"));
      }
    }
  }
}

// Only a folder the loader made, named by its marker, is removed.
TEST_F(SelfExtractTest, OnlyTheLoadersFolderIsRemoved) {
  const QString made = cache_ + QStringLiteral("/setup-abc123");
  qxtest::WriteBytes(made + QStringLiteral("/velmio"), "x");
  // A folder is removed only when it is a setup-* under the cache and its marker names that same
  // folder. installed lies outside the cache, foreign's marker names another folder, and unmarked
  // has no marker.
  qxtest::WriteBytes(made + QStringLiteral("/.qx-loader"), QFile::encodeName(made) + "\n");
  const QString installed = qxtest::TempPath(QStringLiteral("opt/app"));
  qxtest::WriteBytes(installed + QStringLiteral("/velmio"), "x");
  qxtest::WriteBytes(installed + QStringLiteral("/.qx-loader"),
                     QFile::encodeName(installed) + "\n");
  const QString foreign = cache_ + QStringLiteral("/setup-other");
  qxtest::WriteBytes(foreign + QStringLiteral("/velmio"), "x");
  qxtest::WriteBytes(foreign + QStringLiteral("/.qx-loader"), QFile::encodeName(made) + "\n");
  const QString unmarked = cache_ + QStringLiteral("/setup-plain");
  qxtest::WriteBytes(unmarked + QStringLiteral("/velmio"), "x");

  for (const QString& kept : {installed, foreign, unmarked}) {
    EXPECT_FALSE(RemoveLoaderFolder(kept + QStringLiteral("/velmio"))) << kept.toStdString();
    EXPECT_TRUE(QFile::exists(kept + QStringLiteral("/velmio")));
  }
  EXPECT_TRUE(RemoveLoaderFolder(made + QStringLiteral("/velmio")));
  EXPECT_FALSE(QFileInfo::exists(made));
}

// A setup kept for a next login goes once it waits for nothing: no RunOnce
// command names it and no run holds its marker's lock.
TEST_F(SelfExtractTest, ResumeFoldersThatWaitForNothingAreSwept) {
  // Creates a setup-* folder under ResumeRoot whose marker names its canonical path, or names when
  // that is given, and returns the canonical path.
  const auto marked = [](const QString& name, const QString& names) {
    const QString folder = ResumeRoot() + QStringLiteral("/setup-") + name;
    qxtest::WriteBytes(folder + QStringLiteral("/velmio"), "x");
    const QString real = QFileInfo(folder).canonicalFilePath();
    qxtest::WriteBytes(folder + QStringLiteral("/.qx-loader"),
                       QFile::encodeName(names.isEmpty() ? real : names) + "\n");
    return real;
  };
  const QString orphan = marked(QStringLiteral("orphan"), {});
  const QString waiting = marked(QStringLiteral("wait"), {});
  const QString busy = marked(QStringLiteral("busy"), {});
  const QString own = marked(QStringLiteral("own"), {});
  // foreign's marker names orphan, so it does not claim its own folder.
  const QString foreign = marked(QStringLiteral("other"), orphan);
  // A RunOnce value that starts waiting's program keeps that folder.
  WriteRegString(hkLocalMachine, QString::fromLatin1(kRunOnceKey), QStringLiteral("OndrixUnfinished"),
                 u'"' + waiting + QStringLiteral("/velmio\" -r -s/x"));
  // An exclusive flock on busy's marker stands for a run still holding it. LOCK_NB makes the test
  // fail at once instead of waiting.
  const int lock = ::open(QFile::encodeName(busy + QStringLiteral("/.qx-loader")).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

  // own is the caller's folder and is kept, so only orphan waits for nothing and goes.
  SweepResumeFolders(own + QStringLiteral("/velmio"));
  EXPECT_FALSE(QFileInfo::exists(orphan));
  for (const QString& kept : {waiting, busy, own, foreign})
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/velmio"))) << kept.toStdString();

  ::close(lock);
  // With the lock released and the other folders removed, a sweep with no caller takes busy, then
  // ResumeRoot once it is empty.
  for (const QString& gone : {waiting, own, foreign}) QDir(gone).removeRecursively();
  SweepResumeFolders(QString());
  EXPECT_FALSE(QFileInfo::exists(busy));
  EXPECT_FALSE(QFileInfo::exists(ResumeRoot()));
}

TEST_F(SelfExtractTest, MissingPartsFailTheWriteAndKeepTheLoader) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(QX_LOADER_PROGRAM), setupExe_));
  const QByteArray loader = qxtest::ReadBytes(setupExe_);
  try {
    // No setup.1 was built, so the write raises, and setup.exe must still hold exactly the loader
    // bytes.
    WriteSelfExtractingProgram(setupExe_, setup1_, files1_);
    ADD_FAILURE() << "written without setup.1";
  } catch (const IEInstall& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot create the self-extracting exe because ") +
                               setup1_ + QStringLiteral(" could not be loaded onto ") + setupExe_);
  }
  EXPECT_EQ(qxtest::ReadBytes(setupExe_), loader);
}

}  // namespace
