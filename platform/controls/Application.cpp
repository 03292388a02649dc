/*
 * Implements the application object. The constructor makes it the global Application and exception
 * sink, creates Screen, takes the title from the executable's name, wires the hint timers and Qt's
 * application-state signal through context_, and tries to open the window directory, carrying on
 * without it when that fails. Run shows the main form and runs one QEventLoop after another until
 * Terminate, or until no main form is left once a loop exits. Directory messages are matched to a
 * form by window id and go through the handler chain before reaching the control. Hints go from
 * mouse messages through a single-shot timer to ActivateHint, and a second timer hides them.
 */
#include "platform/controls/Application.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Form.h"
#include "platform/controls/Guard.h"
#include "platform/controls/HelpViewer.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/QtBridge.h"
#include "platform/controls/Screen.h"
#include "platform/controls/Thread.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ProcessState.h"
#include "platform/system/WindowDirectory.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

TApplication* Application = nullptr;

namespace {

// The message as the box shows it: a "." is appended when the last
// character sorts after ".".
QString BoxText(const QString& msg) {
  // "Disk full" becomes "Disk full."; "Done." and "Ready!" stay as they are, since '.' is not
  // after itself and '!' sorts before it; an empty message stays empty.
  if (!msg.isEmpty() && msg.back() > QLatin1Char('.')) return msg + QLatin1Char('.');
  return msg;
}

}  // namespace

TApplication::TApplication(TComponent* owner)
    : TComponent(owner),
      hintTimer_(std::make_unique<QTimer>()),
      hintHideTimer_(std::make_unique<QTimer>()),
      context_(std::make_unique<QObject>()) {
  if (QApplication::instance() == nullptr)
    throw EInvalidOperation(QStringLiteral("The application object needs a QApplication"));
  Application = this;
  SetExceptionSink(&HandleCurrentException);  // entries from Qt report here
  new TScreen;  // Screen; freed in the destructor
  // An executable named setup.bin gives the title "setup".
  title_ = QFileInfo(ExeName()).completeBaseName();
  hintTimer_->setSingleShot(true);
  hintHideTimer_->setSingleShot(true);
  // context_ is the receiver, so resetting it first in the destructor cuts all three connections.
  GuardedConnect(this, hintTimer_.get(), &QTimer::timeout, context_.get(), [this] { HintTimerExpired(); });
  GuardedConnect(this, hintHideTimer_.get(), &QTimer::timeout, context_.get(), [this] { HideHint(); });
  GuardedConnect(this, qApp, &QGuiApplication::applicationStateChanged, context_.get(),
                 [this](Qt::ApplicationState s) { ApplicationStateChanged(s == Qt::ApplicationActive); });
  // Failing here only turns off cross-process messages; Handle then returns 0 and publishing is
  // skipped.
  try {
    directory_ = std::make_unique<TWindowDirectory>();
    directory_->OnMessage = [this](std::uint32_t id, UINT msg, WPARAM w, LPARAM l) {
      Guard(this, [&] { DirectoryMessage(id, msg, w, l); });
    };
    PublishApplicationWindow();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: messages from other programs are off: %s\n",
                 qPrintable(title_), qPrintable(e.Message()));
  }
}

TApplication::~TApplication() {
  context_.reset();  // no Qt signal reaches a half-destroyed object
  hintTimer_->stop();
  hintHideTimer_->stop();
  helpViewer_.reset();
  // Walks from the last component down; freeing one form can remove others, so indices at or past
  // the current count are skipped.
  for (int i = ComponentCount() - 1; i >= 0; --i) {
    if (i >= ComponentCount()) continue;
    if (auto* form = dynamic_cast<TForm*>(Components(i))) form->Free();
  }
  DestroyComponents();
  hintWindow_ = nullptr;
  directory_.reset();
  delete Screen;
  // The globals are cleared only if they still point at this object.
  if (Application == this) {
    Application = nullptr;
    SetExceptionSink(nullptr);
    ShutdownProcessObjects();  // they live as long as the application object
  }
}

