#pragma once
// What an install run made that an uninstall of the product takes away
// again once it is empty: the registry keys that were missing when the run
// began, and the folders among the places runs write into (program files,
// the menu, the desktop, the autostart and the "Windows" folder, with the
// folders above them) that were missing then. They are kept in the
// product's uninstall log under "Made" ("Keys" and "Folders", values "1",
// "2", ...), with what an earlier install of the product made; a key or
// folder that was there before a run is never in it.

#include <QSet>
#include <QString>
#include <QStringList>

class TInstallMade {
 public:
  // Takes what exists now.
  void Take();
  // Writes into the log key (under HKEY_LOCAL_MACHINE) what exists now and
  // did not when Take ran. Raises as the registry routines do.
  void Record(const QString& logKey) const;

  // The key paths ("HKEY_LOCAL_MACHINE\...") of the registry now.
  static QSet<QString> Keys();

 private:
  QSet<QString> keys_;  // folded
  QSet<QString> folders_;
  QStringList places_;
};
