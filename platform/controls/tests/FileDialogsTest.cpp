// File dialogs answered through the modal driver: filters, default
// extension, the checks of Options and the current directory.
#include "platform/controls/tests/ControlsTestSupport.h"

#include "platform/controls/ColorDialog.h"
#include "platform/controls/FileDialogs.h"
#include "platform/controls/FolderDialog.h"
#include "platform/controls/FontDialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QHeaderView>

#include <algorithm>
#include <vector>

namespace {

// Keeps the process's current directory across tests, because executing a dialog without
// ofNoChangeDir moves it into the chosen folder.
class FileDialogsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    savedCwd = QDir::currentPath();
  }
  void TearDown() override {
    QDir::setCurrent(savedCwd);
    ControlsTest::TearDown();
  }

  // Writes a one-byte file into the temporary folder and returns its full path. A failed open is
  // recorded as a test failure, but the path is still returned.
  QString Touch(const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return path;
  }

  // Answers file dialogs with fileAnswer (rejecting when it is empty or a
  // check keeps the dialog open) and boxes with boxAnswer.
  void Answer(QStringList fileAnswer, TModalResult boxAnswer = mrYes) {
    // The answers are captured by value so the driver keeps working after Answer returns. Each
    // call replaces the earlier driver, so every Execute uses the latest Answer. Message boxes
    // raised by the dialog's checks come through here as well, while the file dialog is still
    // open.
    app->ModalDriver = [this, fileAnswer, boxAnswer](TObject* modal) {
      if (auto* box = dynamic_cast<TMessageForm*>(modal)) {
        boxes.append({box->Caption(), box->Text(), box->Icon()});
        box->ClickButton(boxAnswer);
        return;
      }
      auto* d = dynamic_cast<TOpenDialog*>(modal);
      // Any other modal object fails the test; the assertion returns only from the driver.
      ASSERT_NE(d, nullptr);
      QFileDialog* qt = d->FileDialog();
      ASSERT_NE(qt, nullptr);
      // Recorded before onShow runs, so these show what the dialog set up rather than what onShow
      // changes afterwards.
      shownTitle = qt->windowTitle();
      shownFilter = qt->selectedNameFilter();
      shownFolder = qt->directory().absolutePath();
      shownMode = qt->fileMode();
      if (onShow) onShow(qt);
      // AcceptFiles returning false means a check kept the dialog open; rejecting then makes
      // Execute return false.
      if (fileAnswer.isEmpty() || !d->AcceptFiles(fileAnswer)) qt->reject();
    };
  }

  QTemporaryDir dir;
  QString savedCwd;
  QString shownTitle;
  QString shownFilter;
  QString shownFolder;
  // Holds the mode of the most recently shown dialog; AnyFile is only the starting value.
  QFileDialog::FileMode shownMode = QFileDialog::AnyFile;
  // Runs after the shown values are recorded and before the answer is given. It persists across
  // every Execute in a test until replaced.
  std::function<void(QFileDialog*)> onShow;
};

TEST(QtNameFilters, PairsTextsWithMasks) {
  // Filter text alternates description and mask, separated by '|'. The mask is appended in
  // parentheses unless the description already carries it, and ';' between masks becomes a space.
  EXPECT_EQ(QtNameFilters("Sanalistat (*.lst)|*.lst|Kaikki|*.*"),
            (QStringList{"Sanalistat (*.lst)", "Kaikki (*.*)"}));
  EXPECT_EQ(QtNameFilters("Kaikki (*.bmp;*.ico)|*.bmp;*.ico"),
            QStringList{"Kaikki (*.bmp *.ico)"});
  EXPECT_EQ(QtNameFilters("Kuvat|*.bmp;*.ico"), QStringList{"Kuvat (*.bmp *.ico)"});
  EXPECT_TRUE(QtNameFilters("").isEmpty());
  // An odd number of pieces, such as a description without a mask, yields no filters.
  EXPECT_TRUE(QtNameFilters("Pariton").isEmpty());
}

