/*
 * TForm keeps a top-level QWidget window in step with its own properties and with what the window
 * manager does to that window. Setters store a field and push it to the widget: border style,
 * icons and form style go through TopLevelFlags and ApplyFlags, and bounds go through
 * UpdateWidgetGeometry. WidgetGeometryChanged carries moves, resizes and state changes back the
 * other way, and applyingGeometry_ stops the form's own pushes from coming back as reports.
 * Showing and hiding send CM_SHOWINGCHANGED, which DefaultHandler turns into OnShow or OnHide, and
 * each window is published under an id in the application's window directory. ShowModal runs a
 * QEventLoop that SetModalResult leaves, and CloseModal then lets the form refuse to close.
 */
#include "platform/controls/Form.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/controls/Application.h"
#include "platform/controls/Guard.h"
#include "platform/controls/Menus.h"
#include "platform/controls/QtBridge.h"
#include "platform/controls/Screen.h"
#include "platform/controls/Timer.h"
#include "platform/controls/TopMost.h"
#include "platform/system/WindowDirectory.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <functional>
#include <utility>

namespace {

// Identifier tables for the enum properties registered in DeclareProperties, listed in the same
// order as the enums in Form.h.
const TEnumInfo kBorderStyleIdents{"bsNone", "bsSingle", "bsSizeable", "bsDialog",
                                   "bsToolWindow", "bsSizeToolWin"};
const TEnumInfo kBorderIconIdents{"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
const TEnumInfo kPositionIdents{"poDesigned", "poDefault", "poDefaultPosOnly",
                                "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
                                "poMainFormCenter", "poOwnerFormCenter"};
const TEnumInfo kFormStyleIdents{"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
const TEnumInfo kWindowStateIdents{"wsNormal", "wsMinimized", "wsMaximized"};

// Ids start at 1 because 0 means "no window" to WindowHandle, Publish and WndProc. The atomic
// post-increment gives every call its own id: the first call returns 1, the next 2.
std::uint32_t NextWindowId() {
  static std::atomic<std::uint32_t> next{1};
  return next++;
}

// Runs its action once, when the window it watches is first exposed.
class TExposeWatcher : public QObject {
 public:
  explicit TExposeWatcher(std::function<void()> exposed) : exposed_(std::move(exposed)) {}

 protected:
  // The filter is removed before the action runs and exposed_ is cleared, so the action runs at
  // most once, on the first Expose that leaves the window exposed. It always returns false, so Qt
  // still handles the event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window != nullptr && window->isExposed() && exposed_) {
      watched->removeEventFilter(this);
      Guard(nullptr, std::exchange(exposed_, nullptr));  // an entry from Qt
    }
    return false;
  }

 private:
  std::function<void()> exposed_;
};

}  // namespace

// A new form starts hidden at 0,0 with a 320x240 outer size, and is added to Screen's list when
// there is a Screen.
TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetParentFont(false);  // a form's font is its own
  SetBounds(0, 0, 320, 240);
  if (Screen != nullptr) Screen->AddForm(this);
}

TForm::TForm(TComponent* owner, const QString& path) : TForm(owner) {
  // The TForm property table must exist before the form file is read, as ReadForm does for
  // subclasses.
  MetaClassOf<TForm>();
  ReadFormFile(path);
}

TForm::~TForm() {
  if (Screen != nullptr) Screen->RemoveForm(this);
  // Exiting a running modal loop lets ShowModal's exec return; ShowModal then finds its weak
  // handle expired and returns mrCancel without touching the form.
  if (modalLoop_ != nullptr) modalLoop_->exit();
  DestroyWidget();
}

void TForm::Free() {
  // OnDestroy runs first, while the components still exist; destroyDone_ keeps it to a single run.
  DoDestroy();
  TComponent::Free();
}

// The form is freed later, when DefaultHandler handles CM_RELEASE, not during the current message.
void TForm::Release() { PostMessage(this, CM_RELEASE, 0, 0); }