QString TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

void TApplication::FormCreated(TForm* form) {
  // Only the first form created becomes MainForm.
  if (mainForm_ == nullptr) mainForm_ = form;
}

void TApplication::ControlDestroying(TControl* control) {
  if (control == hintControl_) {
    hintControl_ = nullptr;
    HideHint();
  }
  // Forgetting a destroyed main form makes Run stop after its current loop exits.
  if (control == mainForm_) mainForm_ = nullptr;
}

// The loop.

void TApplication::Run() {
  if (mainForm_ != nullptr && showMainForm_) mainForm_->Show();
  // A fresh QEventLoop is made on each pass; a loop that exits without Terminate is followed by
  // another while the main form exists.
  while (!terminated_) {
    runLoop_ = std::make_unique<QEventLoop>();
    runLoop_->exec();
    runLoop_.reset();
    if (mainForm_ == nullptr) terminated_ = true;
  }
}

void TApplication::ProcessMessages() {
  // Thread calls waiting to be synchronized run before the pending events are processed.
  TThread::CheckSynchronize();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Ends the message loop; modal loops end too (with mrCancel).
void TApplication::Terminate() {
  terminated_ = true;
  if (runLoop_) runLoop_->exit();
  // Every modal form gets mrCancel so that its own loop ends too.
  for (int i = 0; Screen != nullptr && i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Modal()) Screen->Forms(i)->SetModalResult(mrCancel);
}

// Exceptions.

void TApplication::HandleException(TObject* sender) {
  std::exception_ptr current = std::current_exception();
  // Called outside a catch block there is no current exception, and nothing happens.
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (const EAbort&) {
    return;
  } catch (const Exception& e) {
    if (OnException)
      OnException(sender, e);
    else
      ShowException(e);
  } catch (const std::exception& e) {
    // A standard exception is wrapped with its what() text so that OnException sees an Exception.
    const Exception wrapped(QString::fromUtf8(e.what()));
    if (OnException)
      OnException(sender, wrapped);
    else
      ShowException(wrapped);
  } catch (...) {
    // An exception of any other type skips OnException and is always shown.
    ShowException(Exception(QStringLiteral("Unknown exception")));
  }
}

void TApplication::ShowException(const Exception& e) {
  MessageBox(BoxText(e.Message()), title_, MB_OK | MB_ICONERROR);
}

// Posted messages.

int TApplication::AddMessageHandler(TMessageHandler handler) {
  // Ids start at 1 and only grow, so a removed id is never handed out again.
  const int id = nextHandlerId_++;
  handlers_.append({id, std::move(handler)});
  return id;
}

void TApplication::RemoveMessageHandler(int id) {
  // Removes every entry with this id; an unknown id changes nothing.
  for (int i = static_cast<int>(handlers_.size()) - 1; i >= 0; --i)
    if (handlers_[i].first == id) handlers_.removeAt(i);
}

void TApplication::DeliverMessage(TMsg& msg) {
  bool handled = false;
  // Delivery works on a copy, so a handler may remove itself or add another; one added now is
  // first called on the next message.
  const auto handlers = handlers_;  // a handler may leave the chain
  // The last handler added runs first, and the walk stops as soon as one sets handled.
  for (int i = static_cast<int>(handlers.size()) - 1; i >= 0 && !handled; --i)
    handlers[i].second(msg, handled);
  if (!handled && msg.Control != nullptr) msg.Control->Perform(msg.message, msg.wParam, msg.lParam);
}

void TApplication::DirectoryMessage(std::uint32_t localId, UINT msg, WPARAM wParam, LPARAM lParam) {
  // hwnd is 0 when there is no window directory.
  TMsg m{nullptr, directory_ ? directory_->HandleOf(localId) : 0, msg, wParam, lParam};
  // When more than one form has this window id, the last one in Screen's list becomes the target.
  for (int i = 0; Screen != nullptr && i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->WindowId() == localId) m.Control = Screen->Forms(i);
  DeliverMessage(m);
}

void TApplication::SetTitle(const QString& v) {
  // An unchanged title is not published again.
  if (v == title_) return;
  title_ = v;
  try {
    PublishApplicationWindow();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: the new title is not published: %s\n", qPrintable(title_),
                 qPrintable(e.Message()));
  }
}

