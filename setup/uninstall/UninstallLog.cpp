/*
 * Reads an install's uninstall log from HKEY_LOCAL_MACHINE and carries out the removal steps it
 * describes. ReadUninstallLog collects file records from the Files, numbered Files and ActiveX
 * subkeys and merges them with the Uninstalled journal. It also reads the logged registry keys and
 * the Made lists, and puts all of it into one TUninstallLog. For each file, JournalUnregistered
 * and RemoveLoggedFile empty its records and write its journal state inside a registry
 * transaction, so a later read of the log sees which steps are done. RemoveLoggedKey and
 * RemoveMadeWhenEmpty then delete logged values, and delete keys and folders once they are empty.
 */
#include "setup/uninstall/UninstallLog.h"

#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/cmp_TInstallContainer_InstallFileLog.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace {

const QString kFileValuePrefix = QStringLiteral("File");
// The journal subkey of a log key: value names are record names, and their data is "state;path",
// with one of the three states below.
const QString kJournalKey = QStringLiteral("\\Uninstalled");
const QString kUnregistered = QStringLiteral("unregistered");
const QString kRemoved = QStringLiteral("removed");
const QString kShared = QStringLiteral("shared");

// Lists the subkey names (keys true) or the value names of key; a key that cannot be opened gives
// an empty list rather than an error.
QStringList Names(TRootKeys root, const QString& key, bool keys) {
  TRegistry registry;
  SetRegistryRoot(registry, root);
  QStringList names;
  if (!registry.OpenKeyReadOnly(key)) return names;
  TStringList list;
  if (keys)
    registry.GetKeyNames(&list);
  else
    registry.GetValueNames(&list);
  for (int i = 0; i < list.Count(); ++i) names << list.Strings(i);
  return names;
}

QStringList ValueNames(TRootKeys root, const QString& key) { return Names(root, key, false); }

// The values "1", "2", ... of key, in their order.
QStringList Listed(const QString& key) {
  QStringList list;
  // Stops at the first missing or empty value: values "1", "2" and "4" yield only the first two.
  for (int i = 1;; ++i) {
    const QString value = ReadRegString(hkLocalMachine, key, QString::number(i), QString());
    if (value.isEmpty()) return list;
    list << value;
  }
}

// The root of a key named "HKEY_...\path", and the path.
std::optional<std::pair<TRootKeys, QString>> SplitMadeKey(const QString& name) {
  // "HKEY_CURRENT_USER\Software\A" gives hkCurrentUser and "Software\A"; a bare hive name or any
  // other hive gives nullopt, and RemoveMadeWhenEmpty skips those.
  const QString root = name.section(QLatin1Char('\\'), 0, 0);
  const QString path = name.section(QLatin1Char('\\'), 1);
  if (path.isEmpty()) return std::nullopt;
  if (root == QLatin1String("HKEY_LOCAL_MACHINE")) return std::pair{hkLocalMachine, path};
  if (root == QLatin1String("HKEY_CURRENT_USER")) return std::pair{hkCurrentUser, path};
  return std::nullopt;
}

// The "File<n>" values of key, whatever its count says: a run killed after
// a record but before its count still installed that file.
QStringList FileRecordNames(const QString& key) {
  QStringList records;
  for (const QString& name : ValueNames(hkLocalMachine, key)) {
    bool ok = false;
    // Only "File" followed by an integer passes: "File12" passes, while "File" and "FileX" fail
    // because toInt then leaves ok false.
    if (name.startsWith(kFileValuePrefix)) name.mid(kFileValuePrefix.size()).toInt(&ok);
    if (ok) records << name;
  }
  return records;
}

// "state;path" split at its first ';'.
QPair<QString, QString> JournalEntry(const QString& data) {
  const auto split = data.indexOf(QLatin1Char(';'));
  // Data without ';' gives two empty parts, which callers skip. "removed;/a;b" gives "removed" and
  // "/a;b".
  return split < 0 ? QPair<QString, QString>() : qMakePair(data.left(split), data.mid(split + 1));
}

// A record of K\ActiveX.
bool IsRegistrationRecord(const QPair<QString, QString>& record) {
  // record.first is the full key path, so only records read from the ActiveX subkey match.
  return record.first.endsWith(QStringLiteral("\\ActiveX"));
}

