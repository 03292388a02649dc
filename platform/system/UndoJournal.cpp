/*
 * Writes and reads the on-disk journal of a run's changes. Payload turns each TUndoRecord into a
 * QDataStream payload, EncodeUndoRecord frames it with its little-endian size and zlib CRC-32, and
 * DecodeUndoRecords reads frames back until the first one that is short, too large, fails its
 * checksum or does not parse. TUndoJournalFile owns one descriptor: Create makes a fresh file
 * exclusively and locks it, OpenDead locks an existing file only when no process holds it, and
 * OpenToRead opens one without a lock. Append writes a frame and syncs it before it returns, and
 * on failure cuts the partial frame off again. Remove unlinks the journal, syncs its folder and
 * tries to remove the folder once it is empty.
 */
#include "platform/system/UndoJournal.h"

#include "platform/registry/RegistryApi.h"
#include "platform/rtl/ChangeRecorder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <zlib.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writing and reading both pin this stream version, so payloads keep one encoding whatever Qt
// version the program runs on.
constexpr auto kStreamVersion = QDataStream::Qt_6_0;
// The largest payload size DecodeUndoRecords accepts, 64 MiB (64 << 20 bytes); a larger size field
// ends decoding, so a damaged size cannot make it slice a huge buffer.
constexpr quint32 kMaxFrame = 64u << 20;

// Paths reach the POSIX calls in the encoding that QFile uses for file names.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

#ifdef QX_TEST_HOOKS
// Test builds count every record sync and may call a hook after each one; UndoJournalSyncs and
// SetUndoJournalSyncHook read and set these.
int syncCount = 0;
void (*syncHook)() = nullptr;
#endif

// A snapshot is its path, a qint32 count, then name, type and data for each value; the reader
// below relies on this exact order.
QDataStream& operator<<(QDataStream& out, const TRegistryKeySnapshot& key) {
  out << key.path << static_cast<qint32>(key.values.size());
  for (const HiveValue& v : key.values) out << v.name << v.type << v.data;
  return out;
}

QDataStream& operator>>(QDataStream& in, TRegistryKeySnapshot& key) {
  qint32 count = 0;
  in >> key.path >> count;
  // The loop also stops once the stream fails, so a damaged count does not keep appending empty
  // values; a negative count reads none.
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    HiveValue v;
    in >> v.name >> v.type >> v.data;
    key.values.append(v);
  }
  return in;
}

// The hive comes first, then the key count and each snapshot; KeysMade and KeysDeleted records
// share this layout.
void WriteKeys(QDataStream& out, const TUndoRecord& r) {
  out << r.hive << static_cast<qint32>(r.keys.size());
  for (const TRegistryKeySnapshot& k : r.keys) out << k;
}

void ReadKeys(QDataStream& in, TUndoRecord& r) {
  qint32 count = 0;
  in >> r.hive >> count;
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    TRegistryKeySnapshot k;
    in >> k;
    r.keys.append(k);
  }
}

