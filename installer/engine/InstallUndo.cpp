#include "installer/engine/InstallUndo.h"

#include "installer/engine/cmp_TOndxCompress_Files.h"
#include "platform/registry/RegistryChanges.h"
#include "platform/rtl/ChangeRecorder.h"
#include "platform/rtl/ProcessState.h"
#include "platform/system/UndoJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Exists(const QString& path) {
  struct stat st {};
  return ::lstat(Native(path).constData(), &st) == 0;
}

// A name beside path for its old contents that nobody can foresee.
QString KeptName(const QString& path) {
  return QFileInfo(path).absolutePath() +
         QStringLiteral("/.~qxundo%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// Copies the open file from into to whole and syncs it; false with errno set.
bool CopyInto(int from, int to) {
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return ::fsync(to) == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;
        return false;
      }
      done += w;
    }
    at += n;
  }
}

// A change a test hook stops at: its number, or "~text": the first change
// whose description holds text.
class TTestPoint {
 public:
  TTestPoint() = default;
  explicit TTestPoint(const QString& point) {
    if (point.startsWith(QLatin1Char('~')))
      text_ = point.mid(1);
    else
      number_ = point.toInt();
  }
  bool Hits(int number, const QString& what) {
    if (done_) return false;
    done_ = text_.isEmpty() ? number_ > 0 && number == number_ : what.contains(text_);
    return done_;
  }

 private:
  int number_ = 0;
  QString text_;
  bool done_ = false;
};

// ---------------------------------------------------------------------------
// The journal of the running run.

class TUndoJournal : public TChangeRecorder, public TRegistryChangeRecorder {
 public:
  explicit TUndoJournal(const QString& product) {
    file_.Create();
    ReadTestHooks();
    TUndoRecord header;
    header.kind = TUndoKind::Header;
    header.path = product;
    header.pid = ::getpid();
    header.temporaries << OcTemporaryPrefix();
    file_.Append(header);
  }

