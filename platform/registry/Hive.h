#pragma once
// One hive: a SQLite database of keys and values.
//
// Tables (schema version 1, kept in PRAGMA user_version):
//   keys(id INTEGER PRIMARY KEY AUTOINCREMENT, parent, name, folded)
//     id 1 is the hive's root (parent NULL). AUTOINCREMENT keeps ids of deleted
//     keys from coming back, so a stale handle never reaches a newer key.
//     (parent, folded) is unique; folded is the case-folded name.
//   vals(id INTEGER PRIMARY KEY, key, name, folded, type, data BLOB)
//     id orders values by creation; (key, folded) is unique.
// The database runs in WAL mode with synchronous=NORMAL: a committed change
// survives the process being killed; RegFlushKey checkpoints for durability.
// The log is checkpointed every few pages and cut back to its room when it
// restarts, so it stays small beside the database; its file (with its room)
// and the shared-memory index are kept when the last connection closes, so a
// reader can open the hive, and a deleter delete, on a full disk. The files
// and the folder are the user's alone. A new hive file is built whole under a temporary name and linked
// into place, so processes racing to create it all find the same finished
// database.
//
// Methods throw SqliteError; callers hold a transaction around them.

#include "platform/registry/Sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

using KeyId = std::int64_t;

struct HiveValue {
  QString name;
  std::uint32_t type = 0;
  QByteArray data;
};

struct HiveKeyInfo {
  std::uint32_t subKeys = 0;
  std::uint32_t maxSubKeyLen = 0;
  std::uint32_t values = 0;
  std::uint32_t maxValueNameLen = 0;
  std::uint32_t maxValueLen = 0;
};

class Hive {
 public:
  static constexpr KeyId kRoot = 1;

  // Opens (or creates) the hive file; raises ERegistryException naming the
  // file when it cannot be opened. An existing file is never created over.
  static std::unique_ptr<Hive> Open(const QString& path);
  ~Hive();
  Hive(const Hive&) = delete;
  Hive& operator=(const Hive&) = delete;

  const QString& Path() const { return path_; }
  SqliteDb& Db() { return *db_; }

  bool KeyAlive(KeyId key);
  // The child named name; nullopt when absent.
  std::optional<KeyId> FindChild(KeyId parent, const QString& name);
  KeyId AddChild(KeyId parent, const QString& name);
  bool HasChildren(KeyId key);
  // Deletes a key and its values (not its children).
  void DeleteKey(KeyId key);
  // Deletes the keys and values below key, keeping key.
  void DeleteContents(KeyId key);
  // Enumeration by index. Asking for index + 1 after index (with nothing
  // written in between) continues from the last row instead of counting
  // from the first, so a whole enumeration is linear.
  std::optional<QString> ChildAt(KeyId parent, std::int64_t index);

  std::optional<HiveValue> Value(KeyId key, const QString& name);
  std::optional<HiveValue> ValueAt(KeyId key, std::int64_t index);
  void SetValue(KeyId key, const QString& name, std::uint32_t type, const QByteArray& data);
  // False when the value did not exist.
  bool DeleteValue(KeyId key, const QString& name);
  HiveKeyInfo Info(KeyId key);

  void Checkpoint();

  // The read cache of this process. It answers only while the header of the
  // write-ahead log's index (in the shared memory of every connection,
  // rewritten by each commit of any process) is the one that was current
  // before its answers were read; so its answers are the database's.
  //
  // RefreshCache compares the header and empties the cache when it moved;
  // false when there is no header to compare (no cache then). It must run
  // before the reads whose answers the cache keeps. Every change drops the
  // cache. With CacheOnly set, KeyAlive, FindChild, Value, ValueAt and
  // ChildAt answer from the cache and everything else, and every miss,
  // raises CacheMiss without touching the file.
  struct CacheMiss {};
  bool RefreshCache();
  void DropCache();
  void SetCacheOnly(bool value) { cacheOnly_ = value; }

  // Room for deletes on a full disk: the log's file keeps kLogRoomBytes of
  // the disk allocated whatever it holds. After a checkpoint the log is
  // written again from its start in the room it has, never cut below it, so
  // the room a delete needs is never handed back to the disk, where another
  // program could take it, nor lost when a process is killed. A log found
  // short of its room (new, or cut by another program) is given it again,
  // as far as the disk allows, before the next change. Every change holds a
  // lock on a file beside the hive shared (ChangeScope); a delete that found
  // the disk full runs again with it exclusive (BorrowScope), after a
  // checkpoint that lets the next write start the log again.
  // A checkpoint must never need more of the disk than the database holds,
  // else the log could not start again: the room of the pages a change adds
  // to the database is taken before it commits (HoldGrowth, in its write
  // transaction), so a change that needs more of a full disk fails there.
  static constexpr std::int64_t kLogRoomBytes = 2 * 64 * (4096 + 24);
  QString LockPath() const { return path_ + QStringLiteral("-lock"); }
  QString LogPath() const { return path_ + QStringLiteral("-wal"); }
  // The bytes of the disk the log's file holds.
  std::int64_t LogRoom();