void TForm::ReadFormFile(const QString& path, const TFormBinding* binding) {
  ReadRootComponentFile(static_cast<TComponent*>(this), path, binding);
  // OnCreate runs only after the whole file is read, so its handler sees the bound fields and the
  // loaded properties.
  DoCreate();
}

void TForm::DoCreate() {
  if (OnCreate) Guard(this, [this] { OnCreate(this); });
}
void TForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}
void TForm::DoDestroy() {
  if (destroyDone_) return;
  destroyDone_ = true;
  if (OnDestroy) Guard(this, [this] { OnDestroy(this); });
}

void TForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // activeControl_ is not owned; FreeNotification in SetActiveControl makes sure this removal
  // notice clears it.
  if (operation == opRemove && component == activeControl_) activeControl_ = nullptr;
}

void TForm::Loaded() {
  // A ClientHeight read from the form file is applied again once loading is done, because a menu
  // attached during loading changes the menu bar height. It is reset to -1 first, and the base
  // setter is called, so it is not recorded again.
  if (loadedClientHeight_ >= 0) {
    const int height = loadedClientHeight_;
    loadedClientHeight_ = -1;
    TWinControl::SetClientHeight(height);
  }
  TWinControl::Loaded();
  // UpdateWidgetVisibility returns early while csLoading is set, so a form loaded as Visible is
  // shown here.
  if (Visible()) UpdateWidgetVisibility();
}

// Window flags.

void TForm::SetBorderStyle(TFormBorderStyle v) {
  borderStyle_ = v;
  ApplyFlags();
}
void TForm::SetBorderIcons(TBorderIcons v) {
  borderIcons_ = v;
  ApplyFlags();
}
void TForm::SetFormStyle(TFormStyle v) {
  formStyle_ = v;
  ApplyFlags();
}

// bsDialog and the tool styles replace Qt::Window rather than add to it. CustomizeWindowHint keeps
// only the buttons listed. Minimize and maximize buttons appear only for bsSingle and bsSizeable,
// so bsDialog with all icons gets a title, a system menu and close only.
Qt::WindowFlags TForm::TopLevelFlags() const {
  Qt::WindowFlags f = Qt::Window;
  switch (borderStyle_) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsDialog: f = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: f = Qt::Tool; break;
    default: break;
  }
  if (borderStyle_ != bsNone) {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_.Contains(biSystemMenu)) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool iconsAllowed = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
    if (iconsAllowed && borderIcons_.Contains(biMinimize)) f |= Qt::WindowMinimizeButtonHint;
    if (iconsAllowed && borderIcons_.Contains(biMaximize)) f |= Qt::WindowMaximizeButtonHint;
    if (borderIcons_.Contains(biHelp)) f |= Qt::WindowContextHelpButtonHint;
  }
  if (formStyle_ == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
  return f;
}

void TForm::ApplyFlags() {
  if (!HasWidget()) return;
  // Qt's setWindowFlags hides a window, so a window that was showing is shown again after the new
  // flags and geometry are applied.
  const bool shown = Widget()->isVisible();
  Widget()->setWindowFlags(TopLevelFlags());
  UpdateWidgetGeometry();
  if (shown) Widget()->show();
}

// Geometry.

TRect TForm::ClientRect() const {
  // The client size is the outer size minus the frame and the menu bar, clamped at 0. Before the
  // window shows the frame is 0, so a 320x240 form with a 20-pixel menu bar has a 320x220 client
  // area.
  return Rect(0, 0, std::max(Width() - frameWidth_, 0),
              std::max(Height() - frameHeight_ - menuBarHeight_, 0));
}

