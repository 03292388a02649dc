/*
 * Provides what the wizard base tests share: two page forms whose Next button writes the
 * compact-or-full choice into the install object and whose SkipPage reads a static bit mask, a
 * change-disk form that counts its initialisations, and a fixture. The fixture registers the form,
 * translate-control and install classes, then builds a TApplication, an ownerless setup form and a
 * TInstall named Install1 owned by that form. Its user-abort question pops queued answers and
 * counts every call. Components added through AddManager or AddPageDlg are owned by the setup form
 * and point at the same install.
 */
#pragma once
// Shared pieces of the wizard base tests: test pages, a change-disk
// prompt and the fixture with its application, setup form and install.

#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/wizard/cmp_TBaseFormContainer.h"
#include "installer/wizard/cmp_TBaseInstallDlg.h"
#include "installer/wizard/cmp_TTranslator.h"
#include "installer/wizard/cmp_TWizardPrompter.h"
#include "installer/wizard/cmp_TOpenFolderDialog.h"
#include "installer/wizard/dlgcmp_InstallType.h"
#include "installer/wizard/dlgcmp_Welcome.h"
#include "installer/wizard/ordlg_ChangeDisk.h"
#include "installer/wizard/ordlg_Welcome.h"
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/DataModule.h"
#include "platform/classes/FormReader.h"
#include "platform/controls/Dialogs.h"
#include "installer/wizard/cmp_TranslateControls.h"
#include "platform/controls/Application.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/CheckRadio.h"
#include "platform/controls/PageControl.h"
#include "platform/controls/Edit.h"
#include "tests/support/TestSupport.h"

#include <QCloseEvent>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// A page that chooses the compact install: Next writes the choice into the
// install object it works on.
class TTestPageForm : public TBaseInstallForm {
 public:
  explicit TTestPageForm(TComponent* owner) : TBaseInstallForm(owner) {
    SetPageDefaults(10, dmBeforeInstall);
    ReadForm(this, QStringLiteral(":/forms/testpage.form"));
  }
  // Pairs each name used in the form resource with the field or handler it fills, so that ReadForm
  // in the constructor can set the control pointers below and hook the three click handlers.
  static TFormBinding Binding() {
    return {
        Field("Label1", &TTestPageForm::Label1),
        Field("CheckBox1", &TTestPageForm::CheckBox1),
        Field("BackButton", &TTestPageForm::BackButton),
        Field("NextButton", &TTestPageForm::NextButton),
        Field("CancelButton", &TTestPageForm::CancelButton),
        Handler("BackButtonClick", &TTestPageForm::BackButtonClick),
        Handler("NextButtonClick", &TTestPageForm::NextButtonClick),
        Handler("CancelButtonClick", &TTestPageForm::CancelButtonClick),
    };
  }
  void InitializeForm() override {
    ++initialized;
    // Back is hidden on whichever page comes first, so a wizard opening on this page offers no way
    // back.
    BackButton->SetVisible(!IsFirstPage());
  }
  void BackButtonClick(TObject*) { PreviousPage(); }
  void NextButtonClick(TObject*) {
    // Without a container the choice is dropped but the wizard still moves on; a checked box gives
    // itCompact, an unchecked one itFull.
    if (Container() != nullptr) Container()->SetInstallType(CheckBox1->Checked() ? itCompact : itFull);
    NextPage();
  }
  void CancelButtonClick(TObject*) { CancelWizard(); }
  // The page's bit set: it asks to be skipped.
  bool SkipPage() override { return (skipMask & PageBit()) != 0; }
  // Page bits combine in skipMask: 1 skips this page, 2 skips TTestSecondForm, 3 skips both.
  virtual int PageBit() const { return 1; }
  // Static, so it is shared by every page instance and keeps its value from one test to the next.
  static inline int skipMask = 0;

  TTranslateLabel* Label1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TButton* BackButton = nullptr;
  TButton* NextButton = nullptr;
  TButton* CancelButton = nullptr;
  // Counts the InitializeForm calls on this instance only.
  int initialized = 0;
};