  // Takes the room of the pages the open write transaction adds to the
  // database; raises SqliteError (SQLITE_FULL) when the disk lacks it.
  void HoldGrowth();

  // The room lock held shared around a change, outside its transaction;
  // within a BorrowScope it takes nothing. Waits at most the busy timeout,
  // then raises SqliteError (SQLITE_BUSY).
  class ChangeScope {
   public:
    explicit ChangeScope(Hive& hive);
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

   private:
    Hive& hive_;
    bool held_ = false;
  };
  // The room lock exclusive and the log checkpointed so that the next write
  // starts it again, for a delete run again on a full disk.
  class BorrowScope {
   public:
    explicit BorrowScope(Hive& hive);
    ~BorrowScope();
    BorrowScope(const BorrowScope&) = delete;
    BorrowScope& operator=(const BorrowScope&) = delete;

   private:
    Hive& hive_;
  };

 private:
  // Where the last enumeration step of one key stopped.
  struct Cursor {
    KeyId key = 0;
    std::int64_t index = -1;
    std::int64_t version = -1;
    std::int64_t changes = -1;
    QString folded;       // sub-keys: the last name's folded form
    std::int64_t id = 0;  // values: the last value's id
  };

  Hive(QString path, std::unique_ptr<SqliteDb> db) : path_(std::move(path)), db_(std::move(db)) {}
  void Prepare();
  void SetWriteAheadLog();
  // Whether cursor stands just before index of key with nothing written since.
  bool Continues(const Cursor& cursor, KeyId key, std::int64_t index);
  void Advance(Cursor& cursor, KeyId key, std::int64_t index);

  using LogHeader = std::array<std::uint32_t, 12>;
  struct ReadCache {
    QHash<KeyId, bool> alive;
    QHash<KeyId, QHash<QString, std::optional<KeyId>>> children;  // by folded name
    QHash<KeyId, QHash<QString, std::optional<HiveValue>>> values;  // by folded name
    QHash<KeyId, QList<HiveValue>> valueLists;                     // in value order
    QHash<KeyId, QStringList> childLists;                          // in name order
    std::int64_t entries = 0;
  };
  // The log index header now; false when it cannot be read whole.
  bool ReadLogHeader(LogHeader& out);
  // Raises CacheMiss in cache-only mode.
  void NeedFile() const {
    if (cacheOnly_)
      throw CacheMiss{};
  }
  // Counts an entry put in the cache; a cache grown too large starts again.
  void Cached(std::int64_t entries);

  enum class RoomLock { None, Shared, Exclusive };
  // Takes the room lock as kind (None lets it go).
  void LockRoom(RoomLock kind);
  static int OpenPrivate(const QString& path, int flags);
  // Whether the log holds its room (true without a log file).
  bool LogRoomWhole();
  // Takes the room lock exclusive and makes the log's room whole.
  void HoldWholeRoom();
  // Gives the log its room as far as the disk allows.
  void MakeLogRoomWhole();
  // Copies the whole log into the database and waits until the next write
  // can start it again; errors are dropped.
  void RestartLog();
  // The log's file (opened when first needed), -1 when it cannot be opened.
  int LogFile();

  QString path_;
  std::unique_ptr<SqliteDb> db_;
  Cursor children_;
  Cursor values_;
  ReadCache cache_;
  bool cacheUsable_ = false;
  bool cacheOnly_ = false;
  LogHeader stamp_{};
  const volatile std::uint32_t* logIndex_ = nullptr;
  int lock_ = -1;  // the room lock's file, -1 when it cannot be opened
  int log_ = -1;
  int file_ = -1;  // the database file, for its growth
  RoomLock roomLock_ = RoomLock::None;
};

// Seams for the full-disk tests, set by a test and put back by it (a test's
// disk goes on over resets of the process state).
struct HiveDiskHooks {
  // In place of fallocate(2) on the log's room: a disk of a test's own
  // size. Returns 0 or an errno value.
  int (*allocate)(int fd, int mode, std::int64_t offset, std::int64_t length) = nullptr;
};
void SetHiveDiskHooks(const HiveDiskHooks& hooks);

// Splits a key path at '\', dropping empty parts.
QStringList SplitKeyPath(const QString& path);

// The comparison form of a key or value name.
QString FoldName(const QString& name);