TPoint TForm::ClientOrigin() const {
  // Before the window shows, the origin is estimated: the side borders are taken as equal halves
  // of frameWidth_, and the rest of frameHeight_ as the top border. With a frame of 8 by 30 and a
  // 20-pixel menu bar, the origin is Left+4, Top+46.
  if (HasWidget() && Widget()->isVisible()) return TWinControl::ClientOrigin();
  return {Left() + frameWidth_ / 2, Top() + frameHeight_ - frameWidth_ / 2 + menuBarHeight_};
}

void TForm::SetClientHeight(int v) {
  // The value is kept so that Loaded can apply it again; the base setter still applies it now.
  if (ComponentState().Contains(csLoading)) loadedClientHeight_ = v;
  TWinControl::SetClientHeight(v);
}

void TForm::SetMenuBarHeight(int v) {
  v = std::max(v, 0);
  if (v == menuBarHeight_) return;
  // A real change moves the child widgets below the new bar and realigns them, while the outer
  // size stays the same.
  menuBarHeight_ = v;
  UpdateWidgetGeometry();
  PlaceChildWidgets();
  Realign();
}

bool TForm::Showing() const { return HasWidget() && Widget()->isVisible(); }

void TForm::UpdateWidgetGeometry() {
  QWidget* w = Widget();
  if (w == nullptr) return;
  // The flag makes WidgetGeometryChanged ignore the move and resize notices these calls cause.
  applyingGeometry_ = true;
  const TRect client = ClientRect();
  // The widget holds the menu bar above the client area.
  const int height = client.Height() + menuBarHeight_;
  // The widget is placed at the outer Left/Top but sized to the inside (client area plus menu
  // bar); the window manager adds the frame around it.
  w->move(Left(), Top());
  w->resize(client.Width(), height);
  // Every style except bsSizeable and bsSizeToolWin has a fixed size, and sizeFixed_ fixes those
  // two as well.
  const bool fixed = sizeFixed_ || borderStyle_ == bsSingle || borderStyle_ == bsDialog ||
                     borderStyle_ == bsToolWindow || borderStyle_ == bsNone;
  if (!WindowSystemPresent()) {
    // nothing to tell a window manager
  } else if (fixed) {
    w->setFixedSize(client.Width(), height);
  } else {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  applyingGeometry_ = false;
}

// The window manager moved or resized the window (or changed its state):
// the change passes WM_WINDOWPOSCHANGING, and a hook's correction is applied.
void TForm::WidgetGeometryChanged() {
  QWidget* w = Widget();
  // Notices caused by UpdateWidgetGeometry, and notices for a hidden window, are dropped.
  if (w == nullptr || applyingGeometry_ || !w->isVisible()) return;
  const Qt::WindowStates st = w->windowState();
  const TWindowState from = windowState_;
  // Minimized is checked first, so a window flagged both minimized and maximized counts as
  // minimized.
  windowState_ = (st & Qt::WindowMinimized) ? wsMinimized
                 : (st & Qt::WindowMaximized) ? wsMaximized : wsNormal;
  const QRect frame = w->frameGeometry();
  if (from != windowState_) StateChanged(from, frame);
  // Only the main form reports crossing into or out of the minimized state to the application.
  if ((from == wsMinimized) != (windowState_ == wsMinimized) && Application != nullptr &&
      Application->MainForm() == this)
    Application->MainFormMinimized(windowState_ == wsMinimized);
  // The frame is the difference between the outer and inner sizes: a 328x270 frame around a
  // 320x240 widget gives 8 and 30.
  frameWidth_ = frame.width() - w->width();
  frameHeight_ = frame.height() - w->height();
  if (frameWidth_ > 0 || frameHeight_ > 0) framed_ = true;
  // Outer bounds set before the frame was known: the inside is fitted into
  // the frame until the outer size is reached (the frame of a window just
  // back from maximised may still be the maximised one's).
  bool fitToFrame = outerPending_ && framed_ && windowState_ == wsNormal;
  // Fitting ends once the outer frame has reached the size that SetOuterBounds asked for.
  if (fitToFrame && frame.width() == pendingWidth_ && frame.height() == pendingHeight_)
    fitToFrame = outerPending_ = false;
  TWindowPos pos{frame.x(), frame.y(), fitToFrame ? pendingWidth_ : frame.width(),
                 fitToFrame ? pendingHeight_ : frame.height(), 0};
  // Nothing moved and nothing waits for fitting, so WindowPosChanging is not called.
  if (pos.x == Left() && pos.y == Top() && pos.cx == Width() && pos.cy == Height() && !fitToFrame) return;
  const TWindowPos proposed = pos;
  // WindowPosChanging may change pos; the copy in proposed shows whether a hook corrected it.
  WindowPosChanging(pos);
  SetBoundsDirect(pos.x, pos.y, pos.cx, pos.cy);
  // A correction, or a size still being fitted, goes back to the widget. With a pending size of
  // 800x600 and a frame of 8 by 30, ClientRect gives a 792x570 widget (plus the menu bar).
  if (fitToFrame || pos.x != proposed.x || pos.y != proposed.y || pos.cx != proposed.cx ||
      pos.cy != proposed.cy)
    UpdateWidgetGeometry();
}

void TForm::SetSizeFixed(bool v) {
  if (v == sizeFixed_) return;
  sizeFixed_ = v;
  UpdateWidgetGeometry();
}

void TForm::NoteNormalBounds() {
  const TRect now = Rect(Left(), Top(), Left() + Width(), Top() + Height());
  // The earlier bounds are kept only when the bounds really change; the first call sets both to
  // the current bounds.
  if (normalKnown_ && now == normalBounds_) return;
  previousNormal_ = normalKnown_ ? normalBounds_ : now;
  normalBounds_ = now;
  normalKnown_ = true;
}

// A window manager may resize a window it maximises before it reports the
// new state: then the last "normal" bounds noted are the maximised ones,
// and the ones before them are the form's own.
void TForm::StateChanged(TWindowState from, const QRect& frame) {
  // Any state change ends a minimise that was to restore to maximised.
  minimizeFromMaximized_ = false;
  if (from != wsNormal || windowState_ != wsMaximized || !normalKnown_) return;
  const QScreen* screen = Widget()->screen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  const TRect now = Rect(frame.x(), frame.y(), frame.x() + frame.width(), frame.y() + frame.height());
  // The last normal bounds are taken back to the ones before them only when they equal the new
  // maximised frame and cover the available screen area.
  if (normalBounds_ == now && frame.width() >= area.width() && frame.height() >= area.height())
    normalBounds_ = previousNormal_;
}

void TForm::SetOuterBounds(int left, int top, int width, int height) {
  SetBounds(left, top, width, height);
  // The outer size waits for fitting only while no frame has been seen; on a form already framed,
  // SetBounds alone sets the outer size.
  outerPending_ = !framed_;
  pendingWidth_ = width;
  pendingHeight_ = height;
}

TRect TForm::NormalBounds() const {
  // While the form is normal, or before any normal bounds are noted, the current bounds are the
  // answer.
  if (windowState_ == wsNormal || !normalKnown_)
    return Rect(Left(), Top(), Left() + Width(), Top() + Height());
  return normalBounds_;
}

bool TForm::RestoresMaximized() const {
  if (windowState_ != wsMinimized) return false;
  // While hidden, the answer is the flag set by MinimizeFromMaximized; while showing, it is Qt's
  // own state, where a minimized window can also be flagged maximized.
  if (!HasWidget() || !Widget()->isVisible()) return minimizeFromMaximized_;
  return (Widget()->windowState() & Qt::WindowMaximized) != 0;
}

void TForm::MinimizeFromMaximized() {
  windowState_ = wsMinimized;
  minimizeFromMaximized_ = true;
  // Qt keeps both flags together as "minimized, maximized when restored"; a hidden form gets them
  // in UpdateWidgetVisibility.
  if (HasWidget() && Widget()->isVisible())
    Widget()->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
}

void TForm::ApplyPosition() {
  // Position is applied once, on the first show.
  if (positioned_) return;
  positioned_ = true;
  // Without a Screen, centring uses an 800x600 area.
  QRect area(0, 0, 800, 600);
  if (Screen != nullptr) area = QRect(0, 0, Screen->Width(), Screen->Height());
  const TForm* around = nullptr;
  if (position_ == poMainFormCenter && Application != nullptr) around = Application->MainForm();
  if (position_ == poOwnerFormCenter) around = dynamic_cast<const TForm*>(Owner());
  // A form is never centred on itself. It falls back to the screen when the main form is this
  // form, is missing, or the owner is not a form.
  if (around == this) around = nullptr;
  if (around != nullptr) area = QRect(around->Left(), around->Top(), around->Width(), around->Height());
  const bool center = position_ == poScreenCenter || position_ == poDesktopCenter ||
                      position_ == poMainFormCenter || position_ == poOwnerFormCenter;
  // Centring keeps the size. On a 1920x1080 area a 320x240 form goes to 800,420. The poDefault
  // styles and poDesigned keep the bounds they have.
  if (center)
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2,
              Width(), Height());
}

