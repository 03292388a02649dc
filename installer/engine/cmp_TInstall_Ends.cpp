// How a run ends: the good and bad end pages, an error or cancel taken
// back, and what the user is told about earlier runs and a failed restart.

#include "installer/engine/InstallPrompts.h"
#include "installer/engine/InstallUndo.h"
#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/routines_API.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Strings.h"
#include "platform/rtl/Format.h"
#include "platform/system/ProductLock.h"

namespace {

// Nothing restarts the machine: the work left waits for the next login.
constexpr char kTextCannotReboot[] =
    "Could not restart the session. Please log out and log in again to finish the installation.";
constexpr char kTextEarlierRunUndone[] =
    "An earlier installation of %s was interrupted. The changes it had made have been undone.";
// The end page's texts, which say the same when not all could be undone.
constexpr char kTextEarlierRunPartly[] =
    "Changes of an earlier setup that was stopped, taken back - files: %d, folders: %d, registry values: %d.";
constexpr char kTextNotTakenBack[] = "These changes could not be taken back:";

// Asks the prompt of id with its text and the text it was translated from.
void Tell(TInstallContainer* sender, TPromptId id, const QString& sourceText, const QString& text) {
  TPromptRequest request;
  request.id = id;
  request.sourceText = sourceText;
  request.text = text;
  request.sender = sender;
  AskPrompt(request);
}

}  // namespace

void TCustomInstall::GoodEnd() {
  ShowGoodInstall();
  CleanupSetupFiles();
  DeleteInstallRecord();
  if (runAutomatic_) BeforeTerminateApp();
  running_ = false;
  archiveInfoRead_ = false;
  // The run is over: the product is free for the next one.
  productLock_.reset();
}

void TCustomInstall::ShowGoodInstall() {
  if (OnShowGoodInstall) OnShowGoodInstall(this);
  BroadcastMessage(this, scGoodEndPage, nullptr);
  BroadcastMessage(this, scAfterGoodInstall, nullptr);
}

void TCustomInstall::ShowBadInstall() {
  if (OnShowBadInstall) OnShowBadInstall(this);
  BroadcastMessage(this, scBadEndPage, nullptr);
  BroadcastMessage(this, scAfterBadInstall, nullptr);
}

bool TCustomInstall::AskUserAbort() {
  bool quitOut = true;
  if (OnUserAbort) OnUserAbort(this, quitOut);
  return quitOut;
}

void TCustomInstall::BeforeTerminateApp() {
  bool quitOut = true;
  if (OnBeforeTerminateApp) OnBeforeTerminateApp(this, quitOut);
  if (!quitOut) return;
  if (TInstallHost* host = CurrentInstallHost()) host->Terminate();
}

void TCustomInstall::HandleException(TObject* sender, const Exception& e) {
  if (!running_) {
    if (previousHandler_) {
      previousHandler_(sender, e);
    } else {
      ShowInstallError(e.Message());
    }
    return;
  }
  running_ = false;
  // The real error is kept and shown whatever the bad-end pages do.
  const QString message = e.Message();
  const bool userAbort = dynamic_cast<const EAIUserAbort*>(&e) != nullptr;
  // A bad end is told in the exit status; its setup copy and record go as
  // after a cancel, so a run tried again starts clean.
  if (TInstallHost* host = CurrentInstallHost()) host->SetExitCode(userAbort ? kExitCancelled : kExitFailed);
  try {
    // A cancel and an error alike leave the machine as the user had it:
    // the run's journal is played back, its record included, and the
    // bad-end page says what was put back.
    undoReport_ = UndoInstallRun();
    productLock_.reset();
    if (userAbort) {
      ShowBadInstall();
      CleanupSetupFiles();
      if (runAutomatic_) BeforeTerminateApp();
      return;
    }
    // Bad-end pages that fail still leave the error's box and the clean-up;
    // the program then ends as after any failure of this handler.
    bool pagesShown = true;
    try {
      ShowBadInstall();
    } catch (...) {
      pagesShown = false;
    }
    ShowInstallError(message);
    CleanupSetupFiles();
    if (pagesShown) {
      BeforeTerminateApp();
      return;
    }
  } catch (...) {
  }
  if (runAutomatic_) {
    if (TInstallHost* host = CurrentInstallHost()) host->Terminate();
  }
}

// Whole, the message says all was undone; otherwise it counts what was and
// lists what could not be.
void TCustomInstall::TellEarlierRunUndone(const QString& product, const TUndoReport& report) {
  if (report.Whole()) {
    TellProduct(TPromptId::EarlierRunUndone, kTextEarlierRunUndone, product);
    return;
  }
  const QString source = QString::fromLatin1(kTextEarlierRunPartly);
  Tell(this, TPromptId::EarlierRunUndone, source,
       Format(TranslateExceptionText(source), {report.files, report.folders, report.registryValues}) +
           QLatin1Char('\n') + TranslateExceptionText(QString::fromLatin1(kTextNotTakenBack)) +
           QLatin1Char('\n') + report.failed.join(QLatin1Char('\n')));
}

void TCustomInstall::TellProduct(TPromptId id, const char* text, const QString& product) {
  const QString source = QString::fromLatin1(text);
  Tell(this, id, source, Format(TranslateExceptionText(source), {product}));
}

void TCustomInstall::RebootWindows() {
  const QString source = QString::fromLatin1(kTextCannotReboot);
  Tell(this, TPromptId::RebootFailed, source, TranslateExceptionText(source));
}