// A second page that has no dialog component of its own.
class TTestSecondForm : public TTestPageForm {
 public:
  explicit TTestSecondForm(TComponent* owner) : TTestPageForm(owner) {
    SetOrder(20);
    SetCaption(QStringLiteral("Second page"));
  }
  int PageBit() const override { return 2; }
};

// A change-disk prompt that records the disk it was shown for.
class TTestDiskForm : public TBaseChangeDiskForm {
 public:
  explicit TTestDiskForm(TComponent* owner) : TBaseChangeDiskForm(owner) {
    SetCaption(QStringLiteral("Disk"));
  }
  void InitializeForm() override { ++initialized; }
  // Static, so it counts the InitializeForm calls of every TTestDiskForm in the test program, not
  // of one instance.
  static inline int initialized = 0;
};

inline void Click(TButton* c) { c->Click(); }

inline void CloseByWindowManager(TForm* form) {
  // Sends the close event straight to the form's widget, so the form's close handling runs as it
  // would when the user closes the window.
  QCloseEvent close;
  QCoreApplication::sendEvent(form->Handle(), &close);
}

class WizardBase : public testing::Test {
 protected:
  void SetUp() override {
    // These registrations run before anything is created from a form resource.
    RegisterWizardFormClasses();
    RegisterTranslateControlClasses();
    RegisterInstallClasses();
    // The TApplication constructor throws unless a QApplication already exists.
    app = std::make_unique<TApplication>();
    setup = std::make_unique<TForm>(nullptr);
    // Owned by the setup form, so it is freed together with that form in TearDown.
    install = new TInstall(setup.get());
    install->SetName(QStringLiteral("Install1"));
    SetUserAbortQuestion([this] {
      ++questions;
      // With no queued answer the question returns false; each call is counted, whether or not an
      // answer was left.
      if (answers.empty()) return false;
      const bool yes = answers.front();
      answers.pop_front();
      return yes;
    });
  }
  void TearDown() override {
    // The setup form and its components go first, the translator next and the application last.
    setup.reset();
    translator.reset();
    app.reset();
  }
  TDialogManager* AddManager() {
    auto* m = new TDialogManager(setup.get());
    m->SetName(QStringLiteral("Manager1"));
    m->SetContainer(install);
    return m;
  }
  // A real page component: the welcome page's.
  TWelcomeDlg* AddPageDlg() {
    // Registers the before-install page classes before the welcome page component is made.
    RegisterBeforeInstallPageClasses();
    auto* d = new TWelcomeDlg(setup.get());
    d->SetName(QStringLiteral("PageDlg1"));
    d->SetContainer(install);
    return d;
  }
  // The Finnish texts live in the Spanish table, with their own font.
  void AddFinnish() {
    translator = std::make_unique<TTranslator>(nullptr);
    // Entries are an id, a semicolon and the text; id 3 and id 5 each get one English and one
    // Finnish text.
    translator->lgEnglish()->Strings()->Add(QStringLiteral("3;Welcome"));
    translator->lgSpanish()->Strings()->Add(QStringLiteral("3;Tervetuloa"));
    translator->lgEnglish()->Strings()->Add(QStringLiteral("5;Next >"));
    translator->lgSpanish()->Strings()->Add(QStringLiteral("5;Seuraava >"));
    TFont font;
    font.SetName(QStringLiteral("Liberation Serif"));
    font.SetSize(11);
    translator->lgSpanish()->SetFont(&font);
    translator->lgSpanish()->SetFontOverride(true);
    // Makes the table holding the Finnish texts the active translation.
    translator->SetTranslateIntoLanguage(olSpanish);
  }

  std::unique_ptr<TApplication> app;
  std::unique_ptr<TForm> setup;
  std::unique_ptr<TTranslator> translator;
  TInstall* install = nullptr;
  std::deque<bool> answers;
  int questions = 0;
};