// The path a record's data names: a K\ActiveX record's ends with ";1"
// (a program) or ";0".
QString RecordPath(const QString& data, bool registration) {
  // Splits at the last ';', so "a;b.so;1" gives "a;b.so"; data from records that are not
  // registrations is returned whole.
  const auto split = data.lastIndexOf(QLatin1Char(';'));
  return registration && split >= 0 ? data.left(split) : data;
}

// Builds the log's lists, each file once in the order first named.
class TLogReader {
 public:
  explicit TLogReader(TUninstallLog& log) : log_(log) {}

  // Adds each File<n> record under log key\sub to the file that its data names. A file named in
  // several subkeys collects every one of their records.
  void ReadFiles(const QString& sub, bool selfRegistered) {
    const QString key = log_.key + QStringLiteral("\\") + sub;
    for (const QString& name : FileRecordNames(key)) {
      const QString data = ReadRegString(hkLocalMachine, key, name, QString());
      const QString path = RecordPath(data, selfRegistered);
      if (path.isEmpty()) continue;
      // The first record seen becomes the file's journal name, for example "Files\File3", and that
      // value later receives the file's state.
      TLoggedFile& file = FileFor(path, sub + QStringLiteral("\\") + name);
      file.records << qMakePair(key, name);
      // Flags only accumulate: a later plain record never clears an earlier self-registration or
      // program mark.
      file.selfRegistered = file.selfRegistered || selfRegistered;
      file.program = file.program || (selfRegistered && data.endsWith(QStringLiteral(";1")));
    }
  }

  // Has to run after every ReadFiles, because it matches journal paths against the index those
  // calls built.
  void ReadJournal() {
    const QString key = log_.key + kJournalKey;
    QHash<QString, TJournaledFile> done;
    QStringList order;
    for (const QString& name : ValueNames(hkLocalMachine, key)) {
      const auto [state, path] = JournalEntry(ReadRegString(hkLocalMachine, key, name, QString()));
      if (path.isEmpty()) continue;
      if (const auto it = index_.find(path); it != index_.end()) {
        TLoggedFile& file = log_.files[*it];
        // Other journal values for the same path are kept, so that JournalStep deletes them when
        // it writes the file's single entry.
        if (name != file.journalName) file.journalValues << name;
        // A file logged again as self-registering was registered again.
        const bool loggedAgain =
            std::any_of(file.records.begin(), file.records.end(), IsRegistrationRecord);
        // An "unregistered" entry counts only if the file has no ActiveX record still pending.
        if (state == kUnregistered && !loggedAgain) file.unregistered = file.selfRegistered = true;
      } else if (state == kUnregistered) {
        // A file known only from the journal gets an entry with no records, and StillPending then
        // checks its journal value instead.
        TLoggedFile& file = FileFor(path, name);
        file.unregistered = file.selfRegistered = true;
      } else if (state == kRemoved || state == kShared) {
        // A repeated path keeps its first position, but the later state overwrites the earlier
        // one.
        if (!done.contains(path)) order << path;
        done[path] = TJournaledFile{path, state == kShared};
      }
    }
    // Paths that still have records are pending, so they are left out of done.
    for (const QString& path : order)
      if (!index_.contains(path)) log_.done << done.value(path);
  }

 private:
  // index_ maps a path to its position in log_.files, and a file is created on the first sight of
  // its path.
  TLoggedFile& FileFor(const QString& path, const QString& journalName) {
    auto it = index_.find(path);
    if (it == index_.end()) {
      TLoggedFile file;
      file.path = path;
      file.journalName = journalName;
      log_.files << file;
      it = index_.insert(path, log_.files.size() - 1);
    }
    return log_.files[*it];
  }

  TUninstallLog& log_;
  QHash<QString, int> index_;
};