TEST_F(FileDialogsTest, SaveAppliesFilterIndexAndDefaultExt) {
  auto* save = new TSaveDialog(app.get());
  save->SetFilter("Ristikot (*.vrb)|*.vrb|Kaikki tiedostot|*.*");
  // FilterIndex counts from 1, so 2 selects the second filter. onShow then switches to the first
  // filter, which is why FilterIndex reads 1 afterwards.
  save->SetFilterIndex(2);
  save->SetDefaultExt("vrb");
  save->SetInitialDir(dir.path());
  // The relative name is resolved in the shown folder, and the default extension is appended
  // because none was typed.
  Answer({"ristikko"});
  onShow = [](QFileDialog* qt) { qt->selectNameFilter("Ristikot (*.vrb)"); };
  ASSERT_TRUE(save->Execute());
  EXPECT_EQ(shownFilter.toStdString(), "Kaikki tiedostot (*.*)");  // FilterIndex 2 was selected
  EXPECT_EQ(shownTitle, "Save As");
  EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
  EXPECT_EQ(save->FileName(), dir.filePath("ristikko.vrb"));
  EXPECT_EQ(save->FilterIndex(), 1);  // the filter chosen at the end
  ASSERT_EQ(save->Files()->Count(), 1);
  EXPECT_EQ(save->Files()->Strings(0), save->FileName());
  EXPECT_FALSE(save->Options().Contains(ofExtensionDifferent));
}

TEST_F(FileDialogsTest, AnotherExtensionIsKeptAndReported) {
  auto* save = new TSaveDialog(app.get());
  // A leading dot in DefaultExt is accepted and is not doubled.
  save->SetDefaultExt(".vrb");
  save->SetInitialDir(dir.path());
  save->SetTitle("Tallenna ristikko");
  Answer({"ristikko.txt"});
  ASSERT_TRUE(save->Execute());
  EXPECT_EQ(shownTitle, "Tallenna ristikko");
  EXPECT_EQ(save->FileName(), dir.filePath("ristikko.txt"));
  // A typed extension other than DefaultExt is kept rather than replaced, and it sets
  // ofExtensionDifferent.
  EXPECT_TRUE(save->Options().Contains(ofExtensionDifferent));
}

TEST_F(FileDialogsTest, OverwritePromptAnsweredNoKeepsExecuteFalse) {
  const QString existing = Touch("vanha.vrb");
  auto* save = new TSaveDialog(app.get());
  save->SetOptions({ofOverwritePrompt});
  save->SetInitialDir(dir.path());
  save->SetFileName("alku.vrb");
  // Answering No to the overwrite box keeps the dialog open, so the driver rejects it; FileName
  // keeps its earlier value.
  Answer({"vanha.vrb"}, mrNo);
  EXPECT_FALSE(save->Execute());
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].text.contains("vanha.vrb"));
  EXPECT_EQ(save->FileName(), "alku.vrb");

  boxes.clear();
  // With Yes, the same choice closes the dialog and gives the full path of the existing file.
  Answer({"vanha.vrb"}, mrYes);
  EXPECT_TRUE(save->Execute());
  EXPECT_EQ(boxes.size(), 1);
  EXPECT_EQ(save->FileName(), existing);
}

TEST_F(FileDialogsTest, NoPromptWithoutTheOptionOrForANewFile) {
  Touch("vanha.vrb");
  auto* save = new TSaveDialog(app.get());
  save->SetInitialDir(dir.path());
  // mrNo would make Execute fail if any box appeared; neither an existing file without the option
  // nor a new file with it raises one.
  Answer({"vanha.vrb"}, mrNo);
  EXPECT_TRUE(save->Execute());
  save->SetOptions({ofOverwritePrompt});
  Answer({"uusi.vrb"}, mrNo);
  EXPECT_TRUE(save->Execute());
  EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FileDialogsTest, FileMustExistRefusesAMissingFile) {
  auto* open = new TOpenDialog(app.get());
  open->SetOptions({ofFileMustExist});
  open->SetInitialDir(dir.path());
  // The refusal shows one box, answered OK, and keeps the dialog open, so Execute returns false.
  Answer({"puuttuu.lst"}, mrOk);
  EXPECT_FALSE(open->Execute());
  EXPECT_EQ(boxes.size(), 1);
  EXPECT_EQ(shownTitle, "Open");

  const QString present = Touch("on.lst");
  Answer({"on.lst"}, mrOk);
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->FileName(), present);
  // Still 1: a present file raises no further box.
  EXPECT_EQ(boxes.size(), 1);
}

TEST_F(FileDialogsTest, PathMustExistRefusesAMissingFolder) {
  auto* save = new TSaveDialog(app.get());
  save->SetOptions({ofPathMustExist});
  save->SetInitialDir(dir.path());
  // An absolute path whose folder "ei" does not exist.
  Answer({dir.filePath("ei/ole.vrb")}, mrOk);
  EXPECT_FALSE(save->Execute());
  EXPECT_EQ(boxes.size(), 1);
}