HWND TApplication::Handle() const { return directory_ ? directory_->HandleOf(kWindowId) : 0; }

void TApplication::PublishApplicationWindow() {
  if (directory_) directory_->PublishWindow(kWindowId, title_, false);
}

void TApplication::ApplicationStateChanged(bool active) {
  // A repeated state is ignored; on deactivation the hint is cancelled before OnDeactivate runs.
  if (active == active_) return;
  active_ = active;
  if (active && OnActivate) OnActivate(this);
  if (!active) {
    CancelHint();
    if (OnDeactivate) OnDeactivate(this);
  }
}

// Hints.

void TApplication::SetHint(const QString& v) {
  if (v == hint_) return;
  hint_ = v;
  if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool v) {
  showHint_ = v;
  if (!v) CancelHint();
}

void TApplication::HintMouseMessage(TControl* control, TPoint) {
  if (!showHint_ || control == nullptr) return;
  // Moving to another control cancels the old hint; if the new control shows hints, its timer
  // starts at 50 ms when a hint was showing and at hintPause_ (500 by default) otherwise.
  if (control != hintControl_) {
    const bool wasActive = hintActive_;
    CancelHint();
    if (!control->ShowHint()) return;
    hintControl_ = control;
    StartHintTimer(wasActive ? 50 : hintPause_);
  } else if (!hintActive_ && !hintTimer_->isActive()) {
    StartHintTimer(hintPause_);
  }
}

void TApplication::HintMouseLeave(TControl* control) {
  if (control == hintControl_) CancelHint();
}

void TApplication::StartHintTimer(int ms) { hintTimer_->start(ms); }

void TApplication::HintTimerExpired() { ActivateHint(TPoint{QCursor::pos().x(), QCursor::pos().y()}); }

void TApplication::CancelHint() {
  hintTimer_->stop();
  HideHint();
  hintControl_ = nullptr;
}

void TApplication::HideHint() {
  hintHideTimer_->stop();
  hintActive_ = false;
  // The hint window only releases its handle; the same object is reused by the next hint.
  if (hintWindow_ != nullptr) hintWindow_->ReleaseHandle();
}

// The control under cursorPos gets CM_HINTSHOW and OnShowHint may change the
// text and the place; the window shows at exactly HintPos.
void TApplication::ActivateHint(TPoint cursorPos) {
  TControl* control = hintControl_;
  if (control == nullptr || !showHint_) return;
  THintInfo info;
  info.HintControl = control;
  info.CursorPos = control->ScreenToClient(cursorPos);
  info.CursorRect = control->ClientRect();
  // The hint's top-left corner is 20 pixels below the cursor.
  info.HintPos = {cursorPos.X, cursorPos.Y + 20};
  // Without Screen the hint may be at most 800 pixels wide.
  info.HintMaxWidth = Screen != nullptr ? Screen->Width() : 800;
  info.HintColor = hintColor_;
  info.HideTimeout = hintHidePause_;
  // Only the text before the first '|' is used: "Save|Saves the file" gives "Save".
  QString text = control->Hint().section(QLatin1Char('|'), 0, 0);
  info.HintStr = text;
  // A nonzero answer to CM_HINTSHOW vetoes the hint; the control may also rewrite info.HintStr,
  // which is read back next.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  text = info.HintStr;
  // OnShowHint is asked only when the control allowed the hint.
  if (canShow && OnShowHint) OnShowHint(text, canShow, info);
  // An empty text hides the hint just as a veto does.
  hintActive_ = canShow && !text.isEmpty();
  if (!hintActive_) {
    HideHint();
    return;
  }
  if (hintWindow_ == nullptr) hintWindow_ = new THintWindow(this);
  hintWindow_->SetColor(info.HintColor);
  // The rectangle is sized at the origin and then moved to HintPos.
  TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, text);
  OffsetRect(r, info.HintPos.X, info.HintPos.Y);
  hintWindow_->ActivateHint(r, text);
  // A HideTimeout of 0 or less leaves the hint showing until something cancels it.
  if (info.HideTimeout > 0) hintHideTimer_->start(info.HideTimeout);
}