// A key path without empty parts, for comparing.
QString KeyPath(const QString& key) {
  // "\Software\A\" and "Software\\A" both become "Software\A", so stray separators don't make one
  // key look like two.
  return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// The logged keys, a key logged by several records once with all their
// values (an install run twice logs its keys twice).
QList<TLoggedKey> ReadLoggedKeys(const QString& logKey) {
  const QString listKey = logKey + QStringLiteral("\\RegistryKeys");
  QList<TLoggedKey> keys;
  for (const QString& name : Names(hkLocalMachine, listKey, true)) {
    const QString record = listKey + QStringLiteral("\\") + name;
    TLoggedKey logged;
    logged.key = ReadRegString(hkLocalMachine, record, QStringLiteral("Key"), QString());
    // A missing Root reads as hkLocalMachine; a stored value outside hkClassesRoot..hkUsers leaves
    // logged.root as it was.
    const int root = ReadRegInteger(hkLocalMachine, record, QStringLiteral("Root"), hkLocalMachine);
    if (root >= hkClassesRoot && root <= hkUsers) logged.root = static_cast<TRootKeys>(root);
    logged.values = ValueNames(hkLocalMachine, record + QStringLiteral("\\Entries"));
    // A record whose key is empty or only separators names nothing to remove.
    if (KeyPath(logged.key).isEmpty()) continue;
    // Keys match by root and by case-folded path, so "Software\A" and "\SOFTWARE\a" merge, and
    // their values are appended, duplicates included.
    const auto same = std::find_if(keys.begin(), keys.end(), [&](const TLoggedKey& k) {
      return k.root == logged.root &&
             KeyPath(k.key).toCaseFolded() == KeyPath(logged.key).toCaseFolded();
    });
    if (same == keys.end())
      keys << logged;
    else
      same->values << logged.values;
  }
  return keys;
}

QString RootName(TRootKeys root) {
  // Produces the hive prefixes that SplitMadeKey and madeKeys use; a value outside the switch
  // gives an empty string.
  switch (root) {
    case hkClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case hkCurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG");
    case hkCurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case hkDynData: return QStringLiteral("HKEY_DYN_DATA");
    case hkLocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case hkUsers: return QStringLiteral("HKEY_USERS");
  }
  return QString();
}

// The help registration of the file at path: the value of its upper-cased
// name, when it names the file's folder.
void RemoveHelpRegistration(const QString& path) {
  // For "/x/help.chm" the value is "HELP.CHM" under kHelpKey, and it is deleted only when its data
  // cleans to "/x".
  const QFileInfo info(path);
  const QString name = info.fileName().toUpper();
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKey(QString::fromLatin1(kHelpKey), false) || !registry.ValueExists(name))
    return;
  bool ours = false;
  try {
    // Both sides go through cleanPath, so "/x/" and "/x" compare equal.
    ours = QDir::cleanPath(registry.ReadString(name)) == QDir::cleanPath(info.absolutePath());
  } catch (const ERegistryException&) {
    // Somebody else's value of another type is not ours.
  }
  if (ours) registry.DeleteValue(name);
}

// Gives up the file's records and journals state, inside the caller's
// transaction.
void JournalStep(const TUninstallLog& log, const TLoggedFile& file, const QString& state) {
  // Each record's data is emptied, so a later ReadFiles skips it and StillPending no longer
  // matches it.
  for (const auto& [key, name] : file.records) WriteRegString(hkLocalMachine, key, name, QString());
  const QString journal = log.key + kJournalKey;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(journal, false))
    for (const QString& stale : file.journalValues) registry.DeleteValue(stale);
  // Writes one value as "state;path", for example "removed;/opt/t/trovaly", under the file's
  // journal name.
  WriteRegString(hkLocalMachine, journal, file.journalName, state + QStringLiteral(";") + file.path);
}

// Whether the file's step is still to take: a record still names it, or
// (named by the journal alone) its journal value still waits. Another run
// at the same time may have taken it since the log was read.
bool StillPending(const TUninstallLog& log, const TLoggedFile& file) {
  // For a file known only from the journal, the step is pending while its value still reads
  // exactly "unregistered;" plus the path.
  if (file.records.isEmpty())
    return ReadRegString(hkLocalMachine, log.key + kJournalKey, file.journalName, QString()) ==
           kUnregistered + QStringLiteral(";") + file.path;
  // Otherwise the step is pending while any record still resolves to the path; an emptied record
  // resolves to "".
  return std::any_of(file.records.begin(), file.records.end(), [&](const auto& record) {
    return RecordPath(ReadRegString(hkLocalMachine, record.first, record.second, QString()),
                      IsRegistrationRecord(record)) == file.path;
  });
}

[[noreturn]] void RaiseRegistryError(LONG code) {
  throw ERegistryException(
      QStringLiteral("The uninstall information cannot be written: %1").arg(RegErrorText(code)),
      code);
}

}  // namespace