// Visibility.

void TForm::Show() {
  SetVisible(true);
  // Show also raises the window, even one that was already visible.
  if (HasWidget()) RaiseWindow(Widget());
}

void TForm::UpdateWidgetVisibility() {
  if (ComponentState().Contains(csLoading)) return;
  if (Visible()) {
    // Handle() is called before Widget() is used, and the position is applied before the first
    // show.
    Handle();
    ApplyPosition();
    if (Widget()->isVisible()) return;
    // OnShow runs before the widget shows; on hiding, OnHide runs after the widget hides.
    Perform(CM_SHOWINGCHANGED, 1, 0);
    // The restore-to-maximised state is set before showMinimized, so the window remembers it from
    // the start.
    if (windowState_ == wsMinimized && minimizeFromMaximized_)
      Widget()->setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (windowState_) {
      case wsMinimized: Widget()->showMinimized(); break;
      case wsMaximized: Widget()->showMaximized(); break;
      default: Widget()->show(); break;
    }
    // The directory is told the new Showing state.
    Publish();
  } else if (HasWidget() && Widget()->isVisible()) {
    Widget()->hide();
    Perform(CM_SHOWINGCHANGED, 0, 0);
    Publish();
  }
}

void TForm::SetWindowState(TWindowState v) {
  if (v == windowState_) return;
  // The normal bounds are noted when leaving the normal state, so NormalBounds can give them back.
  if (windowState_ == wsNormal) NoteNormalBounds();
  minimizeFromMaximized_ = false;
  windowState_ = v;
  // A hidden form only stores the state; UpdateWidgetVisibility applies it when the form shows.
  if (!HasWidget() || !Widget()->isVisible()) return;
  switch (v) {
    case wsMinimized: Widget()->showMinimized(); break;
    case wsMaximized: Widget()->showMaximized(); break;
    default: Widget()->showNormal(); break;
  }
}