  void FoldersToMake(const QString& path) override {
    QStringList missing;
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
         !folder.isEmpty() && !Exists(folder);) {
      missing.prepend(folder);
      const QString parent = QFileInfo(folder).absolutePath();
      if (parent == folder) break;
      folder = parent;
    }
    for (const QString& folder : missing) {
      if (Seen(folder)) continue;
      TUndoRecord r;
      r.kind = TUndoKind::Folder;
      r.path = folder;
      Change(r);
    }
  }

  void FileToWrite(const QString& path) override { Keep(path, false); }
  void FileToRemove(const QString& path) override { Keep(path, true); }

  void ValueToChange(HiveKind hive, const QString& key, const QString& name,
                     const std::optional<HiveValue>& old) override {
    const QString id = QStringLiteral("%1\\%2\\%3").arg(static_cast<int>(hive)).arg(FoldName(key), FoldName(name));
    if (values_.contains(id)) return;
    TUndoRecord r;
    r.kind = TUndoKind::Value;
    r.hive = static_cast<qint32>(hive);
    r.key = key;
    r.name = name;
    r.hadOld = old.has_value();
    if (old) {
      r.type = old->type;
      r.data = old->data;
    }
    Change(r);
    values_.insert(id);
  }

  void KeysToMake(HiveKind hive, const QStringList& keys) override {
    TUndoRecord r;
    r.kind = TUndoKind::KeysMade;
    r.hive = static_cast<qint32>(hive);
    for (const QString& k : keys) r.keys.append({k, {}});
    Change(r);
  }

  void KeysToDelete(HiveKind hive, const QList<TRegistryKeySnapshot>& keys) override {
    TUndoRecord r;
    r.kind = TUndoKind::KeysDeleted;
    r.hive = static_cast<qint32>(hive);
    r.keys = keys;
    Change(r);
  }

  // The commit: its mark synced, then the kept contents and the journal go.
  // Without room for the mark the journal is emptied (a journal without
  // records is a run that changed nothing), or else removed first, so the
  // run stays finished all the same.
  QString Commit() {
    const QList<TUndoRecord> records = file_.Records();
    TUndoRecord mark;
    mark.kind = TUndoKind::Commit;
    try {
      if (failCommit_) throw EChangeRefused(ENOSPC, file_.Path());
      file_.Append(mark);
    } catch (const EChangeRefused&) {
      if ((failCommit_ || !file_.Truncate()) && !file_.Remove()) {
        return QStringLiteral("The record of the installation's changes in %1 could not be closed: %2")
            .arg(file_.Path(), QString::fromLocal8Bit(std::strerror(errno)));
      }
    }
    DropKeptContents(records);
    file_.Remove();
    return QString();
  }

  QStringList FoldersMade() const {
    QStringList folders;
    for (const TUndoRecord& r : file_.Records())
      if (r.kind == TUndoKind::Folder) folders << r.path;
    return folders;
  }

  TUndoReport Undo() {
    TUndoReport report = PlayBackUndoRecords(file_.Records());
    file_.Remove();
    return report;
  }

 private:
  bool Seen(const QString& path) {
    if (paths_.contains(path)) return true;
    paths_.insert(path);
    return false;
  }

  // A file about to be written or removed: a new one is noted, an existing
  // one keeps its contents under a second name beside it.
  void Keep(const QString& given, bool removing) {
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    if (paths_.contains(path)) return;
    struct stat st {};
    if (::lstat(Native(path).constData(), &st) != 0) {
      if (removing) return;
      TUndoRecord r;
      r.kind = TUndoKind::Created;
      r.path = path;
      Change(r);
      paths_.insert(path);
      return;
    }
    if (S_ISDIR(st.st_mode)) return;  // a write over a folder fails by itself
    if (!KeepLinked(path, st) && !(S_ISREG(st.st_mode) && KeepCopied(path, st)))
      throw EChangeRefused(errno, QStringLiteral("Cannot keep the old contents of %1").arg(path));
    paths_.insert(path);
  }

  // The old contents kept as a second link to the file; false (errno set)
  // where the file system has no hard links.
  bool KeepLinked(const QString& path, const struct stat& st) {
    TUndoRecord r;
    r.kind = TUndoKind::Kept;
    r.path = path;
    r.kept = KeptName(path);
    r.keptDevice = st.st_dev;
    r.keptInode = st.st_ino;
    Change(r);
    // linkat never replaces what is at the name.
    if (::linkat(AT_FDCWD, Native(path).constData(), AT_FDCWD, Native(r.kept).constData(), 0) != 0) return false;
    SyncFolderOf(r.kept);
    return true;
  }

  // The old contents copied whole into a file made for them; the copy is
  // journaled before it is made, and kept once it is whole.
  bool KeepCopied(const QString& path, const struct stat& st) {
    TUndoRecord r;
    r.kind = TUndoKind::Scratch;
    r.path = KeptName(path);
    file_.Append(r);
    const int from = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int to = ::open(Native(r.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat copy {};
    bool ok = from >= 0 && to >= 0 && ::fchmod(to, st.st_mode & 07777) == 0 && CopyInto(from, to) &&
              ::fstat(to, &copy) == 0;
    const int err = errno;
    if (from >= 0) ::close(from);
    if (to >= 0) ::close(to);
    if (ok) {
      SyncFolderOf(r.path);
      TUndoRecord kept;
      kept.kind = TUndoKind::Kept;
      kept.path = path;
      kept.kept = r.path;
      kept.keptDevice = copy.st_dev;
      kept.keptInode = copy.st_ino;
      file_.Append(kept);
      return true;
    }
    if (to >= 0) ::unlink(Native(r.path).constData());
    errno = err;
    return false;
  }

  // One change: recorded and synced before the caller makes it.
  void Change(const TUndoRecord& r) {
#ifdef QX_TEST_HOOKS
    ++changes_;
    const QString what = DescribeUndoRecord(r);
    if (fail_.Hits(changes_, what)) throw EChangeRefused(failErrno_, what);
    const bool kill = kill_.Hits(changes_, what);
    if (kill && !killAfterRecord_) ::raise(SIGKILL);
    file_.Append(r);
    if (!changeLog_.isEmpty()) {
      QFile log(changeLog_);
      if (log.open(QIODevice::Append)) log.write(what.toUtf8() + '\n');
    }
    if (kill) ::raise(SIGKILL);
#else
    file_.Append(r);
#endif
  }

  void ReadTestHooks() {
#ifdef QX_TEST_HOOKS
    QString kill = qEnvironmentVariable("QX_TEST_KILL_AT_CHANGE");
    killAfterRecord_ = kill.endsWith(QLatin1Char('+'));
    if (killAfterRecord_) kill.chop(1);
    kill_ = TTestPoint(kill);
    const QString fail = qEnvironmentVariable("QX_TEST_FAIL_AT_CHANGE");
    const qsizetype colon = fail.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
      fail_ = TTestPoint(fail.left(colon));
      failErrno_ = fail.mid(colon + 1) == QStringLiteral("EACCES") ? EACCES : ENOSPC;
    }
    changeLog_ = qEnvironmentVariable("QX_TEST_CHANGE_LOG");
    failCommit_ = qEnvironmentVariableIntValue("QX_TEST_FAIL_COMMIT") == 1;
#endif
  }

  TUndoJournalFile file_;
  QSet<QString> paths_;
  QSet<QString> values_;
  int changes_ = 0;
  TTestPoint kill_;
  bool killAfterRecord_ = false;
  TTestPoint fail_;
  int failErrno_ = ENOSPC;
  QString changeLog_;
  bool failCommit_ = false;
};