TEST_F(FileDialogsTest, MultiSelectReturnsEveryFile) {
  const QString a = Touch("a.lst");
  const QString b = Touch("b.lst");
  auto* open = new TOpenDialog(app.get());
  open->SetOptions({ofAllowMultiSelect});
  open->SetInitialDir(dir.path());
  Answer({"a.lst", "b.lst"});
  ASSERT_TRUE(open->Execute());
  // ofAllowMultiSelect switches Qt to ExistingFiles. Files keeps the order of the answer, and
  // FileName is the first of them.
  EXPECT_EQ(shownMode, QFileDialog::ExistingFiles);
  ASSERT_EQ(open->Files()->Count(), 2);
  EXPECT_EQ(open->Files()->Strings(0), a);
  EXPECT_EQ(open->Files()->Strings(1), b);
  EXPECT_EQ(open->FileName(), a);
}

TEST_F(FileDialogsTest, CancelChangesNothing) {
  auto* open = new TOpenDialog(app.get());
  open->SetFileName("entinen.lst");
  open->SetFilterIndex(1);
  Answer({});
  EXPECT_FALSE(open->Execute());
  EXPECT_EQ(open->FileName(), "entinen.lst");
  EXPECT_EQ(open->Files()->Count(), 0);
  // The Qt dialog exists only during Execute, so it is null once Execute returns.
  EXPECT_EQ(open->FileDialog(), nullptr);
}

TEST_F(FileDialogsTest, CurrentDirectoryFollowsTheChoiceUnlessNoChangeDir) {
  QDir(dir.path()).mkdir("alikansio");
  const QString sub = QDir(dir.filePath("alikansio")).absolutePath();
  auto* open = new TOpenDialog(app.get());
  open->SetInitialDir(sub);
  open->SetOptions({ofNoChangeDir});
  // x.lst need not exist, because ofFileMustExist is not set.
  Answer({"x.lst"});
  ASSERT_TRUE(open->Execute());
  EXPECT_EQ(QDir::currentPath(), savedCwd);

  open->SetOptions({});
  ASSERT_TRUE(open->Execute());
  // Without ofNoChangeDir, the current directory becomes the chosen file's folder.
  EXPECT_EQ(QDir::currentPath(), sub);
}

TEST_F(FileDialogsTest, AcceptingAFolderOpensIt) {
  QDir(dir.path()).mkdir("kansio");
  const QString inside = Touch("kansio/sisalla.lst");
  auto* open = new TOpenDialog(app.get());
  open->SetInitialDir(dir.path());
  bool stayedOpen = false;
  QString folderAfter;
  app->ModalDriver = [&](TObject*) {
    // Accepting a folder name navigates into it and returns false instead of closing. The next
    // relative name is then resolved inside that folder.
    stayedOpen = !open->AcceptFiles({"kansio"});
    folderAfter = open->FileDialog()->directory().absolutePath();
    open->AcceptFiles({"sisalla.lst"});
  };
  ASSERT_TRUE(open->Execute());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(folderAfter, QDir(dir.filePath("kansio")).absolutePath());
  EXPECT_EQ(open->FileName(), inside);
}