void TForm::MinimizeWindow() {
  if (!HasWidget()) return;
  QWidget* w = Widget();
  QWindow* window = w->windowHandle();
  // Only a visible window that Qt has not yet seen exposed waits for its first Expose.
  if (WindowSystemPresent() && w->isVisible() && window != nullptr && !window->isExposed()) {
    // Qt activates a new window once the window manager has mapped it, and
    // the activation would restore a window minimised before that.
    exposeWatcher_ = std::make_unique<TExposeWatcher>([this] {
      if (HasWidget() && Widget()->isVisible()) Widget()->showMinimized();
    });
    window->installEventFilter(exposeWatcher_.get());
    return;
  }
  w->showMinimized();
}

void TForm::SetActiveControl(TWinControl* v) {
  if (v == activeControl_) return;
  // Only a control inside the form, and not the form itself, may be the active control; nullptr
  // clears it.
  if (v != nullptr && (v == this || !ContainsControl(v)))
    throw EInvalidOperation(QStringLiteral("Invalid active control"));
  activeControl_ = v;
  if (v != nullptr) v->FreeNotification(this);
  // Focus moves now only on an active form that is not loading; otherwise WM_ACTIVATE gives the
  // focus later.
  if (v != nullptr && Active() && !ComponentState().Contains(csLoading) && v->CanFocus())
    v->SetFocus();
}