struct TUndoState {
  std::unique_ptr<TUndoJournal> journal;
};

// The running run's journal, taken out of place (it records no more).
std::unique_ptr<TUndoJournal> TakeJournal() {
  TUndoState* state = FindProcessObject<TUndoState>();
  if (state == nullptr || !state->journal) return nullptr;
  if (CurrentChangeRecorder() == state->journal.get()) SetChangeRecorder(nullptr);
  if (CurrentRegistryChangeRecorder() == state->journal.get()) SetRegistryChangeRecorder(nullptr);
  return std::move(state->journal);
}

}  // namespace

QString InstallUndoFolder() { return UndoJournalFolder(); }

void BeginInstallUndo(const QString& product) {
  KeepInstallRun();
  auto journal = std::make_unique<TUndoJournal>(product);
  SetChangeRecorder(journal.get());
  SetRegistryChangeRecorder(journal.get());
  ProcessObject<TUndoState>().journal = std::move(journal);
}

bool InstallUndoRecording() {
  const TUndoState* state = FindProcessObject<TUndoState>();
  return state != nullptr && state->journal != nullptr;
}

QStringList InstallRunFoldersMade() {
  const TUndoState* state = FindProcessObject<TUndoState>();
  return state != nullptr && state->journal ? state->journal->FoldersMade() : QStringList();
}

QString KeepInstallRun() noexcept {
  std::unique_ptr<TUndoJournal> journal = TakeJournal();
  if (!journal) return QString();
  try {
    return journal->Commit();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

TUndoReport UndoInstallRun() noexcept {
  std::unique_ptr<TUndoJournal> journal = TakeJournal();
  if (!journal) return {};
  try {
    return journal->Undo();
  } catch (const std::exception& e) {
    TUndoReport report;
    report.failed << QString::fromUtf8(e.what());
    return report;
  }
}

TUndoReport UndoKilledRuns(const QString& product) noexcept {
  if (product.isEmpty()) return {};
  return UndoKilledJournals(product);
}