// Plain concatenation: no separator is added between kUninstallKeyBase and product.
QString UninstallLogKey(const QString& product) {
  return QString::fromLatin1(kUninstallKeyBase) + product;
}

QString UninstallProgramOf(const QString& command, const QString& product) {
  const QString tail = QStringLiteral(" ") + product;
  // "/opt/t/uninstall Trovaly" with product "Trovaly" gives "/opt/t/uninstall"; a command without
  // that tail gives an empty string.
  return command.endsWith(tail) ? command.left(command.size() - tail.size()) : QString();
}

TUninstallLog ReadUninstallLog(const QString& key, const QString& product) {
  TUninstallLog log;
  log.key = key;
  TLogReader reader(log);
  // Files, then Files1 to Files(kLogFileKeys-1), then ActiveX: this order fixes each file's
  // position and journal name.
  reader.ReadFiles(QStringLiteral("Files"), false);
  for (int i = 1; i < kLogFileKeys; ++i)
    reader.ReadFiles(QStringLiteral("Files") + QString::number(i), false);
  reader.ReadFiles(QStringLiteral("ActiveX"), true);
  // The journal is read after all records, because ReadJournal needs the index that they build.
  reader.ReadJournal();
  log.registry = ReadLoggedKeys(key);
  log.uninstaller = UninstallProgramOf(
      ReadRegString(hkLocalMachine, key, QStringLiteral("UninstallString"), QString()), product);
  // made is true when Made has any subkey; RemoveLoggedKey then deletes an emptied key only if
  // madeKeys lists it.
  log.made = !Names(hkLocalMachine, key + QStringLiteral("\\Made"), true).isEmpty();
  log.madeKeys = Listed(key + QStringLiteral("\\Made\\Keys"));
  log.madeFolders = Listed(key + QStringLiteral("\\Made\\Folders"));
  return log;
}

// Gives nullopt when the key or value is absent or not an integer; any count that is present, even
// 0, is returned.
std::optional<int> SharedCount(const QString& path) {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  try {
    if (registry.OpenKeyReadOnly(QString::fromLatin1(kSharedDLLsKey)) &&
        registry.ValueExists(path))
      return registry.ReadInteger(path);
  } catch (const ERegistryException&) {
    // A count that is not a number counts nobody.
  }
  return std::nullopt;
}

void JournalUnregistered(const TUninstallLog& log, TLoggedFile& file) {
  // Only its self-registration records are given up: a file record still
  // holds the install's count.
  TLoggedFile registration = file;
  // The copy keeps only the ActiveX records, in their original order, so JournalStep empties those
  // and leaves the file records.
  const auto files = std::stable_partition(registration.records.begin(), registration.records.end(),
                                           IsRegistrationRecord);
  registration.records.erase(files, registration.records.end());
  RegTransaction transaction;
  // A failed Begin or Commit throws before file changes in memory, so the caller's file still
  // matches the registry.
  if (const LONG rc = transaction.Begin(HKEY_LOCAL_MACHINE); rc != ERROR_SUCCESS)
    RaiseRegistryError(rc);
  JournalStep(log, registration, kUnregistered);
  if (const LONG rc = transaction.Commit(); rc != ERROR_SUCCESS) RaiseRegistryError(rc);
  // Only after the commit does the in-memory file drop what was written, which keeps it in step
  // with the log.
  file.records.removeIf(IsRegistrationRecord);
  file.journalValues.clear();
  file.unregistered = true;
}