HWND TForm::WindowHandle() const {
  // The handle is 0 without an application, a directory or a window id.
  if (Application == nullptr || Application->Directory() == nullptr || windowId_ == 0) return 0;
  return Application->Directory()->HandleOf(windowId_);
}

void TForm::CreateWnd() {
  // Each new window gets a new id; WM_DESTROY unpublishes it and sets the id back to 0.
  windowId_ = NextWindowId();
  Widget()->setWindowTitle(Caption());
  Publish();
}

// The window directory lists every form that has a window, with its title.
void TForm::Publish() {
  if (Application == nullptr || Application->Directory() == nullptr || windowId_ == 0) return;
  Application->Directory()->PublishWindow(windowId_, Caption(), Showing());
}

// Closing.

bool TForm::CloseQuery() {
  // A form may close unless OnCloseQuery sets canClose to false.
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  // A modal form only gets mrCancel; the close itself goes through CloseModal in ShowModal's loop.
  if (Modal()) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  // An MDI child minimises and any other form hides, unless OnClose changes the action.
  TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whatever action OnClose left, except caNone.
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: Release(); break;
  }
}

void TForm::SetModalResult(TModalResult v) {
  modalResult_ = v;
  // Any result other than mrNone leaves the modal loop; mrNone only stores the value.
  if (modalLoop_ != nullptr && v != mrNone) modalLoop_->exit();
}

TModalResult TForm::ShowModal() {
  // A form already visible or already modal cannot be shown modally.
  if (Visible() || Modal())
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  if (Application != nullptr) Application->CancelHint();
  modalResult_ = mrNone;
  Handle()->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  modalLoop_ = &loop;
  // The weak handle detects a form destroyed by a handler during the loop.
  std::weak_ptr<TControl*> alive = WeakSelf();
  const TModalTopMostScope topMosts(Handle());
  Show();
  // The driver runs after Show and before the loop. If it sets a modal result, the loop is never
  // entered.
  if (Application != nullptr && Application->ModalDriver)
    Guard(this, [this] { Application->ModalDriver(this); });
  // Each pass waits for a result, turns termination into mrCancel, and lets CloseModal refuse; a
  // refusal sets mrNone, so the loop waits again.
  while (!alive.expired()) {
    if (modalResult_ == mrNone) loop.exec();
    if (alive.expired()) break;
    if (Application != nullptr && Application->Terminated() && modalResult_ == mrNone)
      modalResult_ = mrCancel;
    if (modalResult_ != mrNone) CloseModal();
    if (modalResult_ != mrNone) break;
  }
  // A destroyed form is not touched again: the result is mrCancel.
  if (alive.expired()) return mrCancel;
  modalLoop_ = nullptr;
  Hide();
  if (HasWidget()) Widget()->setWindowModality(Qt::NonModal);
  return modalResult_;
}

// A modal result was set: the form may still refuse to close.
void TForm::CloseModal() {
  // OnClose starts with caHide. caNone clears the result so ShowModal keeps waiting, caFree frees
  // the form only after the current message through Release, and caMinimize keeps the result, so
  // the form is hidden.
  TCloseAction action = caNone;
  Guard(this, [this, &action] {
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
  });
  if (action == caNone)
    modalResult_ = mrNone;
  else if (action == caFree)
    Release();
}

