/*
 * Wraps TRegistry for the engine's registry reads, writes, tree deletion and RunOnce entries.
 * Reads go through ReadValue, which turns a missing key or value or any exception into the
 * caller's default; writes go through WriteValue, which turns any failure into EIRCannotWriteValue
 * carrying the registry's cause, or EIRDiskFull when the disk is full. Every TRootKeys value is
 * used directly as an index into kRootHandles, so the enum and the table must list the roots in
 * the same order.
 */
#include "installer/engine/routines_Registry.h"

#include "installer/engine/routines_Exceptions.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryApi.h"
#include "platform/registry/RegistryException.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/system/RestartService.h"

#include <algorithm>

namespace {

// What the run's registry writes may take at most.
constexpr std::int64_t kRegistryRoom = 256 * 1024;

// The registry's folder and the bytes its disk lacks.
[[noreturn]] void RaiseRegistryDiskFull() {
  const QString folder = RegistryFolder();
  // Free space is clamped at 0 and the shortfall at 1: with 100000 bytes free this reports 162144,
  // and with 300000 free it reports 1.
  const std::int64_t missing = std::max<std::int64_t>(1, kRegistryRoom - std::max<std::int64_t>(0, DiskFree(folder)));
  throw EIRDiskFull(Format(TranslateExceptionText(QString::fromLatin1(kTextNoRoom)), {folder, QString::number(missing)}));
}

constexpr HKEY kRootHandles[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER,
                                 HKEY_DYN_DATA,     HKEY_LOCAL_MACHINE,  HKEY_USERS};

bool IsRootKeys(TRootKeys root) { return root >= hkClassesRoot && root <= hkUsers; }

// Runs read on the opened key; def when the key or value is missing or any
// step fails.
template <typename T, typename Read>
T ReadValue(TRootKeys root, const QString& key, const QString& name, const T& def, Read read) {
  try {
    TRegistry registry;
    SetRegistryRoot(registry, root);
    // Each check short-circuits to def, so read only runs on an opened key holding the value.
    if (!registry.KeyExists(key) || !registry.OpenKey(key, false) || !registry.ValueExists(name))
      return def;
    return read(registry);
  } catch (const Exception&) {
    return def;
  }
}

// Opens key for writing and runs write; any failure raises error, with
// the registry's own words for the cause on a line of their own.
template <typename Write>
void WriteValue(TRootKeys root, const QString& key, const Exception& error, Write write) {
  // Stays empty when OpenKey only returns false, so the message is then error's alone.
  QString cause;
  try {
    TRegistry registry;
    SetRegistryRoot(registry, root);
    if (registry.OpenKey(key, true)) {
      write(registry);
      return;
    }
  } catch (const ERegistryException& e) {
    // A full disk gets its own exception, which callers catching EIRCannotWriteValue still receive
    // since it derives from it.
    if (e.ErrorCode() == ERROR_DISK_FULL) RaiseRegistryDiskFull();
    cause = RegistryFailureText(e);
  } catch (const Exception& e) {
    cause = RegistryFailureText(e);
  }
  throw EIRCannotWriteValue(cause.isEmpty() ? error.Message() : error.Message() + u'\n' + cause);
}

void DeleteTree(TRegistry& registry, const QString& key) {
  TStringList names;
  // Sub-key names are gathered and the key closed before recursing, because the recursion reopens
  // keys on the same TRegistry; children go before their parent.
  if (registry.OpenKey(key, false)) {
    registry.GetKeyNames(&names);
    registry.CloseKey();
  }
  for (int i = 0; i < names.Count(); ++i) {
    try {
      DeleteTree(registry, key + QLatin1Char('\\') + names[i]);
    } catch (const Exception&) {
      // Errors are ignored; the walk goes on with the next sub-key.
    }
  }
  registry.DeleteKey(key);
}

QString FreeRunOnceName(TRegistry& registry, const QString& name) {
  QString candidate = name;
  // With "Setup" and "Setup1" taken, the loop returns "Setup2"; the check runs on the key already
  // open.
  for (int n = 1; registry.ValueExists(candidate); ++n)
    candidate = name + QString::number(n);
  return candidate;
}

}  // namespace

QString RegistryFailureText(const Exception& e) {
  QString text = e.Message();
  if (const auto* registry = dynamic_cast<const ERegistryException*>(&e)) {
    const QString cause = RegErrorText(registry->ErrorCode());
    // The cause is added only for a real error code not already at the message's end, so it is not
    // shown twice.
    if (registry->ErrorCode() != ERROR_SUCCESS && !text.endsWith(cause)) text += QStringLiteral(": ") + cause;
  }
  return text;
}

TRootKeys RootKeyFromHKEY(HKEY key, TRootKeys def) {
  // Returns def for a handle not in the table.
  for (int i = hkClassesRoot; i <= hkUsers; ++i) {
    if (kRootHandles[i] == key)
      return static_cast<TRootKeys>(i);
  }
  return def;
}

void SetRegistryRoot(TRegistry& registry, TRootKeys root) {
  if (IsRootKeys(root))
    registry.SetRootKey(kRootHandles[root]);
}

void WriteRegString(TRootKeys root, const QString& key, const QString& name, const QString& value) {
  const EIRCannotWriteValue error(QString::fromLatin1(kTextCannotWriteRegValue), {key, name, value});
  WriteValue(root, key, error, [&](TRegistry& registry) { registry.WriteString(name, value); });
}

void WriteRegInteger(TRootKeys root, const QString& key, const QString& name, int value) {
  // Unlike the string write, the error message is the key alone.
  const EIRCannotWriteValue error(key);
  WriteValue(root, key, error, [&](TRegistry& registry) { registry.WriteInteger(name, value); });
}

QString ReadRegString(TRootKeys root, const QString& key, const QString& name, const QString& def) {
  return ReadValue<QString>(root, key, name, def,
                            [&](TRegistry& registry) { return registry.ReadString(name); });
}

int ReadRegInteger(TRootKeys root, const QString& key, const QString& name, int def) {
  return ReadValue<int>(root, key, name, def,
                        [&](TRegistry& registry) { return registry.ReadInteger(name); });
}

void DeleteRegKeyTree(TRootKeys root, const QString& key) {
  // An empty key would open the root and wipe the whole hive.
  if (QString(key).remove(QLatin1Char('\\')).isEmpty())
    return;
  try {
    TRegistry registry;
    SetRegistryRoot(registry, root);
    DeleteTree(registry, key);
  } catch (const Exception&) {
  }
}

bool AddRunOnce(const QString& name, const QString& value, bool unique) {
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.SetLazyWrite(false);
    if (!registry.OpenKey(QString::fromLatin1(kRunOnceKey), true))
      return false;
    registry.WriteString(unique ? FreeRunOnceName(registry, name) : name, value);
    registry.CloseKey();
    // RunOnce commands run at the next login through the restart runner.
    ScheduleRestartRunner();
    // True only after the write and the runner's scheduling both succeed; any exception gives
    // false.
    return true;
  } catch (const Exception&) {
    return false;
  }
}