TFileStep RemoveLoggedFile(const TUninstallLog& log, const TLoggedFile& file,
                           const std::function<void()>& beforeCommit, QString* why) {
  // Held from the count's reading to its change, so that no other
  // program's count can come in between.
  RegTransaction transaction;
  // why has to be non-null; it receives the reason for every NotRemoved.
  if (const LONG rc = transaction.Begin(HKEY_LOCAL_MACHINE); rc != ERROR_SUCCESS) {
    *why = RegErrorText(rc);
    return TFileStep::NotRemoved;
  }
  // Returns Taken without touching anything when another run has already taken this step.
  if (!StillPending(log, file)) return TFileStep::Taken;
  const std::optional<int> count = SharedCount(file.path);
  TFileStep step = TFileStep::Removed;
  TRegistry shared;
  shared.SetRootKey(HKEY_LOCAL_MACHINE);
  // A count of 3 becomes 2 and the file stays (Shared); a count of 1, 0 or no count removes the
  // file and the count value.
  if (count && *count > 1) {
    shared.OpenKey(QString::fromLatin1(kSharedDLLsKey), false);
    shared.WriteInteger(file.path, *count - 1);
    step = TFileStep::Shared;
  } else {
    const QFileInfo info(file.path);
    QFile existing(file.path);
    // A dangling symlink still counts as present; a file that is already missing is not an error,
    // and journaling goes on.
    if ((info.exists() || info.isSymLink()) && !existing.remove()) {
      *why = existing.errorString();
      return TFileStep::NotRemoved;
    }
    if (count && shared.OpenKey(QString::fromLatin1(kSharedDLLsKey), false))
      shared.DeleteValue(file.path);
    RemoveHelpRegistration(file.path);
  }
  JournalStep(log, file, step == TFileStep::Shared ? kShared : kRemoved);
  // beforeCommit runs after the journal write and before the commit, while the transaction is
  // still open.
  if (beforeCommit) beforeCommit();
  if (const LONG rc = transaction.Commit(); rc != ERROR_SUCCESS) {
    *why = QStringLiteral("the uninstall information cannot be written: %1").arg(RegErrorText(rc));
    return TFileStep::NotRemoved;
  }
  return step;
}

std::optional<TKeptKey> RemoveLoggedKey(const TUninstallLog& log, const TLoggedKey& logged) {
  TRegistry registry;
  SetRegistryRoot(registry, logged.root);
  // A key that will not open gives nullopt, the same result as a key that was removed.
  if (!registry.OpenKey(logged.key, false)) return std::nullopt;
  for (const QString& name : logged.values) registry.DeleteValue(name);
  TRegKeyInfo info;
  // A key is empty only when reading its info succeeds and it has no subkeys and no values left.
  const bool empty = registry.GetKeyInfo(info) && info.NumSubKeys == 0 && info.NumValues == 0;
  if (empty) {
    registry.CloseKey();
    const QString name = RootName(logged.root) + QStringLiteral("\\") + KeyPath(logged.key);
    // Without a Made log every emptied key goes; with one, only keys listed as made go, matched
    // case-insensitively in "HIVE\path" form.
    if (!log.made || log.madeKeys.contains(name, Qt::CaseInsensitive)) registry.DeleteKey(logged.key);
    return std::nullopt;
  }
  // A key left non-empty is returned with the names of its remaining subkeys and values.
  TKeptKey kept;
  kept.name = RootName(logged.root) + QStringLiteral("\\") + KeyPath(logged.key);
  TStringList names;
  registry.GetKeyNames(&names);
  for (int i = 0; i < names.Count(); ++i) kept.keys << names.Strings(i);
  names.Clear();
  registry.GetValueNames(&names);
  for (int i = 0; i < names.Count(); ++i) kept.values << names.Strings(i);
  return kept;
}

void RemoveMadeWhenEmpty(const TUninstallLog& log) {
  // A stable sort by separator count, largest first: "A\B\C" comes before "A\B", so each parent is
  // tried after its children.
  const auto deepestFirst = [](QStringList list, QChar separator) {
    std::stable_sort(list.begin(), list.end(), [&](const QString& a, const QString& b) {
      return a.count(separator) > b.count(separator);
    });
    return list;
  };
  for (const QString& name : deepestFirst(log.madeKeys, QLatin1Char('\\'))) {
    const auto key = SplitMadeKey(name);
    if (!key) continue;
    try {
      TRegistry registry;
      SetRegistryRoot(registry, key->first);
      if (!registry.OpenKeyReadOnly(key->second)) continue;
      TRegKeyInfo info;
      const bool empty = registry.GetKeyInfo(info) && info.NumSubKeys == 0 && info.NumValues == 0;
      registry.CloseKey();
      if (empty) registry.DeleteKey(key->second);
    } catch (const Exception&) {
      // A key that cannot go stays, as a folder that is not empty does.
    }
  }
  // rmdir removes only empty folders; going deepest first lets a parent that has just been emptied
  // go as well.
  for (const QString& folder : deepestFirst(log.madeFolders, QLatin1Char('/')))
    QDir().rmdir(folder);
}
