// The wizard as the install engine's prompter: the change-disk prompt,
// message boxes for the other prompts and the floppy prompts.
#include "installer/wizard/tests/WizardBaseTestSupport.h"

namespace {

TEST_F(WizardBase, TheChangeDiskPromptChecksItsParameterFirst) {
  // Each row is one parameter shape the change-disk manager rejects, with its exact message; the
  // checks run as listed: no object, not a list, too few entries, wrong first entry, wrong second
  // entry.
  TDialogManager* manager = AddManager();
  manager->SetManagerType(dmChangeDisk);
  // Makes TTestDiskForm the change-disk form; the entry is unregistered at the end of the test.
  TBCDFEntry* entry = RegisterChangeDiskForm(&FormClassOf<TTestDiskForm>, nullptr, 0);
  auto* file = new TInstallFile(setup.get());
  TMessageParameter other;
  TDiskParameter disk;
  disk.Disk = 2;
  TParameterList empty;
  TParameterList one{file};
  TParameterList badFirst{&other, &disk};
  TParameterList badSecond{file, &other};
  TParameterList good{file, &disk};
  struct Row {
    TObject* param;
    const char* error;
  };
  const Row rows[] = {
      {nullptr, "The ParameterObject is Nil in the TDialogManager. Cannot show the change disk form"},
      {&other, "TChangeDiskDlg--PO is not a TList object"},
      {&one, "TChangeDiskDlg--Not engouh parameters for status event"},
      {&badFirst, "TChangeDiskDlg says bad first parameter"},
      {&badSecond, "TChangeDiskDlg says bad second parameter"},
  };
  int shown = 0;
  TModalResult answer = mrOk;
  // Plays the user: the prompt must be a TTestDiskForm holding the given disk parameter, and it
  // closes with whatever answer is set to.
  app->ModalDriver = [&](TObject* modal) {
    auto* form = dynamic_cast<TTestDiskForm*>(modal);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->DiskParameter(), &disk);
    ++shown;
    form->SetModalResult(answer);
  };
  // Every bad parameter has to raise before a form is shown, which the later checks of shown and
  // of the file's tag confirm.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    try {
      install->BroadcastMessage(install, scNewDisk, row.param);
      ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(row.error));
    }
  }
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(file->Tag(), 0);
  // A well-formed list shows the form once and sets the install file's tag from 0 to 1.
  install->BroadcastMessage(install, scNewDisk, &good);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(file->Tag(), 1);
  EXPECT_EQ(TTestDiskForm::initialized, 1);
  // Closing the prompt with mrAbort surfaces as EAIUserAbort, and afterwards no dialog manager is
  // current.
  answer = mrAbort;
  EXPECT_THROW(install->BroadcastMessage(install, scNewDisk, &good), EAIUserAbort);
  EXPECT_EQ(CurrentDialogManager(), nullptr);
  UnregisterChangeDiskForm(entry);
}

TEST_F(WizardBase, TheWizardAnswersTheEnginesOtherPromptsWithBoxes) {
  struct Row {
    TPromptId id;
    bool firstButton;
    TPromptButton expected;
    TMessageIcon icon;
  };
  const Row rows[] = {
      {TPromptId::FloppiesWritten, true, TPromptButton::Ok, miInformation},
      {TPromptId::ShowError, true, TPromptButton::Ok, miError},
      {TPromptId::RebootFailed, true, TPromptButton::Ok, miInformation},
  };
  // The wizard becomes the install prompter; the previous one is held in before, and the test
  // clears the prompter at its end.
  const std::unique_ptr<TInstallPrompter> before = InstallWizardPrompter();
  // The application title becomes every box's caption.
  app->SetTitle(QStringLiteral("Velmio"));
  for (const Row& row : rows) {
    QString text;
    QString caption;
    TMessageIcon icon = miNone;
    app->ModalDriver = [&](TObject* modal) {
      auto* box = dynamic_cast<TMessageForm*>(modal);
      ASSERT_NE(box, nullptr);
      text = box->Text();
      caption = box->Caption();
      icon = box->Icon();
      // firstButton picks the first button's result, otherwise the last's; every row here takes
      // the first.
      box->ClickButton(row.firstButton ? box->Buttons().first().result
                                       : box->Buttons().last().result);
    };
    TPromptRequest request;
    request.id = row.id;
    request.text = QStringLiteral("Aseta levyke 2");
    request.path = QStringLiteral("/media/levy");
    // For these prompts the request path comes back unchanged, whatever button is clicked.
    const TPromptAnswer answer = AskPrompt(request);
    EXPECT_EQ(answer.button, row.expected) << static_cast<int>(row.id);
    EXPECT_EQ(answer.path, request.path);
    EXPECT_EQ(text, request.text);
    EXPECT_EQ(caption, QStringLiteral("Velmio"));
    EXPECT_EQ(icon, row.icon);
  }
  SetInstallPrompter(nullptr);
}

// Writing floppies: the disk prompt is the disk page with the folder the
// disk goes to, which the user may change; the first folder is chosen in
// the folder browser.
TEST_F(WizardBase, TheFloppyPromptsNameTheFolderAndLetTheUserPickAnother) {
  const std::unique_ptr<TInstallPrompter> before = InstallWizardPrompter();
  const QString chosen = qxtest::TempPath(QStringLiteral("levyt"));
  ASSERT_TRUE(QDir().mkpath(chosen));
  // ok true plays a user who accepts a new folder, false one who cancels.
  for (bool ok : {true, false}) {
    QString shownPath;
    app->ModalDriver = [&](TObject* modal) {
      // The disk page either aborts or gets the chosen folder typed into its path field before
      // Install is clicked.
      if (auto* form = dynamic_cast<TChangeDiskForm*>(modal)) {
        shownPath = form->PathEdit->Text();
        if (!ok) {
          form->SetModalResult(mrAbort);
          return;
        }
        form->PathEdit->SetText(chosen);
        form->InstallBtnClick(form->InstallBtn);
      } else if (auto* dialog = dynamic_cast<TOpenFolderDialog*>(modal)) {
        // Records the folder the browser opened in, so both prompts can be checked to start at
        // request.path.
        shownPath = dialog->FileDialog()->directory().absolutePath();
        if (ok) dialog->ChooseFolder(chosen);
        else dialog->ActiveDialog()->reject();
      } else {
        ADD_FAILURE() << "unexpected window";
      }
    };
    TPromptRequest request;
    request.id = TPromptId::InsertFloppy;
    request.disk = 2;
    request.path = qxtest::TempRoot();
    TPromptAnswer answer = AskPrompt(request);
    EXPECT_EQ(shownPath, request.path);
    EXPECT_EQ(answer.button, ok ? TPromptButton::Ok : TPromptButton::Cancel);
    // Cancelling keeps the folder from the request.
    EXPECT_EQ(answer.path, ok ? chosen : request.path);

    // The same request is reused, now asking for the folder through the folder browser.
    request.id = TPromptId::ChooseFloppyFolder;
    shownPath.clear();
    answer = AskPrompt(request);
    EXPECT_EQ(shownPath, request.path);
    EXPECT_EQ(answer.button, ok ? TPromptButton::Ok : TPromptButton::Cancel);
    // The path is checked only when the folder was chosen.
    if (ok) {
      EXPECT_EQ(answer.path, chosen);
    }
  }
  SetInstallPrompter(nullptr);
}

}  // namespace
