/*
 * Records which registry keys and folders an install run created, so an uninstall can remove them
 * later. Take must run before the run changes anything. It stores every key path under
 * HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, case-folded, and which candidate folders already
 * exist. Record then compares the present state against that snapshot. It appends anything new to
 * the numbered values under the log's Made\Keys and Made\Folders, keeping what those lists already
 * held.
 */
#include "installer/engine/InstallMade.h"

#include "installer/engine/InstallUndo.h"

#include "installer/engine/routines_Registry.h"
#include "platform/registry/RegistryApi.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace {

// Walks the whole subtree depth-first. Child names are all collected before the handle is closed,
// and each child is then opened afresh. A key that cannot be opened is silently skipped together
// with its subtree.
void AddKeys(HKEY root, const QString& rootName, const QString& path, QSet<QString>& out) {
  HKEY key{};
  if (RegOpenKeyEx(root, path, KEY_READ, &key) != ERROR_SUCCESS) return;
  QStringList children;
  QString name;
  for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i) children << name;
  RegCloseKey(key);
  for (const QString& child : children) {
    // Starting from an empty path, "Software" becomes "Software\Vendor" one level down, stored as
    // "HKEY_CURRENT_USER\Software\Vendor".
    const QString sub = path.isEmpty() ? child : path + u'\\' + child;
    out.insert(rootName + u'\\' + sub);
    AddKeys(root, rootName, sub, out);
  }
}

// The places runs write into, with the folders above them below the home;
// read without making any of them.
QStringList Places() {
  const QString home = QDir::cleanPath(QDir::homePath());
  const QString shell = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
  const QString sources[] = {
      ReadRegString(hkLocalMachine, QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion"),
                    QStringLiteral("ProgramFilesDir"), QString()),
      ReadRegString(hkCurrentUser, shell, QStringLiteral("Programs"), QString()),
      ReadRegString(hkCurrentUser, shell, QStringLiteral("Desktop"), QString()),
      ReadRegString(hkCurrentUser, shell, QStringLiteral("Startup"), QString()),
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/qx/windows")};
  QStringList places;
  for (const QString& place : sources) {
    // Climbs parent by parent while the folder stays strictly below home. With home /home/u,
    // /home/u/.local/share/qx/windows yields itself, then qx, share and .local; it stops at
    // /home/u itself. Empty or relative sources yield nothing.
    for (QString folder = QDir::cleanPath(place);
         QDir::isAbsolutePath(folder) && folder.startsWith(home + u'/');
         folder = QFileInfo(folder).path()) {
      if (!places.contains(folder)) places << folder;
    }
  }
  return places;
}

bool IsFolder(const QString& path) {
  const QFileInfo info(path);
  // A symbolic link to a folder is not counted as a folder.
  return info.isDir() && !info.isSymLink();
}

// The values of key, in their order.
QStringList Listed(const QString& key) {
  QStringList list;
  // Numbering starts at "1", and the first missing or empty value ends the list.
  for (int i = 1;; ++i) {
    const QString value = ReadRegString(hkLocalMachine, key, QString::number(i), QString());
    if (value.isEmpty()) break;
    list << value;
  }
  return list;
}

void WriteListed(const QString& key, const QStringList& list) {
  // Writes values 1..n and removes nothing beyond n. The lists only grow, because Record starts
  // from Listed.
  for (int i = 0; i < list.size(); ++i)
    WriteRegString(hkLocalMachine, key, QString::number(i + 1), list[i]);
}

}  // namespace

QSet<QString> TInstallMade::Keys() {
  QSet<QString> keys;
  for (const auto& [root, name] : {std::pair{HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
                                   std::pair{HKEY_CURRENT_USER, "HKEY_CURRENT_USER"}})
    AddKeys(root, QString::fromLatin1(name), QString(), keys);
  return keys;
}

void TInstallMade::Take() {
  keys_.clear();
  // Folding the case makes the later comparison with Keys() case-insensitive.
  for (const QString& key : Keys()) keys_.insert(key.toCaseFolded());
  places_ = Places();
  folders_.clear();
  for (const QString& folder : places_)
    if (IsFolder(folder)) folders_.insert(folder);
}

void TInstallMade::Record(const QString& logKey) const {
  // Dropping a trailing backslash keeps the log-key match to a single separator.
  const QString log = logKey.endsWith(u'\\') ? logKey.chopped(1) : logKey;
  const QString own = QStringLiteral("HKEY_LOCAL_MACHINE") + log;
  const QString keysKey = log + QStringLiteral("\\Made\\Keys");
  const QString foldersKey = log + QStringLiteral("\\Made\\Folders");
  QStringList keys = Listed(keysKey);
  for (const QString& key : Keys()) {
    const QString folded = key.toCaseFolded();
    // The log's own keys go with it.
    if (keys_.contains(folded) || folded == own.toCaseFolded() ||
        folded.startsWith(own.toCaseFolded() + u'\\'))
      continue;
    // Skips keys already listed in any case, so entries from an earlier install keep their
    // spelling.
    if (!keys.contains(key, Qt::CaseInsensitive)) keys << key;
  }
  QStringList folders = Listed(foldersKey);
  // A place counts as made only if it was absent at Take, is a real folder now, and is not yet
  // listed.
  for (const QString& folder : places_)
    if (!folders_.contains(folder) && IsFolder(folder) && !folders.contains(folder)) folders << folder;
  // And every folder the run made on the way to its files (a product
  // folder's parent that holds no file of its own).
  for (const QString& folder : InstallRunFoldersMade())
    if (IsFolder(folder) && !folders.contains(folder)) folders << folder;
  WriteListed(keysKey, keys);
  WriteListed(foldersKey, folders);
}