// This is zlib's crc32 started from 0 over the payload alone; the size field is not covered by it.
quint32 Crc(const QByteArray& bytes) {
  return static_cast<quint32>(
      ::crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

// The kind byte comes first and decides which fields follow; ReadPayload must read the same fields
// in the same order for each kind. A Commit is only its kind byte.
QByteArray Payload(const TUndoRecord& r) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out.setVersion(kStreamVersion);
  out << static_cast<quint8>(r.kind);
  switch (r.kind) {
    case TUndoKind::Header: out << r.path << r.pid << r.temporaries; break;
    case TUndoKind::Folder:
    case TUndoKind::Created:
    case TUndoKind::Scratch: out << r.path; break;
    case TUndoKind::Kept: out << r.path << r.kept << r.keptDevice << r.keptInode; break;
    case TUndoKind::Value: out << r.hive << r.key << r.name << r.hadOld << r.type << r.data; break;
    case TUndoKind::KeysMade:
    case TUndoKind::KeysDeleted: WriteKeys(out, r); break;
    case TUndoKind::Commit: break;
  }
  return payload;
}

// The record of one payload; false for a kind this program does not know
// or fields that do not read.
bool ReadPayload(const QByteArray& payload, TUndoRecord& r) {
  QDataStream in(payload);
  in.setVersion(kStreamVersion);
  quint8 kind = 0;
  in >> kind;
  // The switch's default case rejects any byte that is not a known kind, such as 0 or 10.
  r.kind = static_cast<TUndoKind>(kind);
  switch (r.kind) {
    // A journal of an earlier build ends its header after the process id
    // and its kept records after the kept name.
    case TUndoKind::Header:
      in >> r.path >> r.pid;
      // atEnd tells the shorter header apart: with nothing after the pid, temporaries stays empty.
      if (!in.atEnd()) in >> r.temporaries;
      break;
    case TUndoKind::Folder:
    case TUndoKind::Created:
    case TUndoKind::Scratch: in >> r.path; break;
    case TUndoKind::Kept:
      in >> r.path >> r.kept;
      // Without the identity fields, keptDevice and keptInode stay 0, and playback's KeptIsOurs
      // then accepts any file at the kept name.
      if (!in.atEnd()) in >> r.keptDevice >> r.keptInode;
      break;
    case TUndoKind::Value: in >> r.hive >> r.key >> r.name >> r.hadOld >> r.type >> r.data; break;
    case TUndoKind::KeysMade:
    case TUndoKind::KeysDeleted: ReadKeys(in, r); break;
    case TUndoKind::Commit: break;
    default: return false;
  }
  // Only a stream still in Ok status counts, so a payload that ends inside a field gives false and
  // ends decoding.
  return in.status() == QDataStream::Ok;
}

// Reads a little-endian uint32 at offset at; the caller has checked that four bytes are there. For
// example, bytes 10 00 00 00 give 16.
quint32 U32(const QByteArray& bytes, qsizetype at) {
  quint32 v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<quint32>(static_cast<quint8>(bytes[at + i])) << (8 * i);
  return v;
}

// pread keeps its own offset, starting at 0, so the descriptor's position does not matter. Reading
// ends at end of file or on any error other than EINTR, and returns what was read so far.
QByteArray ReadAll(int fd) {
  QByteArray bytes;
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, n);
    at += n;
  }
  return bytes;
}

QString Refusal(const QString& path) {
  return QStringLiteral("Cannot keep the record of the installation's changes in %1").arg(path);
}

}  // namespace

