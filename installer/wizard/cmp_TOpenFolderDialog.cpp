/*
 * Sets up the folder chooser the setup shows: captions translated with their accelerator
 * ampersands dropped, a start folder that exists, and new folders allowed. It then runs the base
 * folder dialog.
 */
#include "installer/wizard/cmp_TOpenFolderDialog.h"

#include "installer/wizard/cmp_TTranslator.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Translated(const char* english) {
  return TranslateText(QString::fromLatin1(english)).remove(QLatin1Char('&'));
}

}  // namespace

QString TOpenFolderDialog::StartFolder(const QString& initialDir) {
  if (initialDir.isEmpty()) return {};
  QString path = QDir::cleanPath(QDir(initialDir).absolutePath());
  // Climbs to the nearest folder that exists. For example, /opt/app/sub where only /opt exists
  // gives /opt. The climb stops at the root, whose parent is itself.
  while (!QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).path();
    if (parent == path) break;
    path = parent;
  }
  return QFileInfo(path).isDir() ? path : QDir::rootPath();
}

bool TOpenFolderDialog::Execute() {
  SetTexts({Translated("Destination Directory"), Translated("Path:"), Translated("Path:"),
            Translated("Proceed"), Translated("Cancel")});
  SetDirectory(StartFolder(initialDir_));
  // The setup makes the folder chosen, as it makes the one typed on a page.
  SetNewFolderAllowed(true);
  return TFolderDialog::Execute();
}