// A whole path typed into the field while the field lacks the focus (the
// completion list takes it as it closes under a quick typist) leaves the
// folder typed on the way selected in Qt's views: every dialog for one
// name gives the name typed.
TEST_F(FileDialogsTest, AFolderTypedOnTheWayToANameIsNotChosen) {
  QDir(dir.path()).mkpath(QStringLiteral("kansio/sisempi"));
  const QString folder = QDir(dir.filePath(QStringLiteral("kansio"))).absolutePath();
  const QString picture = Touch(QStringLiteral("kansio/kuva.bmp"));
  // Types folder, then name, into the field of the dialog that shows;
  // false unless the views then still hold the folder's row.
  auto typeOnTheWay = [&](QFileDialog* qt, const QString& name) {
    // Object names of widgets inside Qt's own dialog. If either widget is missing, the lambda
    // returns false and the folder-row check fails.
    auto* field = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* view = qt->findChild<QListView*>(QStringLiteral("listView"));
    if (field == nullptr || view == nullptr) return false;
    // Clearing the focus before each step keeps every change in the unfocused case this test
    // covers.
    for (const QString& text : {folder, folder + u'/', name}) {
      field->clearFocus();
      field->setText(text);
    }
    // Read before accepting, to prove that the typed name wins even though the folder's row is
    // still selected.
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    const bool folderRow = std::any_of(rows.cbegin(), rows.cend(), [&](const QModelIndex& row) {
      return row.data(QFileSystemModel::FilePathRole).toString() == folder;
    });
    // accept is virtual, so this reaches QFileDialog's own accept, as Return would.
    static_cast<QDialog*>(qt)->accept();  // Return in the field
    // A refused accept leaves the dialog showing; rejecting it makes Execute return false instead
    // of waiting.
    if (qt->isVisible()) qt->reject();
    return folderRow;
  };
  struct Case {
    TOpenDialog* dialog;
    QString typed;
    QString chosen;
  };
  const QString newPuzzle = folder + QStringLiteral("/uusi.vrb");
  // The picture dialog opens an existing file and the save dialog names a new one, both inside the
  // folder typed on the way.
  for (const Case& c : {Case{new TOpenPictureDialog(app.get()), picture, picture},
                        Case{new TSaveDialog(app.get()), newPuzzle, newPuzzle}}) {
    c.dialog->SetInitialDir(dir.path());
    bool folderRow = false;
    // Capturing c by reference is valid because the driver runs inside Execute during this
    // iteration.
    app->ModalDriver = [&](TObject*) { folderRow = typeOnTheWay(c.dialog->FileDialog(), c.typed); };
    EXPECT_TRUE(c.dialog->Execute()) << c.dialog->ClassName().toStdString();
    EXPECT_TRUE(folderRow) << c.dialog->ClassName().toStdString();
    EXPECT_EQ(c.dialog->FileName().toStdString(), c.chosen.toStdString())
        << c.dialog->ClassName().toStdString();
  }
  auto* folders = new TFolderDialog(app.get());
  folders->SetDirectory(dir.path());
  const QString inner = folder + QStringLiteral("/sisempi");
  bool folderRow = false;
  app->ModalDriver = [&](TObject*) { folderRow = typeOnTheWay(folders->FileDialog(), inner); };
  EXPECT_TRUE(folders->Execute());
  EXPECT_TRUE(folderRow);
  EXPECT_EQ(folders->Folder().toStdString(), inner.toStdString());
}

// A folder that is not there yet, typed whole: chosen as typed where new
// folders are allowed (its accept button is enabled for it), refused
// elsewhere; a path through a file is never chosen.
TEST_F(FileDialogsTest, AFolderNotThereYetIsChosenWhereNewFoldersAreAllowed) {
  const QString made = QDir(dir.path()).absoluteFilePath(QStringLiteral("uusi/kansio"));
  // A path under a regular file, which can never be a folder.
  const QString throughFile = Touch(QStringLiteral("tiedosto")) + QStringLiteral("/kansio");
  auto* folders = new TFolderDialog(app.get());
  folders->SetDirectory(dir.path());
  bool enabled = false;
  auto typeAndReturn = [&](const QString& typed) {
    // typed is copied because each call of typeAndReturn installs a new driver. enabled is reset
    // on each run and becomes true only when an enabled accept-role button is found, and that
    // button is clicked.
    app->ModalDriver = [&, typed](TObject*) {
      QFileDialog* qt = folders->FileDialog();
      auto* field = qt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* buttons = qt->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      ASSERT_NE(field, nullptr);
      ASSERT_NE(buttons, nullptr);
      field->setText(typed);
      enabled = false;
      for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole && button->isEnabled()) {
          enabled = true;
          button->click();  // Return in the field: the default button
        }
      if (qt->isVisible()) qt->reject();
    };
    return folders->Execute();
  };
  folders->SetNewFolderAllowed(true);
  EXPECT_TRUE(typeAndReturn(made));
  EXPECT_TRUE(enabled);
  EXPECT_EQ(folders->Folder().toStdString(), made.toStdString());
  // The folder is chosen as typed but is not created on disk.
  EXPECT_FALSE(QFileInfo::exists(made)) << "the dialog made the folder";
  // Refused even though new folders are allowed.
  EXPECT_FALSE(typeAndReturn(throughFile));
  folders->SetNewFolderAllowed(false);
  // Without permission the accept button stays disabled, so the dialog is rejected.
  EXPECT_FALSE(typeAndReturn(made));
  EXPECT_FALSE(enabled);
}

TEST_F(FileDialogsTest, FileNameChoosesTheStartFolderWithoutInitialDir) {
  auto* open = new TOpenDialog(app.get());
  open->SetFileName(dir.filePath("ristikko.vrb"));
  Answer({});
  // The result is ignored; only the starting folder taken from FileName is checked.
  open->Execute();
  EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
}