QByteArray EncodeUndoRecord(const TUndoRecord& r) {
  const QByteArray payload = Payload(r);
  // Header layout: bytes 0 to 3 hold the payload size and bytes 4 to 7 its CRC, both least
  // significant byte first. A 5-byte payload starts its frame with 05 00 00 00.
  QByteArray frame(8, '\0');
  const auto size = static_cast<quint32>(payload.size());
  const quint32 crc = Crc(payload);
  for (int i = 0; i < 4; ++i) {
    frame[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    frame[4 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
  }
  return frame + payload;
}

QList<TUndoRecord> DecodeUndoRecords(const QByteArray& bytes) {
  QList<TUndoRecord> records;
  qsizetype at = 0;
  // Fewer than 8 bytes left cannot hold a frame header, so the tail of a partial write is ignored.
  while (bytes.size() - at >= 8) {
    const quint32 size = U32(bytes, at);
    // The size is checked before any slice is taken. With 20 bytes left and size 16, only 12
    // remain after the header, so decoding stops.
    if (size > kMaxFrame || bytes.size() - at - 8 < static_cast<qsizetype>(size)) break;
    const QByteArray payload = bytes.mid(at + 8, size);
    if (Crc(payload) != U32(bytes, at + 4)) break;
    // at moves on before parsing, but a payload that does not parse still ends the loop, so no
    // later frame is read.
    at += 8 + size;
    TUndoRecord r;
    if (!ReadPayload(payload, r)) break;
    records.append(r);
  }
  return records;
}

QString UndoJournalFolder() {
  // Every journal function here finds its files under this folder inside Qt's writable
  // GenericDataLocation.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qx/undo");
}

QString UndoKeyText(qint32 hive, const QString& key) {
  // The hive number is cast to HiveKind to get its root name, and the key follows after a
  // backslash.
  return HiveRootName(static_cast<HiveKind>(hive)) + QLatin1Char('\\') + key;
}

QString DescribeUndoRecord(const TUndoRecord& r) {
  switch (r.kind) {
    case TUndoKind::Folder: return QStringLiteral("folder ") + r.path;
    case TUndoKind::Created: return QStringLiteral("new file ") + r.path;
    case TUndoKind::Scratch: return QStringLiteral("copy ") + r.path;
    case TUndoKind::Kept: return QStringLiteral("file ") + r.path;
    case TUndoKind::Value:
      return QStringLiteral("value ") + UndoKeyText(r.hive, r.key) + QStringLiteral(" \"") + r.name +
             QLatin1Char('"');
    // Keys are stored outermost first, so a KeysMade record is named by its innermost new key and
    // a KeysDeleted record by the outermost deleted key.
    case TUndoKind::KeysMade: return QStringLiteral("new key ") + UndoKeyText(r.hive, r.keys.last().path);
    case TUndoKind::KeysDeleted: return QStringLiteral("deleted key ") + UndoKeyText(r.hive, r.keys.first().path);
    case TUndoKind::Header:
    case TUndoKind::Commit: break;
  }
  // Header, Commit and any other kind give an empty string.
  return QString();
}

// Syncing the directory makes a created or unlinked name durable, not only the file's data. A
// folder that cannot be opened is skipped, and the fsync result is not checked.
void SyncFolderOf(const QString& path) {
  const int fd = ::open(Native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QStringList UndoJournalPaths() {
  const QDir folder(UndoJournalFolder());
  QStringList paths;
  // Only names matching run-*.journal are taken, hidden ones included, sorted by name.
  for (const QString& name :
       folder.entryList({QStringLiteral("run-*.journal")}, QDir::Files | QDir::Hidden, QDir::Name))
    paths << folder.filePath(name);
  return paths;
}

TUndoJournalFile::~TUndoJournalFile() { Close(); }

void TUndoJournalFile::Create() {
  const QString folder = UndoJournalFolder();
  // chmod runs even when the folder already existed, so the folder ends up 0700 either way.
  if (!QDir().mkpath(folder) || ::chmod(Native(folder).constData(), 0700) != 0)
    throw EChangeRefused(errno, Refusal(folder));
  // O_EXCL makes sure each name is new. A collision (EEXIST) tries another random name, up to 100
  // times, and any other error stops the loop at once.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    path_ = folder + QStringLiteral("/run-%1-%2.journal")
                         .arg(::getpid())
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    fd_ = ::open(Native(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                 0600);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  // The non-blocking exclusive flock marks the journal as a live run's and is held until Close.
  // errno is saved first because Close may change it.
  if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    Close();
    throw EChangeRefused(err, Refusal(path_));
  }
#ifdef QX_TEST_HOOKS
  bool ok = false;
  const qint64 room = qEnvironmentVariable("QX_TEST_JOURNAL_ROOM").toLongLong(&ok);
  // room_ stays -1 unless the variable parses as a number.
  if (ok) room_ = room;
#endif
  // The new name is synced into its folder before any record is appended, so a crash after this
  // point still leaves the journal where it can be found.
  SyncFolderOf(path_);
}

bool TUndoJournalFile::OpenDead(const QString& path) {
  Close();
  fd_ = ::open(Native(path).constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) return false;
  path_ = path;
  // Getting the lock means no live process holds the journal, and holding it stops another cleanup
  // from opening it the same way. When the lock fails, the file is closed but path_ keeps the
  // given path.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  Close();
  return false;
}

bool TUndoJournalFile::OpenToRead(const QString& path) {
  Close();
  // No lock is taken, so the file may still grow; Records returns whichever whole frames exist at
  // the moment it reads.
  fd_ = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  path_ = path;
  return fd_ >= 0;
}

void TUndoJournalFile::Append(const TUndoRecord& record) {
  QByteArray frame = EncodeUndoRecord(record);
  const qsizetype whole = frame.size();
  qsizetype done = 0;
  struct stat st {};
  // Only test builds set room_. When the frame would push the file past it, the frame is cut to
  // half its size or to the room left, whichever is less. For example, with room 100, size 80 and
  // a 30-byte frame, 15 bytes are written and then the ENOSPC path below runs.
  if (room_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size + frame.size() > room_) {
    // As a full disk does: part of the frame is written, then no more.
    frame.truncate(qMax<qint64>(0, qMin<qint64>(frame.size() / 2, room_ - st.st_size)));
  }
  while (done < frame.size()) {
    const ssize_t n = ::write(fd_, frame.constData() + done, static_cast<size_t>(frame.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 is treated as ENOSPC. Refuse never returns, so done grows only by a
    // positive count.
    if (n <= 0) Refuse(n < 0 ? errno : ENOSPC, done);
    done += n;
  }
  // A frame shortened for a test ends here, with all of its written bytes counted so they can be
  // cut off again.
  if (done < whole) Refuse(ENOSPC, done);
  // The record is on disk before the caller makes the change it describes; a failed sync also cuts
  // the frame back.
  if (::fdatasync(fd_) != 0) Refuse(errno, done);
#ifdef QX_TEST_HOOKS
  ++syncCount;
  if (syncHook != nullptr) syncHook();
#endif
}

// A record that could not be written whole is cut off again, so the
// journal ends with its last whole record.
void TUndoJournalFile::Refuse(int code, qsizetype written) {
  struct stat st {};
  // The file is opened O_APPEND, so the bytes just written are its last ones, and subtracting
  // written from the current size restores the previous end. Errors here are ignored because the
  // exception is thrown regardless.
  if (written > 0 && ::fstat(fd_, &st) == 0) {
    if (::ftruncate(fd_, st.st_size - written) == 0) ::fdatasync(fd_);
  }
  throw EChangeRefused(code, Refusal(path_));
}

QList<TUndoRecord> TUndoJournalFile::Records() const {
  // A closed journal reads as having no records.
  return fd_ < 0 ? QList<TUndoRecord>() : DecodeUndoRecords(ReadAll(fd_));
}

bool TUndoJournalFile::Truncate() {
  // A closed file, a failed cut or a failed sync each give false.
  return fd_ >= 0 && ::ftruncate(fd_, 0) == 0 && ::fdatasync(fd_) == 0;
}

bool TUndoJournalFile::Remove() {
  // Nothing open counts as success, so a second Remove after the first one has closed the file
  // returns true.
  if (fd_ < 0 || path_.isEmpty()) return true;
  // A journal that is already gone (ENOENT) still counts as removed.
  if (::unlink(Native(path_).constData()) != 0 && errno != ENOENT) return false;
  // errno is saved so that the rmdir below, which fails while other journals remain, does not
  // change what the caller sees.
  const int err = errno;
  SyncFolderOf(path_);
  Close();
  // The folder stays only while a journal is in it.
  ::rmdir(Native(UndoJournalFolder()).constData());
  errno = err;
  return true;
}

void TUndoJournalFile::Close() {
  // Close can run any number of times; setting fd_ to -1 marks the object closed for IsOpen and
  // the other methods.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

#ifdef QX_TEST_HOOKS
int UndoJournalSyncs() { return syncCount; }
void SetUndoJournalSyncHook(void (*hook)()) { syncHook = hook; }
#endif
