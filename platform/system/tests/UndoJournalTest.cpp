// The undo journal itself: its playback when a step cannot be taken back,
// a playback killed half-way, a record cut short by a full disk, and the
// login runner's part (killed runs taken back, the work of runs that have
// not committed left waiting).
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryApi.h"
#include "platform/rtl/ChangeRecorder.h"
#include "platform/system/RestartService.h"
#include "platform/system/UndoJournal.h"
#include "platform/system/UndoPlayback.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using qxtest::ReadBytes;
using qxtest::TempPath;
using qxtest::WriteBytes;

const QString kProduct = QStringLiteral("Kokeilu");
const QString kKey = QStringLiteral("Software\\QXKokeilu");

// A run that records by hand what it changes, each record before its
// change, as the installer's recorder does.
class TRun {
 public:
  TRun() {
    journal_.Create();
    TUndoRecord header;
    header.path = kProduct;
    header.pid = ::getpid();
    journal_.Append(header);
  }
  void NewFile(const QString& path, const QByteArray& bytes) {
    Record(TUndoKind::Created, path);
    WriteBytes(path, bytes);
  }
  void NewFolder(const QString& path) {
    Record(TUndoKind::Folder, path);
    QDir().mkpath(path);
  }
  // Replaced whole, its old contents kept as a second link.
  void Replace(const QString& path, const QByteArray& bytes) {
    TUndoRecord r;
    r.kind = TUndoKind::Kept;
    r.path = path;
    r.kept = path + QStringLiteral(".kept");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    r.keptDevice = st.st_dev;
    r.keptInode = st.st_ino;
    journal_.Append(r);
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(r.kept).constData()), 0);
    const QString temp = path + QStringLiteral(".new");
    WriteBytes(temp, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()), 0);
  }
  void NewValue(const QString& name, const QString& data) {
    TUndoRecord r;
    r.kind = TUndoKind::Value;
    r.hive = static_cast<qint32>(HiveKind::CurrentUser);
    r.key = kKey;
    r.name = name;
    journal_.Append(r);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QLatin1Char('\\') + kKey, true));
    registry.WriteString(name, data);
  }
  // The run is killed: its lock goes, its journal stays.
  void Kill() { journal_.Close(); }
  TUndoJournalFile& Journal() { return journal_; }

 private:
  void Record(TUndoKind kind, const QString& path) {
    TUndoRecord r;
    r.kind = kind;
    r.path = path;
    journal_.Append(r);
  }
  TUndoJournalFile journal_;
};

bool ValueExists(const QString& name) {
  TRegistry registry;
  return registry.OpenKeyReadOnly(QLatin1Char('\\') + kKey) && registry.ValueExists(name);
}

// A run's changes: two new files in a new folder, a file replaced, a value.
struct TChanged {
  QString folder = TempPath(QStringLiteral("home/Kokeilu"));
  QString a = folder + QStringLiteral("/a.bin");
  QString b = folder + QStringLiteral("/b.bin");
  QString old = TempPath(QStringLiteral("home/old.txt"));
  void Make(TRun& run) {
    QDir().mkpath(TempPath(QStringLiteral("home")));
    WriteBytes(old, "the old contents");
    run.NewFolder(folder);
    run.NewFile(a, "a");
    run.NewFile(b, "b");
    run.Replace(old, "the new contents");
    run.NewValue(QStringLiteral("Asetus"), QStringLiteral("uusi"));
  }
  void ExpectAsBefore() const {
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ReadBytes(old), QByteArray("the old contents"));
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral(".kept")));
    EXPECT_FALSE(ValueExists(QStringLiteral("Asetus")));
  }
};