// A person reads the file names: in every file dialog the name column is
// as wide as the longest name and starts in view.
TEST_F(FileDialogsTest, EveryFileDialogShowsWholeFileNames) {
  const QString name = QStringLiteral("Dalmatialaiset ja muut koirat.bmp");
  Touch(name);
  std::vector<TOpenDialog*> kinds{new TOpenDialog(app.get()), new TSaveDialog(app.get()),
                                  new TOpenPictureDialog(app.get())};
  for (TOpenDialog* d : kinds) {
    d->SetInitialDir(dir.path());
    int width = -1;
    int needed = 0;
    int start = -1;
    onShow = [&](QFileDialog* qt) {
      auto* tree = qt->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(tree, nullptr);
      ASSERT_TRUE(tree->isVisible());
      // The folder is read in the background.
      QDeadlineTimer deadline(10000);
      // Waits up to 10 seconds for QFileSystemModel's rows, then runs a few more event passes so
      // the column resize can settle.
      while (tree->model()->rowCount(tree->rootIndex()) == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      width = tree->header()->sectionSize(0);
      start = tree->header()->sectionViewportPosition(0);
      needed = tree->fontMetrics().horizontalAdvance(name);
    };
    Answer({});
    EXPECT_FALSE(d->Execute());
    EXPECT_GE(width, needed) << d->ClassName().toStdString();
    // A viewport position of 0 means the name column is not scrolled out of view.
    EXPECT_EQ(start, 0) << d->ClassName().toStdString();
  }
}

TEST_F(FileDialogsTest, PictureDialogFiltersPicturesAndPreviews) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString bmp = dir.filePath("kuva.bmp");
  ASSERT_TRUE(image.save(bmp));
  auto* dialog = new TOpenPictureDialog(app.get());
  dialog->SetInitialDir(dir.path());
  // The picture filter text holds three description and mask pairs.
  EXPECT_EQ(QtNameFilters(dialog->Filter()).size(), 3);
  bool previewed = false;
  onShow = [&](QFileDialog*) {
    ASSERT_NE(dialog->Preview(), nullptr);
    // A readable image fills the preview at its own size; a missing file leaves the preview empty.
    dialog->ShowPreview(bmp);
    const QPixmap shown = dialog->Preview()->pixmap();
    previewed = shown.size() == QSize(20, 10);
    dialog->ShowPreview(dir.filePath("ei.bmp"));
    EXPECT_TRUE(dialog->Preview()->pixmap().isNull());
  };
  Answer({"kuva.bmp"});
  ASSERT_TRUE(dialog->Execute());
  EXPECT_TRUE(previewed);
  EXPECT_EQ(dialog->FileName(), bmp);
  EXPECT_EQ(shownFilter.toStdString(), "All (*.bmp *.ico)");
  // The preview exists only while the dialog shows.
  EXPECT_EQ(dialog->Preview(), nullptr);
}

TEST_F(FileDialogsTest, DialogsReadFromAFormFile) {
  // Needed so the form reader can create these dialog classes by name.
  RegisterDialogClasses();
  const QString path = dir.filePath("dialogs.form");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(object DialogForm: TForm
  object SaveDialog1: TSaveDialog
    DefaultExt = 'vrb'
    Filter = 'Ristikot|*.vrb'
    FilterIndex = 1
    Options = [ofOverwritePrompt, ofHideReadOnly, ofPathMustExist]
    Title = 'Tallenna'
  end
  object OpenPictureDialog1: TOpenPictureDialog
    InitialDir = '/tmp'
  end
  object FontDialog1: TFontDialog
    Font.Height = -16
    Font.Name = 'Arial'
    MinFontSize = 8
    MaxFontSize = 20
    Options = [fdEffects, fdLimitSize]
  end
  object ColorDialog1: TColorDialog
    Color = clRed
    CustomColors = (
      'ColorA=00FF00')
  end
end
)");
  file.close();
  auto* form = new TForm(app.get(), path);
  auto* save = FindComponentAs<TSaveDialog>(form, "SaveDialog1");
  EXPECT_EQ(save->DefaultExt(), "vrb");
  EXPECT_EQ(save->Title(), "Tallenna");
  EXPECT_EQ(save->Options(), (TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist}));
  EXPECT_EQ(FindComponentAs<TOpenPictureDialog>(form, "OpenPictureDialog1")->InitialDir(), "/tmp");
  auto* font = FindComponentAs<TFontDialog>(form, "FontDialog1");
  EXPECT_EQ(font->Font()->Height(), -16);
  EXPECT_EQ(font->MaxFontSize(), 20);
  EXPECT_EQ(font->Options(), (TFontDialogOptions{fdEffects, fdLimitSize}));
  auto* color = FindComponentAs<TColorDialog>(form, "ColorDialog1");
  EXPECT_EQ(color->Color(), clRed);
  EXPECT_EQ(color->CustomColors()->Values("ColorA"), "00FF00");
}

}  // namespace