// Help.

bool TApplication::HelpContext(int context) { return HelpCommand(HELP_CONTEXT, context); }

bool TApplication::HelpCommand(UINT command, std::intptr_t data) {
  // HELP_QUIT only closes a viewer that already exists and never creates one.
  if (command == HELP_QUIT) {
    if (helpViewer_) helpViewer_->Close();
    return true;
  }
  QString file = THelpViewer::HtmlFileFor(helpFile_);
  // A relative help file is resolved against the folder of the executable.
  if (QFileInfo(file).isRelative())
    file = QFileInfo(ExeName()).absolutePath() + QLatin1Char('/') + file;
  if (!helpViewer_) helpViewer_ = std::make_unique<THelpViewer>();
  // Only HELP_CONTEXT picks an anchor: context 12 gives "context-12"; any other command opens the
  // file without an anchor.
  const QString anchor =
      command == HELP_CONTEXT ? QStringLiteral("context-%1").arg(static_cast<qint64>(data)) : QString();
  helpViewer_->Open(file, anchor);
  return true;
}

// Windows.

void TApplication::Minimize() {
  // The main form takes the others with it (MainFormMinimized).
  if (mainForm_ != nullptr && mainForm_->Showing()) {
    mainForm_->MinimizeWindow();
    return;
  }
  // With no main form showing, each showing form is minimised on its own.
  for (int i = 0; Screen != nullptr && i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    if (f->Showing()) f->MinimizeWindow();
  }
}

void TApplication::MainFormMinimized(bool minimized) {
  // The other forms are hidden and kept as weak references, so that forms freed while hidden are
  // skipped on restore.
  if (minimized) {
    for (int i = 0; Screen != nullptr && i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (f == mainForm_ || !f->Showing()) continue;
      f->Widget()->hide();
      hiddenWithMainForm_.append(f->WeakSelf());
    }
    return;
  }
  // Taking the list empties it, so a second restore reshows nothing; forms that are gone, no
  // longer visible or without a widget are skipped, and the minimised flag is cleared before
  // showing.
  for (const std::weak_ptr<TControl*>& weak : std::exchange(hiddenWithMainForm_, {})) {
    const std::shared_ptr<TControl*> alive = weak.lock();
    auto* f = alive != nullptr ? dynamic_cast<TForm*>(*alive) : nullptr;
    if (f == nullptr || !f->Visible() || !f->HasWidget()) continue;
    f->Widget()->setWindowState(f->Widget()->windowState() & ~Qt::WindowMinimized);
    f->Widget()->show();
  }
}

void TApplication::Restore() {
  for (int i = 0; Screen != nullptr && i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    // Only forms with a widget that is minimised are brought back to their normal state.
    if (f->HasWidget() && f->Widget()->isMinimized()) f->Widget()->showNormal();
  }
}

void TApplication::BringToFront() {
  TForm* f = Screen != nullptr ? Screen->ActiveForm() : nullptr;
  // Falls back to the main form when no form is active; with neither, or no widget, nothing is
  // raised.
  if (f == nullptr) f = mainForm_;
  if (f == nullptr || !f->HasWidget()) return;
  RaiseWindow(f->Widget());
}