TEST(UndoJournal, AStepThatCannotBeTakenBackIsReportedAndTheRestStillGoBack) {
  TChanged changed;
  {
    TRun run;
    changed.Make(run);
    run.Kill();
  }
  // Another program put a folder with its own file where the run made b.
  ASSERT_TRUE(QFile::remove(changed.b));
  QDir().mkpath(changed.b);
  WriteBytes(changed.b + QStringLiteral("/theirs"), "theirs");

  const TUndoReport report = UndoKilledJournals(kProduct);
  ASSERT_EQ(report.failed.size(), 1) << report.failed.join(u'\n').toStdString();
  EXPECT_TRUE(report.failed[0].startsWith(changed.b + QStringLiteral(": "))) << report.failed[0].toStdString();
  EXPECT_TRUE(report.failed[0].contains(QStringLiteral("directory"), Qt::CaseInsensitive));
  EXPECT_FALSE(report.Whole());
  EXPECT_TRUE(report.earlierRun);
  EXPECT_EQ(report.products, QStringList{kProduct});
  // The rest went back: a, the old contents, the value; the folder stays
  // for what is in it.
  EXPECT_FALSE(QFileInfo::exists(changed.a));
  EXPECT_EQ(ReadBytes(changed.old), QByteArray("the old contents"));
  EXPECT_FALSE(ValueExists(QStringLiteral("Asetus")));
  EXPECT_EQ(ReadBytes(changed.b + QStringLiteral("/theirs")), QByteArray("theirs"));
  // Every step taken back or reported: the journal is done.
  EXPECT_TRUE(UndoJournalPaths().isEmpty());
}

