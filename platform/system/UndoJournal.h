#pragma once
// The undo journal's file: what a run changes, kept on disk ahead of the
// change (the recorder that fills it is the installer's; the playback is
// UndoPlayback.h).
//
// A journal is $XDG_DATA_HOME/qx/undo/run-<pid>-<random>.journal (0600, in
// a 0700 folder), a sequence of frames [uint32 size][uint32 CRC-32 of the
// payload][payload], little-endian; the payload is a QDataStream (Qt 6.0
// format) record: its kind (quint8) and its fields. Reading stops at the
// first frame that is short or fails its check: a run killed, or a disk
// filled, while a record was written had not made that change. The run
// that writes a journal holds an flock on it for its life, so a journal
// nobody holds is a dead run's.
//
// Test builds (QX_TEST_HOOKS) read at the start of a journal:
//   QX_TEST_JOURNAL_ROOM=n   the journal cannot grow past n bytes (a write
//                            beyond fails with ENOSPC once part is written).
// and count every sync of a record (UndoJournalSyncs).

#include "platform/registry/RegistryChanges.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Record kinds; the numbers are stored.
enum class TUndoKind : quint8 {
  Header = 1,       // product (path), process id, temporaries (their name prefixes)
  Folder = 2,       // path: a folder made
  Created = 3,      // path: a file made where there was none
  Kept = 4,         // path, kept, keptDevice, keptInode: old contents kept aside
  Value = 5,        // hive, key, name, hadOld, type, data
  KeysMade = 6,     // hive, keys (outermost first)
  KeysDeleted = 7,  // hive, keys with their values (outermost first)
  Commit = 8,
  Scratch = 9,      // path: a file of the run's own that may exist (a copy being made)
};

struct TUndoRecord {
  TUndoKind kind = TUndoKind::Header;
  QString path;  // Folder, Created, Kept, Scratch; the product of a Header
  QString kept;  // Kept
  quint64 keptDevice = 0;  // Kept: the kept file's identity
  quint64 keptInode = 0;
  qint64 pid = 0;            // Header
  QStringList temporaries;   // Header: "<prefix><pid>-" names of the run's temporaries
  qint32 hive = 0;
  QString key;
  QString name;
  bool hadOld = false;
  quint32 type = 0;
  QByteArray data;
  QList<TRegistryKeySnapshot> keys;  // KeysMade (paths only), KeysDeleted
};

// One record as a frame, and the records of a journal's bytes up to its
// first damaged or short frame.
QByteArray EncodeUndoRecord(const TUndoRecord& record);
QList<TUndoRecord> DecodeUndoRecords(const QByteArray& bytes);

// The folder of the journals; made 0700 by TUndoJournalFile::Create.
QString UndoJournalFolder();

// A line that names what a record changes, as people read it.
QString DescribeUndoRecord(const TUndoRecord& record);

// "HKEY_...\key" of a record's hive and key.
QString UndoKeyText(qint32 hive, const QString& key);

// An open journal file.
class TUndoJournalFile {
 public:
  TUndoJournalFile() = default;
  ~TUndoJournalFile();
  TUndoJournalFile(const TUndoJournalFile&) = delete;
  TUndoJournalFile& operator=(const TUndoJournalFile&) = delete;

  // A new journal, made exclusively and locked. Raises EChangeRefused.
  void Create();
  // An existing journal, locked when no run holds it; false (nothing
  // open) when a run holds it or it cannot be opened.
  bool OpenDead(const QString& path);
  // An existing journal, opened to read without a lock (a live run's).
  bool OpenToRead(const QString& path);

  // Appends record and syncs it; a record that cannot be written whole is
  // cut off again. Raises EChangeRefused.
  void Append(const TUndoRecord& record);
  QList<TUndoRecord> Records() const;
  // Cuts the journal to no records, synced; false with errno set.
  bool Truncate();
  // Unlinks the journal (synced), closes it, and removes the folder when
  // it is empty; false with errno set when the journal stays.
  bool Remove();
  void Close();
  const QString& Path() const { return path_; }
  bool IsOpen() const { return fd_ >= 0; }

 private:
  [[noreturn]] void Refuse(int code, qsizetype written);
  QString path_;
  int fd_ = -1;
  qint64 room_ = -1;  // test builds: the most the journal may hold
};

// The journals in the folder, oldest name first.
QStringList UndoJournalPaths();

// fsyncs the folder that holds path.
void SyncFolderOf(const QString& path);

// Test builds only (defined under QX_TEST_HOOKS): the number of record
// syncs in this process so far, and a call made at each (after it), to see
// what a change has done by then.
int UndoJournalSyncs();
void SetUndoJournalSyncHook(void (*hook)());
