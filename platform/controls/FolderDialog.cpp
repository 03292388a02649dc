#include "platform/controls/FolderDialog.h"

#include "platform/controls/FileDialogs.h"
#include "platform/rtl/GuardedEntry.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QFileDialog>
#include <QUrl>

namespace {

// Nothing of path exists, but the folders it would be made in.
bool CanBeMade(const QString& path) {
  QFileInfo info(path);
  if (info.exists() || !info.isAbsolute()) return false;
  QString parent = info.absolutePath();
  while (!QFileInfo::exists(parent)) {
    const QString up = QFileInfo(parent).absolutePath();
    if (up == parent) return false;
    parent = up;
  }
  return QFileInfo(parent).isDir();
}

class TQtFolderDialog : public QFileDialog {
 public:
  explicit TQtFolderDialog(bool newFolderAllowed) : newFolderAllowed_(newFolderAllowed) {}
  QString made;

  void accept() override {
    ChooseTheTypedName(*this);
    // Qt's own accept refuses a folder that is not there yet.
    const QStringList names = selectedFiles();
    if (newFolderAllowed_ && names.size() == 1 && CanBeMade(names.first())) {
      made = QDir::cleanPath(names.first());
      done(QDialog::Accepted);
      return;
    }
    QFileDialog::accept();
  }

 private:
  bool newFolderAllowed_;
};

// Qt disables its accept button while the typed folder is not there: a
// folder that can be made enables it again (after Qt's own check).
void AllowNewFolders(TObject* sender, QFileDialog& dialog) {
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (field == nullptr || buttons == nullptr) return;
  GuardedConnect(sender, field, &QLineEdit::textChanged, &dialog, [&dialog, buttons](const QString& typed) {
    if (typed.isEmpty() || !CanBeMade(QDir::cleanPath(dialog.directory().absoluteFilePath(typed)))) return;
    for (QAbstractButton* button : buttons->buttons())
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setEnabled(true);
  });
}

void SetText(QFileDialog& dialog, QFileDialog::DialogLabel label, const QString& text) {
  if (!text.isEmpty()) dialog.setLabelText(label, text);
}

}  // namespace

bool TFolderDialog::Execute() {
  folder_.clear();
  driverChoice_.clear();
  TQtFolderDialog dialog(newFolderAllowed_);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setViewMode(QFileDialog::List);
  if (!texts_.title.isEmpty()) dialog.setWindowTitle(texts_.title);
  SetText(dialog, QFileDialog::LookIn, texts_.lookIn);
  SetText(dialog, QFileDialog::FileName, texts_.fileName);
  SetText(dialog, QFileDialog::Accept, texts_.accept);
  SetText(dialog, QFileDialog::Reject, texts_.reject);
  if (!directory_.isEmpty()) dialog.setDirectory(directory_);
  if (newFolderAllowed_) AllowNewFolders(this, dialog);
  // No file types for folders, and places named by their paths: no word
  // of the dialog's own stays on screen.
  for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
    if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(name))) widget->hide();
  dialog.setSidebarUrls({QUrl::fromLocalFile(QDir::homePath()), QUrl::fromLocalFile(QDir::rootPath())});
  if (!RunModal(dialog)) return false;
  // The driver's folder as given: the view may still be loading it.
  if (!driverChoice_.isEmpty()) {
    folder_ = driverChoice_;
    return true;
  }
  if (!dialog.made.isEmpty()) {
    folder_ = dialog.made;
    return true;
  }
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  folder_ = chosen.first();
  return true;
}

QFileDialog* TFolderDialog::FileDialog() const {
  return static_cast<QFileDialog*>(ActiveDialog());
}

void TFolderDialog::ChooseFolder(const QString& folder) {
  QFileDialog* dialog = FileDialog();
  if (dialog == nullptr) return;
  driverChoice_ = folder;
  dialog->setDirectory(folder);
  dialog->selectFile(folder);
  static_cast<QDialog*>(dialog)->accept();
}