// Messages.

void TForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_DESTROY:
      // The directory entry goes with the window, and the id is reset, so Publish and WindowHandle
      // stop.
      if (Application != nullptr && Application->Directory() != nullptr && windowId_ != 0)
        Application->Directory()->UnpublishWindow(windowId_);
      windowId_ = 0;
      break;
    case WM_WINDOWPOSCHANGED:
      if (windowState_ == wsNormal) NoteNormalBounds();
      break;
    case WM_ACTIVATE:
      // The active control gets the focus before OnActivate runs; every message then goes on to
      // TWinControl::WndProc.
      active_ = m.WParam != WA_INACTIVE;
      if (active_) {
        if (activeControl_ != nullptr && activeControl_->CanFocus()) activeControl_->SetFocus();
        Activate();
      } else {
        Deactivate();
      }
      break;
    default:
      break;
  }
  TWinControl::WndProc(m);
}

void TForm::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case CM_RELEASE:
      Free();
      return;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off, as Windows command values require,
      // before comparing with SC_MINIMIZE.
      if ((m.WParam & 0xFFF0) == SC_MINIMIZE) {
        // The main form minimises the program as a whole.
        if (Application != nullptr && Application->MainForm() == this)
          Application->Minimize();
        else
          SetWindowState(wsMinimized);
        return;
      }
      break;
    case CM_SHOWINGCHANGED:
      // WParam 1 comes from a show in UpdateWidgetVisibility, 0 from a hide.
      if (m.WParam != 0)
        DoShow();
      else
        DoHide();
      return;
    case CM_TEXTCHANGED:
      // A new caption changes the window title and the directory's entry, then goes on to the base
      // handler.
      if (HasWidget()) Widget()->setWindowTitle(Caption());
      Publish();
      break;
    default:
      break;
  }
  TWinControl::DefaultHandler(m);
}

void TForm::DeclareProperties(TClassBuilder<TForm, TWinControl>& b) {
  // Each default equals the field's starting value in Form.h.
  b.Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle, kBorderStyleIdents)
      .Default(bsSizeable);
  b.Property("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons, kBorderIconIdents)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  b.Property("Position", &TForm::Position, &TForm::SetPosition, kPositionIdents)
      .Default(poDesigned);
  b.Property("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle, kFormStyleIdents)
      .Default(fsNormal);
  b.Property("WindowState", &TForm::WindowState, &TForm::SetWindowState, kWindowStateIdents)
      .Default(wsNormal);
  b.Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
  b.Property("ParentFont", &TForm::ParentFont, &TForm::SetParentFont).Default(false);
  b.Property("Menu", &TForm::Menu, &TForm::SetMenu);
  b.Property("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false);
  b.Property("Visible", &TForm::Visible, &TForm::SetVisible).Default(false);
  b.Event("OnCreate", &TForm::OnCreate);
  b.Event("OnShow", &TForm::OnShow);
  b.Event("OnHide", &TForm::OnHide);
  b.Event("OnActivate", &TForm::OnActivate);
  b.Event("OnDeactivate", &TForm::OnDeactivate);
  b.Event("OnDestroy", &TForm::OnDestroy);
  b.Event("OnPaint", &TForm::OnPaint);
  b.Event("OnClose", &TForm::OnClose);
  b.Event("OnCloseQuery", &TForm::OnCloseQuery);
}

TMainMenu* TForm::Menu() const {
  return FormMainMenu(this);
}

void TForm::SetMenu(TMainMenu* menu) {
  AttachMainMenu(this, menu);
}

void RegisterFormClasses() {
  // Each class is registered only while no class of that name exists, so repeated calls do nothing
  // more.
  if (GetClass(QStringLiteral("TForm")) == nullptr) RegisterClass<TForm>();
  if (GetClass(QStringLiteral("TTimer")) == nullptr) RegisterClass<TTimer>();
}
