// System folders and the path meta variables of shortcut texts.

#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/cmp_TInstallContainer.h"
#include "installer/engine/cmp_TPathSpecifier.h"
#include "installer/engine/routines_API.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Registry.h"
#include "installer/engine/routines_Strings.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QStorageInfo>

#include <functional>

namespace {

// The four texts are English keys: RaiseTranslated passes each through the exception translator
// before it is thrown.
constexpr char kTextANil[] = "Cannot expand the %a meta variable because the component is Nil";
constexpr char kTextCNil[] = "Cannot expand the %c meta variable because the component is Nil";
constexpr char kTextCNoContainer[] =
    "Cannot expand the %c meta variable because the Container property is Nil";
constexpr char kTextINoInstall[] =
    "Cannot expand the %i meta variable because there is no TInstall component";

// The default is made only when the value is missing: the "Windows" folder
// it lies in is made when asked for.
QString ShellFolder(const char* value, const std::function<QString()>& def) {
  // A sentinel default lets ReadRegString tell a missing value from one that is present but empty;
  // an empty value is returned as found and does not call def.
  static const QString missing = QStringLiteral("\x01");
  const QString found =
      ReadRegString(hkCurrentUser, QString::fromLatin1(kShellFoldersKey), QString::fromLatin1(value), missing);
  return RemoveBackslash(found == missing ? def() : found);
}

// Joins with a forward slash; rest may hold further levels, as in "Program Files/Common Files".
QString Under(const QString& dir, const char* rest) {
  return dir + QLatin1Char('/') + QString::fromLatin1(rest);
}

// The registry's value, else the folder under the current drive. The
// drive is looked for only then: that asks the file system, and a path is
// expanded for every file of an install.
QString ProgramFilesValue(const char* value, const char* underDrive) {
  const QString key = QString::fromLatin1(kProgramFilesKey);
  const QString name = QString::fromLatin1(value);
  // Any exception from the registry is treated like a missing key or value and falls through to
  // the drive default.
  try {
    TRegistry registry;
    SetRegistryRoot(registry, hkLocalMachine);
    if (registry.KeyExists(key) && registry.OpenKey(key, false) && registry.ValueExists(name))
      return RemoveBackslash(registry.ReadString(name));
  } catch (const Exception&) {
    // read as missing
  }
  // With the current directory on a volume whose root is /mnt/d and "ProgramFilesDir" missing,
  // this gives /mnt/d/Program Files.
  return RemoveBackslash(Under(CurrentDriveDir(), underDrive));
}

// Marked noreturn so the switch cases below need no return after a failed check.
template <class E>
[[noreturn]] void RaiseTranslated(const char* text) {
  throw E(TranslateExceptionText(QString::fromLatin1(text)));
}

QString MetaVariable(QChar letter, TInstallContainer* component) {
  // Letters are compared in lower case, so %A and %a expand alike.
  switch (letter.toLower().unicode()) {
    case 'a':
      // %a needs the component itself and %c its container; both raise
      // EAICannotExpandContainerDirMV, each with its own text.
      if (component == nullptr) RaiseTranslated<EAICannotExpandContainerDirMV>(kTextANil);
      return RemoveBackslash(component->GetExpandedDestDir());
    case 'b':
      return ExpandProgramsDir();
    case 'c': {
      if (component == nullptr) RaiseTranslated<EAICannotExpandContainerDirMV>(kTextCNil);
      TInstallContainer* container = component->ContainerOf();
      if (container == nullptr) RaiseTranslated<EAICannotExpandContainerDirMV>(kTextCNoContainer);
      return RemoveBackslash(container->GetExpandedDestDir());
    }
    case 'd':
      return ExpandDesktopDir();
    case 'f':
      return ExpandCommonFilesDir();
    case 'i': {
      // %i ignores the component and uses the process's current install.
      TCustomInstall* install = CurrentInstall();
      if (install == nullptr) RaiseTranslated<EAICannotExpandInstallDirMV>(kTextINoInstall);
      return RemoveBackslash(install->GetExpandedDestDir());
    }
    case 'm':
      return ExpandStartMenuDir();
    case 'p':
      return ExpandProgramFilesDir();
    case 's':
      return RemoveBackslash(GetSystemDir());
    case 'w':
      return RemoveBackslash(GetWindowsDir());
    default:
      return QString();  // an unknown variable vanishes with its "%"
  }
}

}  // namespace

QString CurrentDriveDir() {
  // Uses the volume holding the working directory, falling back to the root "/" when QStorageInfo
  // cannot describe it.
  const QStorageInfo volume(QDir::currentPath());
  const QString root = volume.isValid() ? volume.rootPath() : QStringLiteral("/");
  return RemoveBackslash(root);
}

QString ExpandStartMenuDir() {
  return ShellFolder("Start Menu", [] { return Under(RemoveBackslash(GetWindowsDir()), "Startmen"); });
}

QString ExpandProgramsDir() {
  // The default nests under the Start Menu folder, so it may itself come from the registry or from
  // the Windows folder.
  return ShellFolder("Programs", [] { return Under(ExpandStartMenuDir(), "Programs"); });
}

QString ExpandDesktopDir() {
  return ShellFolder("Desktop", [] { return Under(RemoveBackslash(GetWindowsDir()), "Desktop"); });
}

QString ExpandStartupDir() {
  return ShellFolder("Startup", [] { return Under(RemoveBackslash(GetWindowsDir()), "Startup"); });
}

QString ExpandProgramFilesDir() {
  return ProgramFilesValue("ProgramFilesDir", "Program Files");
}

QString ExpandCommonFilesDir() {
  return ProgramFilesValue("CommonFilesDir", "Program Files/Common Files");
}

QString ExpandMetaVariables(const QString& text, TInstallContainer* component) {
  // Each letter that ExpandPercentText hands over is resolved by MetaVariable against the same
  // component, so the exceptions for %a, %c and %i arise here.
  return ExpandPercentText(text, [component](QChar c) { return MetaVariable(c, component); });
}