TEST(UndoJournal, APlaybackKilledHalfWayLeavesItsJournalAndTheNextFinishesIt) {
  TChanged changed;
  QString journal;
  {
    TRun run;
    changed.Make(run);
    journal = run.Journal().Path();
    run.Kill();
  }
  // The login runner takes the killed run back, and is killed before its
  // fourth step (newest first: the value, the old contents and b are back).
  QProcess runner;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QX_TEST_KILL_AT_UNDO"), QStringLiteral("4"));
  runner.setProcessEnvironment(env);
  runner.start(QStringLiteral(QX_RUNONCE_HOOKS), {});
  ASSERT_TRUE(runner.waitForFinished(qxtest::WaitMs(qxtest::PeerWaitBoundMs)));
  ASSERT_EQ(runner.exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(QFileInfo::exists(journal));
  EXPECT_FALSE(ValueExists(QStringLiteral("Asetus")));
  EXPECT_EQ(ReadBytes(changed.old), QByteArray("the old contents"));
  EXPECT_FALSE(QFileInfo::exists(changed.b));
  EXPECT_TRUE(QFileInfo::exists(changed.a));

  const TUndoReport report = UndoKilledJournals(kProduct);
  EXPECT_TRUE(report.Whole()) << report.failed.join(u'\n').toStdString();
  changed.ExpectAsBefore();
  EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST(UndoJournal, ARecordCutShortByAFullDiskLeavesTheEarlierRecordsReadable) {
  TChanged changed;
  qputenv("QX_TEST_JOURNAL_ROOM", "2000");
  TRun run;
  qunsetenv("QX_TEST_JOURNAL_ROOM");
  changed.Make(run);
  const qint64 whole = QFileInfo(run.Journal().Path()).size();
  // A record larger than the room left: part of it is written, then the
  // disk is full.
  TUndoRecord big;
  big.kind = TUndoKind::Created;
  big.path = TempPath(QStringLiteral("home/")) + QString(2000, u'x');
  EXPECT_THROW(run.Journal().Append(big), EChangeRefused);
  EXPECT_EQ(QFileInfo(run.Journal().Path()).size(), whole);
  EXPECT_EQ(run.Journal().Records().size(), 6);
  // A frame torn by a crash in the middle of its write reads no further.
  QFile file(run.Journal().Path());
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(EncodeUndoRecord(big).left(40));
  file.close();
  const QList<TUndoRecord> records = run.Journal().Records();
  ASSERT_EQ(records.size(), 6);
  EXPECT_EQ(records.last().kind, TUndoKind::Value);
  run.Kill();

  EXPECT_TRUE(UndoKilledJournals(kProduct).Whole());
  changed.ExpectAsBefore();
}

// The login runner: a killed run is taken back, its pending move with it;
// a live run's move waits for its end.
TEST(UndoJournal, TheRunnerTakesBackAKilledRunAndLeavesALiveRunsWorkWaiting) {
  const QString inUse = TempPath(QStringLiteral("home/program"));
  const QString waiting = TempPath(QStringLiteral("home/program.new"));
  QDir().mkpath(TempPath(QStringLiteral("home")));
  WriteBytes(inUse, "the old program");
  const auto registerMove = [&](TRun& run) {
    run.NewFile(waiting, "the new program");
    TUndoRecord r;
    r.kind = TUndoKind::Value;
    r.hive = static_cast<qint32>(HiveKind::LocalMachine);
    r.key = QString::fromLatin1(kPendingMovesKey).mid(1);
    const size_t before = PendingMoves().size();
    // The id is made by the registration: recorded under the one it got.
    ASSERT_TRUE(MoveFileEx(waiting, inUse, MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
    ASSERT_EQ(PendingMoves().size(), before + 1);
    r.name = PendingMoves().back().id;
    run.Journal().Append(r);
  };
  const QString marker = TempPath(QStringLiteral("home/ran"));
  const auto registerCommand = [&](TRun& run) {
    TUndoRecord r;
    r.kind = TUndoKind::Value;
    r.hive = static_cast<qint32>(HiveKind::LocalMachine);
    r.key = QString::fromLatin1(kRunOnceKeyPath).mid(1);
    r.name = QStringLiteral("Kokeilu");
    run.Journal().Append(r);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey(QString::fromLatin1(kRunOnceKeyPath), true));
    registry.WriteString(r.name, QStringLiteral("\"%1\" \"%2\"").arg(QStringLiteral(QX_MARKER_PROGRAM), marker));
  };
  {
    TRun live;
    registerMove(live);
    registerCommand(live);
    const TRestartReport report = RunRestartWork();
    ASSERT_EQ(report.steps.size(), 2u);
    EXPECT_TRUE(report.steps[0].waiting) << report.steps[0].error.toStdString();
    EXPECT_TRUE(report.steps[1].waiting) << report.steps[1].error.toStdString();
    EXPECT_TRUE(report.AllDone());
    EXPECT_EQ(ReadBytes(inUse), QByteArray("the old program"));
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(PendingMoves().size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(RestartRunnerAutostartPath()));
    live.Kill();
  }
  const TRestartReport report = RunRestartWork();
  EXPECT_TRUE(report.steps.empty());
  EXPECT_EQ(report.takenBack.products, QStringList{kProduct});
  EXPECT_EQ(report.takenBack.files, 1);
  EXPECT_EQ(report.takenBack.registryValues, 2);
  EXPECT_FALSE(QFileInfo::exists(marker));
  EXPECT_EQ(ReadBytes(inUse), QByteArray("the old program"));
  EXPECT_FALSE(QFileInfo::exists(waiting));
  EXPECT_TRUE(PendingMoves().empty());
  EXPECT_FALSE(QFileInfo::exists(RestartRunnerAutostartPath()));
  EXPECT_TRUE(UndoJournalPaths().isEmpty());
}

// A journal of the build before: its header without the run's temporaries,
// its kept records without the kept file's identity. Still played back.
TEST(UndoJournal, AJournalOfTheEarlierLayoutIsStillRead) {
  const auto frame = [](const std::function<void(QDataStream&)>& fields) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    fields(out);
    QByteArray bytes(8, '\0');
    const auto crc = static_cast<quint32>(::crc32(0, reinterpret_cast<const Bytef*>(payload.constData()),
                                                  static_cast<uInt>(payload.size())));
    for (int i = 0; i < 4; ++i) {
      bytes[i] = static_cast<char>((payload.size() >> (8 * i)) & 0xff);
      bytes[4 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    }
    return bytes + payload;
  };
  const QList<TUndoRecord> records = DecodeUndoRecords(
      frame([](QDataStream& out) { out << quint8(1) << kProduct << qint64(42); }) +
      frame([](QDataStream& out) { out << quint8(4) << QStringLiteral("/a") << QStringLiteral("/.~qxundo42-1"); }));
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].path, kProduct);
  EXPECT_EQ(records[1].kept, QStringLiteral("/.~qxundo42-1"));
  EXPECT_EQ(records[1].keptInode, 0u);
}

}  // namespace
