// The wizard's base: dialog components and managers on their stage codes,
// the wizard frame's Back, Next and Cancel, the abort question (also when
// the window manager closes a page) and pages that take the current
// language's texts and font when they are shown.
#include "installer/wizard/tests/WizardBaseTestSupport.h"

namespace {

TEST_F(WizardBase, AStandAloneComponentShowsItsPageOnItsCodeAndWritesTheChoice) {
  RegisterBeforeInstallPageClasses();
  install->SetInstallTypes({itDefault, itCompact, itFull});
  install->SetInstallType(itFull);
  auto* dlg = new TInstallTypeDlg(setup.get());
  dlg->SetName(QStringLiteral("TypeDlg1"));
  dlg->SetContainer(install);
  int shown = 0;
  // ModalDriver is called with each window shown modally and plays the user. Here it checks the
  // page, switches to the Compact tab and proceeds.
  app->ModalDriver = [&](TObject* modal) {
    auto* page = dynamic_cast<TInstallTypeForm*>(modal);
    ASSERT_NE(page, nullptr);
    ++shown;
    EXPECT_EQ(page->Container(), install);
    EXPECT_EQ(page->DC(), dlg);
    EXPECT_FALSE(page->BackBtn->Visible());
    // The page opens on the tab of the install's current type, set to itFull above.
    EXPECT_EQ(page->PageControl->ActivePage(), page->FullTab);
    page->PageControl->SetActivePage(page->CompactTab);
    page->PageControlChange(page->PageControl);
    page->ProceedBtn->Click();
  };
  // scReadme is not this component's code, so nothing shows; scStartProcessing is its code, so the
  // page shows.
  install->BroadcastMessage(install, scReadme, nullptr);
  EXPECT_EQ(shown, 0);
  install->BroadcastMessage(install, scStartProcessing, nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(install->CurrentInstallType(), itCompact);
  // The component no longer holds a page once it has closed.
  EXPECT_EQ(dlg->Dialog(), nullptr);

  // With a manager the component leaves its code to the manager.
  TDialogManager* manager = AddManager();
  dlg->SetDialogManager(manager);
  EXPECT_TRUE(manager->Dialogs().contains(dlg));
  install->BroadcastMessage(install, scStartProcessing, nullptr);
  EXPECT_EQ(shown, 1);
}

TEST_F(WizardBase, TheManagerRunsItsPagesWithBackAndNext) {
  TDialogManager* manager = AddManager();
  TWelcomeDlg* dlg = AddPageDlg();
  ASSERT_EQ(dlg->DialogManager(), manager);
  // Registers a second page that has no component; the frame shows it after the welcome page.
  TBIFEntry* second = RegisterInstallForm(&FormClassOf<TTestSecondForm>, nullptr, 0);
  QStringList seen;
  app->ModalDriver = [&](TObject* modal) {
    auto* frame = dynamic_cast<TBaseFormContainer*>(modal);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->PageCount(), 2);
    // This is the frame's size with no Width set on the manager; in the script test, Width = 500
    // gives 500.
    EXPECT_EQ(frame->Width(), 478);
    EXPECT_EQ(frame->Height(), 395);
    auto* first = dynamic_cast<TWelcomeForm*>(frame->Page(0));
    ASSERT_NE(first, nullptr);
    auto* last = static_cast<TTestPageForm*>(frame->Page(1));
    EXPECT_EQ(first->DC(), dlg);
    // The page without a component works on the install all the same.
    EXPECT_EQ(last->DC(), nullptr);
    EXPECT_EQ(last->Container(), install);
    seen << frame->Caption();
    EXPECT_TRUE(first->IsFirstPage());
    EXPECT_FALSE(first->BackBtn->Visible());
    Click(first->ProceedBtn);
    seen << frame->Caption();
    EXPECT_TRUE(last->IsLastPage());
    EXPECT_TRUE(last->BackButton->Visible());
    // The pages stand over the display panel, inside the frame.
    EXPECT_EQ(last->Handle()->parentWidget(), frame->Handle());
    EXPECT_EQ(last->Width(), frame->DisplayPanel->Width());
    // What the frame shows is the current page, drawn over its display.
    const QImage shot = frame->Handle()->grab().toImage();
    // Sampling near the right edge as well as mid-frame checks that the page covers the display
    // panel's full width.
    EXPECT_EQ(QColor(shot.pixel(240, 150)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(frame->ClientWidth() - 2, 150)), QColor(Qt::white));
    Click(last->BackButton);
    seen << frame->Caption();
    EXPECT_EQ(frame->CurrentPage(), first);
    // Back is hidden on the first page; clicking it anyway must leave the frame where it is.
    Click(first->BackBtn);  // hidden, and nowhere to go
    EXPECT_EQ(frame->CurrentPage(), first);
    Click(first->ProceedBtn);
    // Proceed on a page that is not the last only steps forward, so the result stays mrNone. Next
    // on the last page ends the frame with mrOk.
    EXPECT_EQ(frame->ModalResult(), mrNone);
    Click(last->NextButton);
    EXPECT_EQ(frame->ModalResult(), mrOk);
  };
  install->BroadcastMessage(install, scBeforeInstallWizard, nullptr);
  // The captions are in click order: the first page, the second after Proceed, then the first
  // again after Back.
  EXPECT_EQ(seen, QStringList({"Welcome", "Second page", "Welcome"}));
  // The second page's Next wrote last: it works on the install too.
  EXPECT_EQ(install->CurrentInstallType(), itFull);
  // The manager is current only while its frame runs.
  EXPECT_EQ(CurrentDialogManager(), nullptr);
  EXPECT_EQ(dlg->Dialog(), nullptr);
  UnregisterInstallForm(second);
}

TEST_F(WizardBase, CancelAsksAndOnlyAYesEndsAsAUserAbort) {
  struct Row {
    const char* how;
    bool standAlone;
    bool windowManager;
  };
  // Each row cancels in one way, by the page's Cancel button or by a close from the window
  // manager, for a page either inside the wizard frame or shown alone.
  const Row rows[] = {
      {"wizard, Cancel button", false, false},
      {"wizard, window manager", false, true},
      {"stand-alone page, Cancel button", true, false},
      {"stand-alone page, window manager", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    // A fresh setup form and install are made for each row, so the previous row's components and
    // managers take no part.
    setup = std::make_unique<TForm>(nullptr);
    install = new TInstall(setup.get());
    TWelcomeDlg* dlg = AddPageDlg();
    if (!row.standAlone) dlg->SetDialogManager(AddManager());
    // The abort question is answered no, then yes; questions counts how often it is asked.
    answers = {false, true};
    questions = 0;
    app->ModalDriver = [&](TObject* modal) {
      auto* form = dynamic_cast<TForm*>(modal);
      ASSERT_NE(form, nullptr);
      auto* frame = dynamic_cast<TBaseFormContainer*>(modal);
      auto* page = frame != nullptr ? dynamic_cast<TWelcomeForm*>(frame->Page(0))
                                    : dynamic_cast<TWelcomeForm*>(modal);
      ASSERT_NE(page, nullptr);
      auto cancel = [&] {
        if (row.windowManager)
          CloseByWindowManager(form);
        else
          Click(page->CancelBtn);
      };
      cancel();  // answered no
      EXPECT_EQ(questions, 1);
      // A no leaves the window modal with no result.
      EXPECT_EQ(form->ModalResult(), mrNone);
      EXPECT_TRUE(form->Modal());
      cancel();  // answered yes
      EXPECT_EQ(form->ModalResult(), mrAbort);
    };
    const int code = row.standAlone ? scWelcome : scBeforeInstallWizard;
    // A yes ends the broadcast with EAIUserAbort, for a wizard page and a stand-alone page alike.
    EXPECT_THROW(install->BroadcastMessage(install, code, nullptr), EAIUserAbort);
    EXPECT_EQ(questions, 2);
    // After the abort, no manager is left current.
    EXPECT_EQ(CurrentDialogManager(), nullptr);
  }
}

TEST_F(WizardBase, APageTakesTheFinnishTextsAndFontWhenShown) {
  AddFinnish();
  // The page is shown once alone on scWelcome and once inside a manager's wizard on
  // scBeforeInstallWizard.
  const bool standAlone[] = {true, false};
  for (bool alone : standAlone) {
    SCOPED_TRACE(alone ? "stand-alone" : "in the wizard");
    setup = std::make_unique<TForm>(nullptr);
    install = new TInstall(setup.get());
    TWelcomeDlg* dlg = AddPageDlg();
    if (!alone) dlg->SetDialogManager(AddManager());
    QString caption;
    QString face;
    app->ModalDriver = [&](TObject* modal) {
      auto* frame = dynamic_cast<TBaseFormContainer*>(modal);
      auto* page = frame != nullptr ? dynamic_cast<TWelcomeForm*>(frame->Page(0))
                                    : dynamic_cast<TWelcomeForm*>(modal);
      ASSERT_NE(page, nullptr);
      // The caption and face are read while the page is up, since the page takes them only when it
      // is shown.
      caption = page->ProceedBtn->Caption();
      face = page->ProceedBtn->Font()->Name();
      Click(page->ProceedBtn);
    };
    install->BroadcastMessage(install, alone ? scWelcome : scBeforeInstallWizard, nullptr);
    EXPECT_EQ(caption, QStringLiteral("Seuraava >"));
    EXPECT_EQ(face, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(dlg->LastLanguage(), olSpanish);
  }
}

TEST_F(WizardBase, ManagersPlaceTheirWizardAndSkipAnEmptyOne) {
  TDialogManager* manager = AddManager();
  struct Row {
    TOndrixDialogPosition position;
    int left, top;
    TPoint expected;
  };
  // A 1000 x 800 screen, a 478 x 395 wizard, captions 20 high.
  const Row rows[] = {
      {odpCenter, 0, 0, {261, 202}},        {odpCenter, 5, -7, {266, 195}},
      {odpBottomRight, 0, 0, {522, 385}},   {odpTopLeft, 3, 4, {3, 4}},
      {odpCenterRight, 10, 0, {512, 202}},  {odpBottomCenter, 0, 10, {261, 375}},
  };
  // Centre is (1000 - 478) / 2 = 261 by (800 - 395) / 2 = 202, with the offsets added. A right
  // place is 1000 - 478 = 522 and a bottom place is 800 - 395 - 20 = 385, with the offsets taken
  // away, so odpCenterRight with a left offset of 10 gives 512.
  for (const Row& row : rows) {
    manager->SetPosition(row.position);
    manager->SetRelativeLeftOffset(row.left);
    manager->SetRelativeTopOffset(row.top);
    EXPECT_EQ(manager->PlaceOnScreen(478, 395, 1000, 800, 20), row.expected) << row.position;
  }
  // An after-good-install wizard has no page here: nothing shows.
  manager->SetManagerType(dmAfterGoodInstall);
  // Taking the page component off the manager leaves the after-good-install manager with no pages,
  // so nothing shows.
  AddPageDlg()->SetDialogManager(nullptr);
  int shown = 0;
  app->ModalDriver = [&](TObject*) { ++shown; };
  install->BroadcastMessage(install, scAfterGoodInstall, nullptr);
  EXPECT_EQ(shown, 0);
}

TEST_F(WizardBase, RegistryAndParameterErrors) {
  EXPECT_EQ(InstallFormCount(), 0);
  auto message = [](auto&& f) -> QString {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QStringLiteral("<nothing raised>");
  };
  // With no forms registered, the list is reported as NIL. After one registration, index 1 is out
  // of range and index 0 gives the entry.
  EXPECT_EQ(message([] { GetInstallFormEntry(0); }), "The BIFList is NIL");
  TBIFEntry* entry = RegisterInstallForm(&FormClassOf<TTestSecondForm>, nullptr, 0);
  EXPECT_EQ(message([] { GetInstallFormEntry(1); }), "1 is an invalid index in the BIFList");
  EXPECT_EQ(GetInstallFormEntry(0), entry);
  UnregisterInstallForm(entry);
  EXPECT_EQ(InstallFormCount(), 0);

  TDialogManager* manager = AddManager();
  EXPECT_EQ(message([&] { manager->AddDialog(nullptr); }),
            "Cannot add a NIL Dialog to the Dialog Manager Manager1");
  manager->SetManagerType(dmDuringCopyFiles);
  TMessageParameter wrong;
  // A during-copy-files manager needs a parameter of the type its code names. Both no parameter
  // and a plain TMessageParameter raise an error that names the manager.
  EXPECT_EQ(message([&] { manager->HandleMessage(install, scFileStatus, nullptr); }),
            "Manager1 got a nil PO parameter");
  EXPECT_EQ(message([&] { manager->HandleMessage(install, scFileStatus, &wrong); }),
            "The PO object passed to Manager1 is not a TFileStatusParameter object");
  EXPECT_EQ(message([&] { manager->HandleMessage(install, scDownloadStatus, &wrong); }),
            "The PO object passed to Manager1 is not a TDownloadStatusParameter object");
  TWelcomeDlg* dlg = AddPageDlg();
  // A page component raises here while it has no page.
  EXPECT_EQ(message([&] { dlg->AssignDialogProperties(); }),
            "Cannot AssignDialogProperties for PageDlg1 because the Dialog is Nil");
}


// A setup script's wizard objects, as a form file holds them.
const char kScript[] = R"(object Script: TDataModule
  object Install1: TInstall
  end
  object Manager1: TDialogManager
    Container = Install1
    Width = 500
    Position = odpTopLeft
  end
  object PageDlg1: TWelcomeDlg
    Container = Install1
    DialogManager = Manager1
    Order = 5
    OnBeforeExecute = Never
  end
end
)";

TEST_F(WizardBase, AScriptsPageComponentJoinsItsManager) {
  RegisterInstallDialogClasses();
  RegisterBeforeInstallPageClasses();
  setup.reset();  // the script brings its own install component
  TDataModule script(nullptr);
  int never = 0;
  script.DefineMethod<void(TObject*)>(QStringLiteral("Never"), [&never](TObject*) { ++never; });
  // Reading the script wires PageDlg1 into Manager1 and binds OnBeforeExecute to the Never method
  // defined above.
  ReadRootComponent(&script, QByteArray(kScript), QStringLiteral("script.form"));
  auto* manager = FindComponentAs<TDialogManager>(&script, QStringLiteral("Manager1"));
  auto* dlg = FindComponentAs<TWelcomeDlg>(&script, QStringLiteral("PageDlg1"));
  auto* scriptInstall = FindComponentAs<TInstall>(&script, QStringLiteral("Install1"));
  EXPECT_EQ(dlg->DialogManager(), manager);
  EXPECT_EQ(manager->Dialogs(), QList<TCustomBaseInstallDlg*>({dlg}));
  // The script sets no manager type, yet Manager1 is found as the before-install manager.
  EXPECT_EQ(FindDialogManager(dmBeforeInstall), manager);
  EXPECT_EQ(FindDialogManager(dmAfterBadInstall), nullptr);
  int frames = 0;
  app->ModalDriver = [&](TObject* modal) {
    auto* frame = dynamic_cast<TBaseFormContainer*>(modal);
    ASSERT_NE(frame, nullptr);
    ++frames;
    EXPECT_EQ(frame->Width(), 500);
    EXPECT_EQ(frame->Left(), 0);
    EXPECT_EQ(frame->Page(0)->Order(), 5);
    Click(dynamic_cast<TWelcomeForm*>(frame->Page(0))->ProceedBtn);
  };
  scriptInstall->BroadcastMessage(scriptInstall, scWelcome, nullptr);
  // The component has joined a manager, so its own scWelcome code shows nothing. The manager's
  // code shows the frame at the script's width and top-left place.
  EXPECT_EQ(frames, 0);
  scriptInstall->BroadcastMessage(scriptInstall, scBeforeInstallWizard, nullptr);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(never, 0);  // the manager shows the page, not the component
}

TEST_F(WizardBase, SkippedPagesAreStepped) {
  AddManager();
  TBIFEntry* firstEntry = RegisterInstallForm(&FormClassOf<TTestPageForm>, nullptr, 0);
  TBIFEntry* second = RegisterInstallForm(&FormClassOf<TTestSecondForm>, nullptr, 0);
  struct Row {
    const char* what;
    int skipMask;
    const char* shownFirst;
    bool finishesOnFirstNext;
  };
  // By these rows, a mask of 1 skips the first page and 2 skips the last. A skipped first page
  // opens the frame on the other page; a skipped last page lets the first Next finish.
  const Row rows[] = {
      {"none skipped", 0, "Test page", false},
      {"the first skips", 1, "Second page", true},
      {"the last skips", 2, "Test page", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TTestPageForm::skipMask = row.skipMask;
    QString first;
    bool finished = false;
    app->ModalDriver = [&](TObject* modal) {
      auto* frame = dynamic_cast<TBaseFormContainer*>(modal);
      ASSERT_NE(frame, nullptr);
      first = frame->Caption();
      auto* page = static_cast<TTestPageForm*>(frame->CurrentPage());
      EXPECT_TRUE(page->IsFirstPage());
      Click(page->NextButton);
      finished = frame->ModalResult() == mrOk;
      if (!finished) Click(static_cast<TTestPageForm*>(frame->CurrentPage())->NextButton);
    };
    install->BroadcastMessage(install, scBeforeInstallWizard, nullptr);
    EXPECT_EQ(first, QString::fromUtf8(row.shownFirst));
    EXPECT_EQ(finished, row.finishesOnFirstNext);
  }
  // skipMask is static, so it is put back for the tests that follow.
  TTestPageForm::skipMask = 0;
  UnregisterInstallForm(second);
  UnregisterInstallForm(firstEntry);
}

TEST_F(WizardBase, ApplyLanguageFollowsTheFormsSettings) {
  AddFinnish();
  translator->lgGerman()->Strings()->Add(QStringLiteral("3;Willkommen"));
  struct Row {
    const char* what;
    bool autoTranslate;
    bool autoSetFont;
    bool override;
    const char* caption;
    TOndxLanguage language;
    const char* face;
  };
  // AutoTranslate takes the main translator's Finnish texts and AutoSetFont takes its font.
  // OverrideMainTranslator switches the page to its own language, German, whose table got the
  // Willkommen line above.
  const Row rows[] = {
      {"the main translator's language", true, true, false, "Tervetuloa", olSpanish,
       "Liberation Serif"},
      {"texts as designed, font all the same", false, true, false, "Welcome", olEnglish,
       "Liberation Serif"},
      {"font as designed", true, false, false, "Tervetuloa", olSpanish, "Arial"},
      {"its own language", true, false, true, "Willkommen", olGerman, "Arial"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TTestPageForm page(nullptr);
    page.SetAutoTranslate(row.autoTranslate);
    page.SetAutoSetFont(row.autoSetFont);
    page.SetOverrideMainTranslator(row.override);
    // Every row sets German as the page's own language, but only the override row uses it.
    page.SetTranslateIntoLanguage(olGerman);
    page.ApplyLanguage();
    EXPECT_EQ(page.Label1->Caption(), QString::fromUtf8(row.caption));
    EXPECT_EQ(page.FormLanguage(), row.language);
    EXPECT_EQ(page.Label1->Font()->Name(), QString::fromUtf8(row.face));
  }
  // A language change reaches every live wizard form.
  TTestPageForm page(nullptr);
  translator->SetTranslateIntoLanguage(olGerman);
  // After the main translator turns to German, one refresh retranslates the page made here,
  // without ApplyLanguage being called on it.
  RefreshAllOndrixForms();
  EXPECT_EQ(page.Label1->Caption(), QStringLiteral("Willkommen"));
}

}  // namespace
