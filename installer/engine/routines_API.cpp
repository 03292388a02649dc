/*
 * Answers the engine's operating-system queries on Linux: the Windows and system folders sit under
 * the XDG data home and are made on first use, and temporary names come from the private temp-file
 * helper. Failures raise EAPIRoutines with fixed English texts.
 */
#include "installer/engine/routines_API.h"

#include "installer/engine/routines_Exceptions.h"
#include "platform/rtl/FileUtils.h"

#include <QDir>

#include <unistd.h>

namespace {

QString DataHome() {
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  // Relative values are invalid by the XDG rules and are ignored.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
    return QDir::cleanPath(xdg);
  // With XDG_DATA_HOME unset and home /home/u, this gives /home/u/.local/share.
  return QDir::homePath() + QStringLiteral("/.local/share");
}

QString EnsureDir(const QString& dir, const char* failure) {
  if (!DirectoryExists(dir) && !ForceDirectories(dir))
    throw EAPIRoutines(QString::fromLatin1(failure));
  return dir;
}

}  // namespace

QString GetShortPath(const QString& longPath) { return longPath; }

int GetWindowsVersionKind() { return 2; }

QString CreateTempFileName(bool keep, const QString& suffix) {
  QString name;
  try {
    ::close(CreatePrivateTempFd(QStringLiteral("bat"), suffix, name));
  } catch (const Exception&) {
    throw EAPIRoutines(QString::fromLatin1(kTextNoTempFile));
  }
  if (!keep)
    DeleteFile(name);
  return name;
}

QString GetWindowsDir() {
  return EnsureDir(DataHome() + QStringLiteral("/qx/windows"), kTextNoWindowsDir);
}

QString GetSystemDir() {
  QString windows;
  try {
    windows = GetWindowsDir();
  } catch (const EAPIRoutines&) {
    // Any failure of the Windows folder is reported with the system-folder text.
    throw EAPIRoutines(QString::fromLatin1(kTextNoSystemDir));
  }
  return EnsureDir(windows + QStringLiteral("/system"), kTextNoSystemDir);
}
