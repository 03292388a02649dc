/*
 * Stores delayed moves as REG_MULTI_SZ values under the pending-moves key of HKEY_LOCAL_MACHINE,
 * reads them back in enumeration order, and places the runner with its XDG autostart entry.
 * MoveFileEx either acts at once through SafeMove or SafeDelete, or checks the source, writes a
 * record under a fresh UUID and schedules the runner. If scheduling raises, it takes the record
 * back. ScheduleRestartRunner places the runner before writing the entry, so the entry is only
 * written once a runner has been placed. Every MoveFileEx outcome is passed to SetLastError
 * through Fails.
 */
#include "platform/system/RestartService.h"

#include "platform/registry/RegistryApi.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FileUtils.h"
#include "platform/system/LastError.h"
#include "platform/system/RestartRecords.h"
#include "platform/system/SafeMove.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

#include <sys/stat.h>

#include <optional>

namespace {

QString PendingKey() {
  return QString::fromLatin1(kPendingMovesKey);
}

bool Fails(DWORD code) {
  // Success is recorded too, so GetLastError always reflects this call; only a failure code
  // returns true.
  SetLastError(code);
  return code != ERROR_SUCCESS;
}

// One record: each string ends with a zero byte, the list with one more.
QByteArray EncodeMove(DWORD flags, const QString& source, const QString& target) {
  // For example, flags 1, "/a", "/b" encode as "1\0/a\0/b\0\0".
  QByteArray data;
  for (const QString& text : {QString::number(flags), source, target}) {
    data += text.toUtf8();
    data += '\0';
  }
  data += '\0';
  return data;
}

std::optional<TPendingMove> DecodeMove(const QString& id, DWORD type, const QByteArray& data) {
  if (type != REG_MULTI_SZ || !data.endsWith('\0'))
    return std::nullopt;
  // Dropping the final zero and splitting "1\0/a\0/b\0" gives "1", "/a", "/b" and "". A delete,
  // "1\0/a\0\0\0", gives "1", "/a", "" and "". Any other shape is rejected.
  QList<QByteArray> parts = data.chopped(1).split('\0');
  if (parts.size() != 4 || !parts.last().isEmpty())
    return std::nullopt;
  bool ok = false;
  const DWORD flags = QString::fromUtf8(parts[0]).toUInt(&ok);
  const QString source = QString::fromUtf8(parts[1]);
  // Only the source must be non-empty; an empty target marks a delete.
  if (!ok || source.isEmpty())
    return std::nullopt;
  return TPendingMove{id, source, QString::fromUtf8(parts[2]), flags};
}

// A path as the runner will see it: absolute, from whatever folder it runs.
QString Absolute(const QString& path) {
  // Resolved against the caller's current directory at registration time, not the runner's.
  return QFileInfo(path).absoluteFilePath();
}

QString ProgramFolder() {
  if (QCoreApplication::instance())
    return QCoreApplication::applicationDirPath();
  // Without a QCoreApplication, the program folder comes from the /proc/self/exe link.
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

// An argument of a desktop entry's Exec: quoted, with the characters the
// quoting reserves escaped, and then every backslash escaped once more as
// the value's own escape; "%" is doubled as field codes require.
QString DesktopExecArgument(const QString& text) {
  QString quoted;
  for (const QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  // For example, a\b% becomes a\\b% after the loop, then a\\\\b% here, then a\\\\b%% below.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

bool MoveFileEx(const QString& existingFileName, const QString& newFileName, DWORD flags) {
  if (existingFileName.isEmpty())
    return !Fails(ERROR_INVALID_PARAMETER);
  // Used only for an immediate move; a delayed one stores the bit for the runner's Carry.
  const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
  if (!(flags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
    if (newFileName.isEmpty())
      return !Fails(SafeDelete(existingFileName, nullptr));
    return !Fails(
        SafeMove(existingFileName, newFileName, replace, flags & MOVEFILE_COPY_ALLOWED, nullptr));
  }
  // As on Windows, a delayed move cannot also be a copy.
  if (flags & MOVEFILE_COPY_ALLOWED)
    return !Fails(ERROR_INVALID_PARAMETER);
  // lstat makes a dangling symlink count as an existing source.
  struct stat st {};
  if (::lstat(QFile::encodeName(existingFileName).constData(), &st) != 0)
    return !Fails(ERROR_FILE_NOT_FOUND);
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString target = newFileName.isEmpty() ? QString() : Absolute(newFileName);
  // Only the replace bit is kept in the record; the delay and other bits are dropped.
  const LONG written = WritePendingMove(
      id, EncodeMove(flags & MOVEFILE_REPLACE_EXISTING, Absolute(existingFileName), target));
  if (written != ERROR_SUCCESS)
    return !Fails(DWORD(written));
  // Once the record is written, a runner must be scheduled to carry it out.
  try {
    ScheduleRestartRunner();
  } catch (const Exception&) {
    // Registered work that nothing will start is no registration.
    RemovePendingMove(id);
    // The result of the removal is not checked; the caller sees ERROR_ACCESS_DENIED either way.
    return !Fails(ERROR_ACCESS_DENIED);
  }
  return !Fails(ERROR_SUCCESS);
}

LONG WritePendingMove(const QString& id, const QByteArray& record) {
  TRegKey key;
  // The key is created on first registration; the flush below makes the value durable before
  // success is returned.
  LONG result = RegCreateKeyEx(HKEY_LOCAL_MACHINE, PendingKey(), KEY_ALL_ACCESS, &key.handle);
  if (result == ERROR_SUCCESS)
    result = RegSetValueEx(key.handle, id, REG_MULTI_SZ, record);
  if (result == ERROR_SUCCESS)
    result = RegFlushKey(key.handle);
  return result;
}

LONG RemovePendingMove(const QString& id) {
  TRegKey key;
  // Opens rather than creates, so a missing key returns the open error and nothing is created.
  LONG result = RegOpenKeyEx(HKEY_LOCAL_MACHINE, PendingKey(), KEY_ALL_ACCESS, &key.handle);
  if (result == ERROR_SUCCESS)
    result = RegDeleteValue(key.handle, id);
  if (result == ERROR_SUCCESS)
    result = RegFlushKey(key.handle);
  return result;
}

std::vector<TPendingMove> PendingMoves() {
  std::vector<TPendingMove> moves;
  // Values that do not decode as records are skipped silently.
  for (const TRegValue& value : ReadValues(HKEY_LOCAL_MACHINE, PendingKey()))
    if (auto move = DecodeMove(value.name, value.type, value.data))
      moves.push_back(*move);
  return moves;
}

std::vector<TRegValue> ReadValues(HKEY root, const QString& path) {
  std::vector<TRegValue> values;
  TRegKey key;
  // A key that cannot be opened reads as no values.
  if (RegOpenKeyEx(root, path, KEY_READ, &key.handle) != ERROR_SUCCESS)
    return values;
  TRegValue value;
  // Enumeration stops at the first index that does not return ERROR_SUCCESS. One TRegValue is
  // refilled on each pass and copied into the list.
  for (DWORD i = 0;
       RegEnumValue(key.handle, i, &value.name, &value.type, &value.data) == ERROR_SUCCESS; ++i)
    values.push_back(value);
  return values;
}

void ScheduleRestartRunner() {
  // If no runner can be placed, this raises and no entry is written.
  PlaceRestartRunner();
  const QString path = RestartRunnerAutostartPath();
  ForceDirectories(QFileInfo(path).absolutePath());
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Pending file replacements\n"
                            "Comment=Finishes the file replacements and commands left for the "
                            "next login\n"
                            "Exec=%1\n"
                            "Terminal=false\n"
                            "NoDisplay=true\n")
                            .arg(DesktopExecArgument(RestartRunnerPath()));
  WriteFileAtomically(path, entry.toUtf8());
}

QString RestartRunnerFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/qx/bin");
}

QString RestartRunnerPath() {
  return RestartRunnerFolder() + QLatin1Char('/') + QLatin1String(kRestartRunnerName);
}

QString CarriedRestartRunnerPath() {
  const QString beside = ProgramFolder() + QLatin1Char('/') + QLatin1String(kRestartRunnerName);
  // An unexecutable or missing file beside the program yields an empty path.
  return QFileInfo(beside).isExecutable() ? beside : QString();
}

void PlaceRestartRunner() {
  const QString target = RestartRunnerPath();
  const QString source = CarriedRestartRunnerPath();
  // When nothing is carried, or the carried file is the placed one (equal canonical paths), a copy
  // is not made; an executable runner must already be there.
  if (source.isEmpty() || QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
    if (QFileInfo(target).isExecutable())
      return;
    throw EAtomicFileError(target, ENOENT);
  }
  QFile carried(source);
  if (!carried.open(QIODevice::ReadOnly))
    throw EAtomicFileError(target, ENOENT);
  const QByteArray program = carried.readAll();
  QFile placed(target);
  // The same bytes, already executable, leave the placed runner untouched.
  if (placed.open(QIODevice::ReadOnly) && placed.readAll() == program &&
      QFileInfo(target).isExecutable())
    return;
  // Closed before the atomic replacement of the same path.
  placed.close();
  ForceDirectories(RestartRunnerFolder());
  TAtomicFile file(target);
  // The mode is set before Commit, so the runner appears at its path already executable.
  file.SetMode(0755);
  file.Write(program);
  file.Commit();
}

QString RestartRunnerAutostartPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/autostart/") + QLatin1String(kRestartRunnerName) +
         QStringLiteral(".desktop");
}

bool TRestartReport::AllDone() const {
  // A step counts as finished when done, skipped or waiting. With no steps, the result depends
  // only on whether the killed runs were taken back whole.
  for (const TRestartStep& step : steps)
    if (!step.done && !step.skipped && !step.waiting)
      return false;
  return takenBack.Whole();
}
