/*
 * Plays a journal back to undo a run's changes, newest record first. Files and folders are
 * removed, kept old contents are renamed back, registry values and keys are restored or removed,
 * and each result is counted in a TUndoReport or added to its failure list. TPlayback does this
 * work with the file and registry recorders switched off by TRecordersOff, so the undo itself is
 * not journaled, and at the end it removes the run's leftover temporaries in the folders it
 * touched. UndoKilledJournals walks the journal folder, opens each journal no live run holds and
 * checks which product it belongs to. TakeBack then either plays the journal back or, when it ends
 * with a Commit, only drops the kept copies, and then removes the journal.
 */
#include "platform/system/UndoPlayback.h"

#include "platform/system/ProductLock.h"

#include "platform/registry/RegistryApi.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ChangeRecorder.h"
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// lstat is used, so a symbolic link counts as existing even when its target does not.
bool Exists(const QString& path) {
  struct stat st {};
  return ::lstat(Native(path).constData(), &st) == 0;
}

// Compares device and inode from lstat: true when both names are links to one file, and false if
// either one is missing.
bool SameFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  return ::lstat(Native(a).constData(), &sa) == 0 && ::lstat(Native(b).constData(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The kept file is the one the run kept (not another file at its name).
bool KeptIsOurs(const TUndoRecord& r) {
  struct stat st {};
  if (::lstat(Native(r.kept).constData(), &st) != 0) return false;
  // A keptInode of 0 comes from a record written without identity fields, and it accepts whatever
  // file is at the kept name.
  return r.keptInode == 0 || (st.st_dev == r.keptDevice && st.st_ino == r.keptInode);
}

// A hive number outside the four known kinds gives a null HKEY.
HKEY RootOf(qint32 hive) {
  switch (static_cast<HiveKind>(hive)) {
    case HiveKind::CurrentUser: return HKEY_CURRENT_USER;
    case HiveKind::LocalMachine: return HKEY_LOCAL_MACHINE;
    case HiveKind::Users: return HKEY_USERS;
    case HiveKind::CurrentConfig: return HKEY_CURRENT_CONFIG;
  }
  return HKEY{};
}

// Nothing is recorded while a journal plays back.
class TRecordersOff {
 public:
  // Both recorders are swapped for null and the previous ones kept; the destructor puts them back
  // even when playback throws.
  TRecordersOff() : files_(SetChangeRecorder(nullptr)), registry_(SetRegistryChangeRecorder(nullptr)) {}
  ~TRecordersOff() {
    SetChangeRecorder(files_);
    SetRegistryChangeRecorder(registry_);
  }
  TRecordersOff(const TRecordersOff&) = delete;
  TRecordersOff& operator=(const TRecordersOff&) = delete;

 private:
  TChangeRecorder* files_;
  TRegistryChangeRecorder* registry_;
};

// Removes the files of folder whose names start with one of prefixes and
// that no process holds a lock on (their writer is gone).
void RemoveDeadTemporaries(const QString& folder, const QStringList& prefixes) {
  // An empty prefix list returns before the folder is read.
  if (prefixes.isEmpty()) return;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    bool named = false;
    for (const QString& prefix : prefixes) named = named || name.startsWith(prefix);
    if (!named) continue;
    const QString path = dir.filePath(name);
    // O_NOFOLLOW makes the open fail on a symbolic link, so links are skipped, and O_NONBLOCK
    // keeps the open from waiting on a special file.
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A lock that cannot be taken means a live writer, so the file stays. A file whose lock is
    // taken is unlinked while this process holds the lock, then closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(Native(path).constData());
    ::close(fd);
  }
}

class TPlayback {
 public:
  explicit TPlayback(TUndoReport& report) : report_(report) {}

  void Undo(const QList<TUndoRecord>& records) {
    // Temporary name prefixes come only from a leading Header; without one, no temporaries are
    // removed.
    if (!records.isEmpty() && records.first().kind == TUndoKind::Header)
      temporaries_ = records.first().temporaries;
    int step = 0;
    // Records are undone newest first, so a folder's files are removed before the folder itself.
    // For example, with Folder then Created, the file is unlinked before rmdir is tried.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
      KillForTest(++step);
      // An exception from one record is reported and the loop goes on with the older ones.
      try {
        Undo(records[i]);
      } catch (const std::exception& e) {
        report_.failed << DescribeUndoRecord(records[i]) + QStringLiteral(": ") + QString::fromUtf8(e.what());
      }
    }
    // The sweep runs after all records, over every folder that a Created or Kept record touched.
    for (const QString& folder : touched_) RemoveDeadTemporaries(folder, temporaries_);
  }

 private:
  static void KillForTest(int step) {
#ifdef QX_TEST_HOOKS
    // Test builds raise SIGKILL just before the Nth undo step, counting from 1, to cut playback
    // off part way.
    static const int at = qEnvironmentVariableIntValue("QX_TEST_KILL_AT_UNDO");
    if (at > 0 && step == at) ::raise(SIGKILL);
#else
    (void)step;
#endif
  }

  void Undo(const TUndoRecord& r) {
    switch (r.kind) {
      case TUndoKind::Folder: UndoFolder(r.path); break;
      case TUndoKind::Created: UndoCreated(r.path); break;
      case TUndoKind::Scratch: UndoScratch(r.path); break;
      case TUndoKind::Kept: UndoKept(r); break;
      case TUndoKind::Value: UndoValue(r); break;
      case TUndoKind::KeysMade: UndoKeysMade(r); break;
      case TUndoKind::KeysDeleted: UndoKeysDeleted(r); break;
      case TUndoKind::Header:
      case TUndoKind::Commit: break;
    }
  }

  // Remembers the file's folder once for the final sweep, and also passes the path to
  // RemoveStaleTemporaries.
  void Touch(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!touched_.contains(folder)) touched_.append(folder);
    RemoveStaleTemporaries(path);
  }

  void UndoFolder(const QString& path) {
    // The folder goes when the run's files were all it held.
    RemoveDeadTemporaries(path, temporaries_);
    // A folder that is already gone is neither counted nor reported.
    if (!DirectoryExists(path)) return;
    if (::rmdir(Native(path).constData()) == 0) {
      ++report_.folders;
    } else if (errno != ENOTEMPTY && errno != EEXIST) {
      Failed(path, errno);
    }
  }

  void UndoCreated(const QString& path) {
    Touch(path);
    // Nothing at the name means the file was never made or has already been removed.
    if (!Exists(path)) return;
    if (::unlink(Native(path).constData()) == 0) {
      ++report_.files;
    } else {
      Failed(path, errno);
    }
  }

  // A copy of old contents that was being made: it goes.
  void UndoScratch(const QString& path) {
    // ENOENT is not a failure, because the copy may never have been made.
    if (::unlink(Native(path).constData()) != 0 && errno != ENOENT) Failed(path, errno);
  }

  void UndoKept(const TUndoRecord& r) {
    Touch(r.path);
    if (!KeptIsOurs(r)) return;  // the change was never made, or is taken back
    // When both names are the same file, the original is already in place, so only the extra kept
    // name is unlinked.
    if (SameFile(r.path, r.kept)) {
      ::unlink(Native(r.kept).constData());
      return;
    }
    // rename puts the old contents back over whatever the run left at the path in one step; the
    // folder sync makes that durable.
    if (::rename(Native(r.kept).constData(), Native(r.path).constData()) == 0) {
      SyncFolderOf(r.path);
      ++report_.files;
    } else {
      const int code = errno;
      // The failure line names where the old contents are, since they stay at the kept name.
      report_.failed << r.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)) +
                            QStringLiteral(" (its old contents stay in %1)").arg(r.kept);
    }
  }

  void UndoValue(const TUndoRecord& r) {
    HKEY key{};
    // hadOld means the value existed before, so its old type and data are written back, creating
    // the key if it is gone; otherwise the run added the value and it is deleted.
    if (r.hadOld) {
      LONG rc = RegCreateKeyEx(RootOf(r.hive), r.key, KEY_ALL_ACCESS, &key, nullptr);
      if (rc == ERROR_SUCCESS) {
        rc = RegSetValueEx(key, r.name, r.type, r.data);
        RegCloseKey(key);
      }
      Counted(rc, r.hive, r.key, r.name);
      return;
    }
    // A key that cannot be opened has no value to delete, and nothing is reported.
    if (RegOpenKeyEx(RootOf(r.hive), r.key, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    const LONG rc = RegDeleteValue(key, r.name);
    RegCloseKey(key);
    // A value that is already gone is neither counted nor reported as a failure.
    if (rc != ERROR_FILE_NOT_FOUND) Counted(rc, r.hive, r.key, r.name);
  }

  // exists tells the caller whether false means the key is missing or not empty; a key whose info
  // query fails counts as not empty.
  static bool KeyEmpty(HKEY root, const QString& path, bool& exists) {
    HKEY key{};
    exists = RegOpenKeyEx(root, path, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS;
    if (!exists) return false;
    DWORD subKeys = 0;
    DWORD values = 0;
    const bool empty = RegQueryInfoKey(key, &subKeys, nullptr, &values, nullptr, nullptr) == ERROR_SUCCESS &&
                       subKeys == 0 && values == 0;
    RegCloseKey(key);
    return empty;
  }

  void UndoKeysMade(const TUndoRecord& r) {
    // The innermost first; a key that holds anything of somebody else's stays.
    for (qsizetype i = r.keys.size() - 1; i >= 0; --i) {
      bool exists = false;
      // A key with contents ends the walk, because each outer key contains it and so is not empty
      // either; a missing key is skipped. For keys A, A\B, A\B\C, C is tried first, and if it
      // holds a value nothing is deleted.
      if (!KeyEmpty(RootOf(r.hive), r.keys[i].path, exists)) {
        if (exists) return;
        continue;
      }
      const LONG rc = RegDeleteKey(RootOf(r.hive), r.keys[i].path);
      // A key that is already gone (ERROR_FILE_NOT_FOUND) is not reported.
      if (rc == ERROR_SUCCESS)
        ++report_.registryKeys;
      else if (rc != ERROR_FILE_NOT_FOUND)
        report_.failed << UndoKeyText(r.hive, r.keys[i].path) + QStringLiteral(": ") + RegErrorText(rc);
    }
  }

  void UndoKeysDeleted(const TUndoRecord& r) {
    // Keys are made outermost first, so each parent exists before its subkeys. Each key and value
    // restored is counted.
    for (const TRegistryKeySnapshot& k : r.keys) {
      HKEY key{};
      const LONG rc = RegCreateKeyEx(RootOf(r.hive), k.path, KEY_ALL_ACCESS, &key, nullptr);
      // A key that cannot be made is reported and its values skipped; later keys are still tried.
      if (rc != ERROR_SUCCESS) {
        report_.failed << UndoKeyText(r.hive, k.path) + QStringLiteral(": ") + RegErrorText(rc);
        continue;
      }
      ++report_.registryKeys;
      for (const HiveValue& v : k.values) {
        Counted(RegSetValueEx(key, v.name, v.type, v.data), r.hive, k.path, v.name);
      }
      RegCloseKey(key);
    }
  }

  // On success a value is counted; otherwise the key, the value's name and the registry error text
  // go into the failure list.
  void Counted(LONG rc, qint32 hive, const QString& key, const QString& name) {
    if (rc == ERROR_SUCCESS) {
      ++report_.registryValues;
      return;
    }
    report_.failed << UndoKeyText(hive, key) + QStringLiteral(" \"") + name + QStringLiteral("\": ") +
                          RegErrorText(rc);
  }

  void Failed(const QString& path, int code) {
    report_.failed << path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
  }

  TUndoReport& report_;
  QStringList touched_;
  QStringList temporaries_;
};

QString ProductOf(const QList<TUndoRecord>& records) {
  // The product is the Header's path; a journal that does not start with a Header gives an empty
  // string.
  return !records.isEmpty() && records.first().kind == TUndoKind::Header ? records.first().path : QString();
}

// Takes back (or, once committed, finishes) one dead journal.
void TakeBack(TUndoJournalFile& journal, const QList<TUndoRecord>& records, TUndoReport& report) {
  // A Commit as the last record means the run finished: its changes stay, and only kept old
  // contents and scratch copies are removed.
  if (!records.isEmpty() && records.last().kind == TUndoKind::Commit) {
    DropKeptContents(records);
  } else if (!records.isEmpty()) {
    // The playback report is marked as from an earlier run and, when it is not Empty, names the
    // journal's product once.
    TUndoReport killed = PlayBackUndoRecords(records);
    killed.earlierRun = true;
    if (!killed.Empty() && !killed.products.contains(ProductOf(records))) killed.products << ProductOf(records);
    report.Add(killed);
  }
  // Every step was taken back or is in the report.
  journal.Remove();
}

}  // namespace

// Counts are added, failures appended, earlierRun is true if either report's is, and products are
// merged without duplicates.
void TUndoReport::Add(const TUndoReport& other) {
  files += other.files;
  folders += other.folders;
  registryValues += other.registryValues;
  registryKeys += other.registryKeys;
  failed += other.failed;
  earlierRun = earlierRun || other.earlierRun;
  for (const QString& product : other.products)
    if (!products.contains(product)) products << product;
}

// Any exception that escapes playback becomes a failure line, so the caller always gets a report;
// the recorders stay off for the whole playback.
TUndoReport PlayBackUndoRecords(const QList<TUndoRecord>& records) noexcept {
  TUndoReport report;
  const TRecordersOff off;
  try {
    TPlayback(report).Undo(records);
  } catch (const std::exception& e) {
    report.failed << QString::fromUtf8(e.what());
  }
  return report;
}

// Removes kept copies that are still the run's own (checked through KeptIsOurs) and the file of
// every Scratch record; unlink errors are ignored.
void DropKeptContents(const QList<TUndoRecord>& records) noexcept {
  for (const TUndoRecord& r : records) {
    if (r.kind == TUndoKind::Kept && KeptIsOurs(r)) ::unlink(Native(r.kept).constData());
    if (r.kind == TUndoKind::Scratch) ::unlink(Native(r.path).constData());
  }
}

// A process that holds the product already (a setup taking back its own
// killed run, the runner over its work) shares its lock.
TTakeBackHold::TTakeBackHold(const QString& product) {
  // A lock attempt that throws counts as not held, the same as one that returns null.
  try {
    lock_ = TryLockProduct(product);
  } catch (const Exception&) {
    lock_.reset();
  }
  held_ = lock_ != nullptr;
}

TTakeBackHold::~TTakeBackHold() = default;

TUndoReport UndoKilledJournals(const QString& product) noexcept {
  TUndoReport report;
  // Journals are handled in name order and independently: a failure in one is reported and the
  // loop moves on.
  for (const QString& path : UndoJournalPaths()) {
    TUndoJournalFile journal;
    // A journal that its run holds is alive.
    if (!journal.OpenDead(path)) continue;
    try {
      const QList<TUndoRecord> records = journal.Records();
      const QString owner = ProductOf(records);
      // A journal cut off before its header was made by a run that changed nothing.
      if (!records.isEmpty() && !product.isEmpty() && owner != product) continue;
      // With no product given, a journal that names its product is taken back only under that
      // product's hold. Its lock is dropped while the hold is taken, so the journal is reopened
      // and its records read again.
      if (product.isEmpty() && !owner.isEmpty()) {
        journal.Close();
        const TTakeBackHold hold(owner);
        // If the product is held elsewhere, or the journal is gone or locked again, the journal is
        // left for later.
        if (!hold.Held() || !journal.OpenDead(path)) continue;
        TakeBack(journal, journal.Records(), report);
        continue;
      }
      // Reached for a journal of the given product, one with no owner, or one with no records;
      // TakeBack removes it in every case.
      TakeBack(journal, records, report);
    } catch (const std::exception& e) {
      report.failed << QString::fromUtf8(e.what());
    }
  }
  ::rmdir(Native(UndoJournalFolder()).constData());
  return report;
}
