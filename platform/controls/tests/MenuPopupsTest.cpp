// Popup menus: shown at a point or on a right click, a control's popup
// menu property in form files and shortcuts inside their control.
#include "platform/controls/tests/MenusTestSupport.h"

namespace {

// Showing a popup on a platform without a window system warns.
void ExpectPopupWarnings() {
  // Called before each Popup or context event, since these warnings appear while a menu is shown.
  qxtest::ExpectQtWarning("does not support raise()");
  qxtest::ExpectQtWarning("does not support grabbing");
}

TEST_F(MenusTest, PopupAtAPointRunsOnPopupAndShows) {
  auto* popup = new TPopupMenu(app.get());
  TMenuItem* item = NewItem(popup, "&Poista", popup->Items());
  NewItem(popup, "-", popup->Items());
  int clicked = 0;
  item->OnClick = [&clicked](TObject*) { ++clicked; };
  QStringList seen;
  popup->OnPopup = [&](TObject* sender) {
    seen.append(sender == popup ? "popup" : "other");
    // OnPopup runs before the menu is built: changes show.
    item->SetCaption("&Poista sana");
  };
  ExpectPopupWarnings();
  // Reaching the separator is part of the menu too, which is why two actions are expected below.
  popup->Popup(120, 140);
  Pump();
  EXPECT_EQ(seen, QStringList{"popup"});
  // PopupPoint records the point that was passed in, and the QMenu is placed exactly there.
  EXPECT_EQ(popup->PopupPoint(), (TPoint{120, 140}));
  QMenu* qmenu = popup->QtMenu();
  ASSERT_NE(qmenu, nullptr);
  EXPECT_TRUE(qmenu->isVisible());
  EXPECT_EQ(qmenu->pos(), QPoint(120, 140));
  ASSERT_EQ(qmenu->actions().size(), 2);
  EXPECT_EQ(qmenu->actions()[0]->text(), "&Poista sana");
  // Triggering the QAction runs the item's OnClick.
  qmenu->actions()[0]->trigger();
  EXPECT_EQ(clicked, 1);
  popup->CloseUp();
  EXPECT_FALSE(qmenu->isVisible());
}

TEST_F(MenusTest, RightClickOnAControlPopsItsMenu) {
  auto* form = new TForm(app.get());
  auto* panel = new TTestPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 50, 50);
  auto* inner = new TTestPanel(form);
  inner->SetParent(panel);
  inner->SetBounds(5, 5, 20, 20);
  auto* popup = new TPopupMenu(form);
  NewItem(popup, "Kohta", popup->Items());
  int popups = 0;
  popup->OnPopup = [&popups](TObject*) { ++popups; };
  SetControlPopupMenu(panel, popup);
  form->Show();
  Pump();
  ExpectPopupWarnings();

  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 3), QPoint(200, 210));
  // The event travels up from the child to the panel, which owns the menu. PopupComponent is
  // therefore the panel, and PopupPoint uses the global position (200, 210), not the local one.
  QCoreApplication::sendEvent(inner->Widget(), &event);  // a child without a menu of its own
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(popup->PopupComponent(), panel);
  EXPECT_EQ(popup->PopupPoint(), (TPoint{200, 210}));
  popup->CloseUp();

  // With AutoPopup off, a right click no longer shows the menu or runs OnPopup.
  popup->SetAutoPopup(false);
  QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(2, 3), QPoint(200, 210));
  QCoreApplication::sendEvent(panel->Widget(), &again);
  EXPECT_EQ(popups, 1);

  panel->Free();  // the menu forgets the control
  EXPECT_EQ(popup->PopupComponent(), nullptr);
}

TEST_F(MenusTest, PopupMenuPropertyFollowsTheMenuAndIsClearedWhenItIsFreed) {
  auto* form = new TForm(app.get());
  auto* panel = new TTestPanel(form);
  panel->SetParent(form);
  auto* first = new TPopupMenu(form);
  auto* second = new TPopupMenu(form);
  panel->SetPopupMenu(first);
  EXPECT_EQ(panel->PopupMenu(), first);
  // SetControlPopupMenu and SetPopupMenu set the same property.
  SetControlPopupMenu(panel, second);
  EXPECT_EQ(panel->PopupMenu(), second);
  panel->SetPopupMenu(nullptr);
  EXPECT_EQ(panel->PopupMenu(), nullptr);
  panel->SetPopupMenu(first);
  // Both Free and a plain delete of the menu clear the control's reference to it.
  first->Free();
  EXPECT_EQ(panel->PopupMenu(), nullptr);
  panel->SetPopupMenu(second);
  delete second;  // a plain delete notifies too
  EXPECT_EQ(panel->PopupMenu(), nullptr);
}

TEST_F(MenusTest, PopupMenuReferenceReadsAndWritesBack) {
  const QByteArray text = R"(object PopupForm: TForm
  Left = 0
  Top = 0
  Width = 200
  Height = 120
  object Box: TTestPanel
    Left = 8
    Top = 8
    Width = 50
    Height = 50
    PopupMenu = PopupMenu1
  end
  object PopupMenu1: TPopupMenu
    object Poista1: TMenuItem
      Caption = '&Poista'
    end
  end
end
)";
  auto* form = new TForm(app.get());
  // The PopupMenu1 reference resolves even though the menu is declared after Box in the text.
  ReadRootComponent(form, text, QStringLiteral("popup.form"));
  auto* box = FindComponentAs<TTestPanel>(form, "Box");
  auto* popup = FindComponentAs<TPopupMenu>(form, "PopupMenu1");
  EXPECT_EQ(box->PopupMenu(), popup);
  const QByteArray written = WriteComponentText(form);
  EXPECT_TRUE(written.contains("    PopupMenu = PopupMenu1\n"));
  auto* copy = new TForm(app.get());
  form->Free();  // its names are free again
  ReadRootComponent(copy, written, QStringLiteral("copy.form"));
  // Reading the written text back and writing it again gives identical text.
  EXPECT_EQ(WriteComponentText(copy), written);
  FindComponentAs<TPopupMenu>(copy, "PopupMenu1")->Free();
  EXPECT_EQ(FindComponentAs<TTestPanel>(copy, "Box")->PopupMenu(), nullptr);
  // Once the menu is freed, the empty property is left out of the written text.
  EXPECT_FALSE(WriteComponentText(copy).contains("PopupMenu ="));
}

TEST_F(MenusTest, PopupShortCutsWorkInsideTheirControl) {
  auto* form = new TForm(app.get());
  auto* panel = new TTestPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 40, 40);
  auto* elsewhere = new TTestPanel(form);
  elsewhere->SetParent(form);
  elsewhere->SetBounds(50, 0, 40, 40);
  auto* popup = new TPopupMenu(form);
  TMenuItem* item = NewItem(popup, "Poista", popup->Items());
  item->SetShortCut(TextToShortCut("Del"));
  int clicked = 0;
  item->OnClick = [&clicked](TObject*) { ++clicked; };
  SetControlPopupMenu(panel, popup);
  form->Show();
  Pump();
  // The shortcut fires only for keys sent to the control that carries the menu, not to a sibling.
  SendKey(elsewhere->Widget(), Qt::Key_Delete, Qt::NoModifier, {});
  EXPECT_EQ(clicked, 0);
  SendKey(panel->Widget(), Qt::Key_Delete, Qt::NoModifier, {});
  EXPECT_EQ(clicked, 1);
}

}  // namespace
