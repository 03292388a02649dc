// Menus: the item tree, radio groups, menus read from form files, the Qt
// menus built from them, shortcuts ahead of a focused edit box.
#include "platform/controls/tests/MenusTestSupport.h"

namespace {

// Tree operations.

TEST_F(MenusTest, AddInsertRemoveKeepOrderAndParents) {
  // B is owned by the menu but made with no parent, so Insert(1, b) places it between A and C.
  // Items in the tree report the popup menu both as their parent menu and as their parent
  // component.
  auto* menu = new TPopupMenu(app.get());
  TMenuItem* root = menu->Items();
  TMenuItem* a = NewItem(menu, "A", root);
  TMenuItem* c = NewItem(menu, "C", root);
  TMenuItem* b = NewItem(menu, "B", nullptr);
  root->Insert(1, b);
  ASSERT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Items(0), a);
  EXPECT_EQ(root->Items(1), b);
  EXPECT_EQ(root->Items(2), c);
  EXPECT_EQ(root->IndexOf(c), 2);
  EXPECT_EQ(b->Parent(), root);
  EXPECT_EQ(b->MenuIndex(), 1);
  EXPECT_EQ(b->GetParentMenu(), menu);
  EXPECT_EQ(b->GetParentComponent(), menu);

  // Moving C to index 0 gives the order C, A, B. Removing A then leaves C, B and resets A's Parent
  // to null and its MenuIndex to -1.
  c->SetMenuIndex(0);
  EXPECT_EQ(root->Items(0), c);
  root->Remove(a);
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(a->MenuIndex(), -1);
  EXPECT_EQ(root->Count(), 2);
  // Each misuse throws EMenuError: removing A again, reading index 5 of a two-item list, inserting
  // at 9, adding B to the list it already sits in, and adding the root under an item.
  EXPECT_THROW(root->Remove(a), EMenuError);
  EXPECT_THROW(root->Items(5), EMenuError);
  EXPECT_THROW(root->Insert(9, a), EMenuError);
  EXPECT_THROW(root->Add(b), EMenuError);  // already in the menu
  EXPECT_THROW(b->Add(root), EMenuError);  // a menu's root is never a sub-item
}

TEST_F(MenusTest, AnItemCannotBeInsertedIntoItsOwnSubTree) {
  auto* menu = new TPopupMenu(app.get());
  TMenuItem* top = NewItem(menu, "Top", menu->Items());
  TMenuItem* sub = NewItem(menu, "Sub", top);
  // Top is detached first, so the only rule that can refuse Sub->Add(Top) is that Top is Sub's
  // ancestor; adding it would put the item inside its own subtree.
  menu->Items()->Remove(top);
  EXPECT_THROW(sub->Add(top), EMenuError);
}

TEST_F(MenusTest, DeleteAndClearFreeTheSubItems) {
  auto* menu = new TPopupMenu(app.get());
  TMenuItem* file = NewItem(menu, "File", menu->Items());
  NewItem(menu, "Open", file);
  NewItem(menu, "Save", file);
  // ComponentCount counts every item the menu owns, including the root. Deleting Open lowers it by
  // one, and clearing File frees Save for one more.
  const int owned = menu->ComponentCount();
  file->Delete(0);
  EXPECT_EQ(file->Count(), 1);
  EXPECT_EQ(file->Items(0)->Caption(), "Save");
  EXPECT_EQ(menu->ComponentCount(), owned - 1);
  file->Clear();
  EXPECT_EQ(file->Count(), 0);
  EXPECT_EQ(menu->ComponentCount(), owned - 2);
}

TEST_F(MenusTest, FreeingAnItemTakesItOutOfItsParent) {
  auto* menu = new TPopupMenu(app.get());
  TMenuItem* file = NewItem(menu, "File", menu->Items());
  TMenuItem* open = NewItem(menu, "Open", file);
  NewItem(menu, "Save", file);
  // Freeing Open unlinks it from File, which leaves Save alone at index 0.
  open->Free();
  ASSERT_EQ(file->Count(), 1);
  EXPECT_EQ(file->Items(0)->Caption(), "Save");
  file->Free();  // frees its remaining sub-item as well
  EXPECT_EQ(menu->Items()->Count(), 0);
  EXPECT_EQ(menu->ComponentCount(), 1);  // the root item only
}

// Radio groups.

TEST_F(MenusTest, CheckingARadioItemUnchecksItsGroupOnly) {
  auto* menu = new TPopupMenu(app.get());
  TMenuItem* root = menu->Items();
  QList<TMenuItem*> group1;
  // Three radio items share group 1. Muu is a radio item in group 2, and Tavallinen is in group 1
  // but is no radio item. Both start checked to show that neither is touched.
  for (const char* caption : {"Pieni", "Keski", "Suuri"}) {
    TMenuItem* item = NewItem(menu, caption, root);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    group1.append(item);
  }
  TMenuItem* other = NewItem(menu, "Muu", root);
  other->SetRadioItem(true);
  other->SetGroupIndex(2);
  other->SetChecked(true);
  TMenuItem* plain = NewItem(menu, "Tavallinen", root);
  plain->SetGroupIndex(1);
  plain->SetChecked(true);

  // Checking Keski after Pieni unchecks Pieni and leaves Suuri as it was, because only radio items
  // in the same group are cleared.
  group1[0]->SetChecked(true);
  group1[1]->SetChecked(true);
  EXPECT_FALSE(group1[0]->Checked());
  EXPECT_TRUE(group1[1]->Checked());
  EXPECT_FALSE(group1[2]->Checked());
  EXPECT_TRUE(other->Checked());  // another group
  EXPECT_TRUE(plain->Checked());  // not a radio item

  group1[1]->SetChecked(false);
  EXPECT_FALSE(group1[1]->Checked());
  EXPECT_FALSE(group1[0]->Checked());  // unchecking checks nobody else
}

TEST_F(MenusTest, RadioGroupsAreAmongSiblingsOnly) {
  auto* menu = new TPopupMenu(app.get());
  TMenuItem* left = NewItem(menu, "L", menu->Items());
  TMenuItem* right = NewItem(menu, "R", menu->Items());
  TMenuItem* a = NewItem(menu, "a", left);
  TMenuItem* b = NewItem(menu, "b", right);
  // a and b both keep the default group but sit under different parents, L and R, so checking b
  // leaves a checked.
  for (TMenuItem* item : {a, b}) {
    item->SetRadioItem(true);
    item->SetChecked(true);
  }
  EXPECT_TRUE(a->Checked());
  EXPECT_TRUE(b->Checked());
}

TEST_F(MenusTest, JoiningAGroupCheckedUnchecksTheOthers) {
  auto* menu = new TPopupMenu(app.get());
  TMenuItem* a = NewItem(menu, "a", menu->Items());
  TMenuItem* b = NewItem(menu, "b", menu->Items());
  a->SetRadioItem(true);
  a->SetChecked(true);
  b->SetRadioItem(true);
  // b is checked while it is in group 3, away from a. Moving it into group 0, a's default group,
  // clears a, and b keeps its check.
  b->SetGroupIndex(3);
  b->SetChecked(true);
  EXPECT_TRUE(a->Checked());
  b->SetGroupIndex(0);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
}

// Form files and the Qt menus.

TEST_F(MenusTest, FormFileBuildsTheNestedTree) {
  // ReadMenuForm builds the whole menu from kMenuForm. The form's Menu points at MainMenu1, and
  // the menu's Form points back at the form.
  TMenuTestForm* form = ReadMenuForm();
  auto* menu = FindComponentAs<TMainMenu>(form, "MainMenu1");
  EXPECT_EQ(form->Menu(), menu);
  EXPECT_EQ(menu->Form(), form);
  TMenuItem* root = menu->Items();
  ASSERT_EQ(root->Count(), 2);
  TMenuItem* file = root->Items(0);
  EXPECT_EQ(file->Name(), "Tiedosto1");
  // Items read from the file are owned by the form, not the menu. GetParentComponent still follows
  // the menu tree: Avaa1 reports Tiedosto1, and Tiedosto1 reports the menu.
  EXPECT_EQ(file->Owner(), form);
  ASSERT_EQ(file->Count(), 3);
  EXPECT_EQ(file->Items(0)->Name(), "Avaa1");
  // The numeric ShortCut in the form text reads back as scCtrl | 'O'.
  EXPECT_EQ(file->Items(0)->ShortCut(), scCtrl | 'O');
  EXPECT_TRUE(file->Items(1)->IsLine());
  EXPECT_EQ(file->Items(2)->Caption(), "&Lopeta");
  EXPECT_EQ(root->Items(1)->Items(0)->Name(), "Kopioi1");
  EXPECT_EQ(file->Items(0)->GetParentComponent(), file);
  EXPECT_EQ(file->GetParentComponent(), menu);
  // Click runs the OnClick bound by name to Count, which records the item's Name.
  file->Items(2)->Click();
  EXPECT_EQ(form->clicks, QStringList{"Lopeta1"});
}

TEST_F(MenusTest, WrittenFormNestsItemsAndReadsBackTheSame) {
  TMenuTestForm* form = ReadMenuForm();
  const QByteArray written = WriteComponentText(form);
  // The written text indents each item object two spaces deeper than its parent and keeps the
  // shortcut as the same number the form file gave.
  EXPECT_TRUE(written.contains("  object MainMenu1: TMainMenu\n"
                               "    object Tiedosto1: TMenuItem\n"));
  EXPECT_TRUE(written.contains("      object Avaa1: TMenuItem\n"));
  EXPECT_TRUE(written.contains("ShortCut = 16463"));
  // The written text goes to a second file, which is read into a new form after the first one is
  // freed.
  const QString path = dir.filePath("again.form");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(written);
  file.close();
  form->Free();  // its name is free again
  auto* again = new TMenuTestForm(app.get(), path);
  // Cuts out the text from the MainMenu1 object up to the start of Edit1, so only the menu's part
  // of the two writes is compared.
  auto menuPart = [](const QByteArray& text) {
    const qsizetype from = text.indexOf("  object MainMenu1");
    return text.mid(from, text.indexOf("  object Edit1") - from).toStdString();
  };
  EXPECT_EQ(menuPart(WriteComponentText(again)), menuPart(written));
  EXPECT_EQ(again->Menu()->Items()->Items(0)->Count(), 3);
}

TEST_F(MenusTest, MenuBarShowsTheItems) {
  TMenuTestForm* form = ReadMenuForm();
  // Showing the form and pumping events gives the menu a QMenuBar that is a child of the form's
  // widget and as wide as it.
  form->Show();
  Pump();
  auto* menu = FindComponentAs<TMainMenu>(form, "MainMenu1");
  QMenuBar* bar = menu->MenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->parentWidget(), form->Widget());
  EXPECT_EQ(bar->width(), form->Widget()->width());
  const QList<QAction*> top = bar->actions();
  ASSERT_EQ(top.size(), 2);
  EXPECT_EQ(top[0]->text(), "&Tiedosto");
  ASSERT_NE(top[0]->menu(), nullptr);
  const QList<QAction*> fileActions = top[0]->menu()->actions();
  ASSERT_EQ(fileActions.size(), 3);
  // An action's text is the caption, then a tab, then the shortcut's key name.
  EXPECT_EQ(fileActions[0]->text(), "&Avaa...\tCtrl+O");
  EXPECT_TRUE(fileActions[1]->isSeparator());
  // Triggering the Qt action reaches the item's OnClick, just as Click does.
  fileActions[2]->trigger();
  EXPECT_EQ(form->clicks, QStringList{"Lopeta1"});
}

TEST_F(MenusTest, QtMenusFollowPropertyChanges) {
  TMenuTestForm* form = ReadMenuForm();
  auto* menu = FindComponentAs<TMainMenu>(form, "MainMenu1");
  auto* open = FindComponentAs<TMenuItem>(form, "Avaa1");
  // fileAction looks the action up anew on each call, so every check reads whatever the menu bar
  // holds after the latest property change.
  auto fileAction = [menu](int i) { return menu->MenuBar()->actions()[0]->menu()->actions()[i]; };
  open->SetCaption("&Lataa");
  open->SetShortCut(TextToShortCut("F3"));
  EXPECT_EQ(fileAction(0)->text(), "&Lataa\tF3");
  open->SetEnabled(false);
  EXPECT_FALSE(fileAction(0)->isEnabled());
  open->SetVisible(false);
  EXPECT_FALSE(fileAction(0)->isVisible());
  open->SetChecked(true);
  EXPECT_TRUE(fileAction(0)->isChecked());
  // SetDefault shows as a bold font on the action.
  open->SetDefault(true);
  EXPECT_TRUE(fileAction(0)->font().bold());
  // extra is owned by the form and inserted at index 1 of Tiedosto1. Freeing it must take its
  // action out again, which leaves the file menu with three.
  auto* extra = new TMenuItem(form);
  extra->SetCaption("&Tulosta");
  FindComponentAs<TMenuItem>(form, "Tiedosto1")->Insert(1, extra);
  EXPECT_EQ(fileAction(1)->text(), "&Tulosta");
  extra->Free();
  EXPECT_EQ(menu->MenuBar()->actions()[0]->menu()->actions().size(), 3);
}

TEST_F(MenusTest, TriggeringACheckableActionKeepsTheItemsState) {
  TMenuTestForm* form = ReadMenuForm();
  auto* open = FindComponentAs<TMenuItem>(form, "Avaa1");
  open->SetChecked(true);
  auto* menu = FindComponentAs<TMainMenu>(form, "MainMenu1");
  QAction* action = menu->MenuBar()->actions()[0]->menu()->actions()[0];
  action->trigger();  // Qt would toggle it off; the item was not changed
  // The action is looked up again after the trigger, so the check holds whether the menu kept the
  // action or replaced it.
  action = menu->MenuBar()->actions()[0]->menu()->actions()[0];
  EXPECT_TRUE(action->isChecked());
  EXPECT_TRUE(open->Checked());
}

TEST_F(MenusTest, HighlightingAnItemShowsItsLongHint) {
  TMenuTestForm* form = ReadMenuForm();
  auto* menu = FindComponentAs<TMainMenu>(form, "MainMenu1");
  // Hovering Avaa1's action puts the part of its Hint after the '|' into the application's Hint.
  menu->MenuBar()->actions()[0]->menu()->actions()[0]->hover();
  EXPECT_EQ(app->Hint(), "Avaa ruudukko tiedostosta");
}

// Shortcuts.

TEST_F(MenusTest, ShortCutBeatsTheFocusedEditBox) {
  TMenuTestForm* form = ReadMenuForm();
  form->Show();
  Pump();
  auto* edit = FindComponentAs<TEdit>(form, "Edit1");
  // Ctrl+C is Kopioi1's shortcut. The edit box has focus and all of its text selected, so the box
  // would copy it if the key reached it.
  edit->SetText("salainen");
  edit->SelectAll();
  Clipboard()->SetAsText("ennen");
  SendKey(edit->Editor(), Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_EQ(form->clicks, QStringList{"Kopioi1"});
  EXPECT_EQ(Clipboard()->AsText(), "ennen");  // the box did not copy

  // Keys no item takes still reach the box.
  SendKey(edit->Editor(), Qt::Key_End, Qt::NoModifier, {});
  // End moves the caret past the text, so the typed x lands at the end, and no menu item is
  // clicked.
  SendKey(edit->Editor(), Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(edit->Text(), "salainenx");
  EXPECT_EQ(form->clicks, QStringList{"Kopioi1"});
}

TEST_F(MenusTest, DisabledItemLeavesTheKeyToTheBox) {
  TMenuTestForm* form = ReadMenuForm();
  form->Show();
  Pump();
  // With Kopioi1 disabled, the menu does not take Ctrl+C, and the box copies its selected text
  // over what the clipboard held.
  FindComponentAs<TMenuItem>(form, "Kopioi1")->SetEnabled(false);
  auto* edit = FindComponentAs<TEdit>(form, "Edit1");
  edit->SetText("salainen");
  edit->SelectAll();
  Clipboard()->SetAsText("ennen");
  SendKey(edit->Editor(), Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  EXPECT_TRUE(form->clicks.isEmpty());
  EXPECT_EQ(Clipboard()->AsText(), "salainen");
}

TEST_F(MenusTest, ShortCutRunsTheParentsOnClickFirst) {
  TMenuTestForm* form = ReadMenuForm();
  auto* open = FindComponentAs<TMenuItem>(form, "Avaa1");
  // Avaa1 starts disabled. IsShortCut on Ctrl+O first runs Tiedosto1's handler, which enables
  // Avaa1, then clicks Avaa1 and returns true.
  open->SetEnabled(false);
  // The parent's handler may enable the item just in time.
  FindComponentAs<TMenuItem>(form, "Tiedosto1")->OnClick = [&](TObject*) {
    form->clicks.append("Tiedosto1");
    open->SetEnabled(true);
  };
  auto* menu = FindComponentAs<TMainMenu>(form, "MainMenu1");
  EXPECT_TRUE(menu->IsShortCut(scCtrl | 'O'));
  EXPECT_EQ(form->clicks, (QStringList{"Tiedosto1", "Avaa1"}));
  // A key that no item has, and scNone, both return false and click nothing.
  EXPECT_FALSE(menu->IsShortCut(scCtrl | 'Q'));
  EXPECT_FALSE(menu->IsShortCut(scNone));
}

TEST_F(MenusTest, KeysOfOtherWindowsAreLeftAlone) {
  TMenuTestForm* form = ReadMenuForm();
  form->Show();
  // This form is not the application's main form. Its menu therefore ignores Ctrl+O sent to the
  // other window and answers only in its own window, running Tiedosto1 and then Avaa1.
  auto* other = new TForm(app.get());
  other->Show();
  Pump();
  SendKey(other->Widget(), Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  EXPECT_TRUE(form->clicks.isEmpty());
  SendKey(form->Widget(), Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  EXPECT_EQ(form->clicks, (QStringList{"Tiedosto1", "Avaa1"}));
}

// The main form's menu answers in the program's other windows that have no
// menu of their own (the game's picture window), while no modal window is up.
TEST_F(MenusTest, TheMainFormsShortCutsWorkInTheOtherWindows) {
  TMenuTestForm* withMenu = ReadMenuForm();  // writes the form file
  // A local class cannot use the enclosing function's automatic variables, so the path TMainForm
  // reads from is kept in a static.
  static QString path;
  path = dir.filePath("menu.form");
  struct TMainForm : TMenuTestForm {
    explicit TMainForm(TComponent* owner) : TMenuTestForm(owner, path) {}
  };
  TMainForm* form = nullptr;
  // CreateForm makes the TMainForm, and the assertion requires that it became the main form.
  app->CreateForm(form);
  ASSERT_EQ(app->MainForm(), form);
  form->Show();
  auto* picture = new TForm(app.get());
  picture->Show();
  withMenu->Show();
  Pump();
  // The picture window has no menu, so the main form's Ctrl+O runs there. withMenu has a menu of
  // its own, which takes the key, and the main form's clicks stay at two.
  SendKey(picture->Widget(), Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  EXPECT_EQ(form->clicks, (QStringList{"Tiedosto1", "Avaa1"}));
  SendKey(withMenu->Widget(), Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  EXPECT_EQ(form->clicks.size(), 2);
  EXPECT_EQ(withMenu->clicks, (QStringList{"Tiedosto1", "Avaa1"}));
  // While ShowModal runs, the driver sends Ctrl+O to the picture window and then closes the dialog
  // with mrOk. The main form's menu must not answer while the modal window is up.
  app->ModalDriver = [&](TObject* modal) {
    SendKey(picture->Widget(), Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
    static_cast<TForm*>(modal)->SetModalResult(mrOk);
  };
  TForm dialog(nullptr);
  dialog.ShowModal();
  EXPECT_EQ(form->clicks.size(), 2) << "a key went past the modal window";
}

}  // namespace

namespace {

TEST_F(MenusTest, AKeyTravellingToTheParentsIsLookedAtOnce) {
  TMenuTestForm* form = ReadMenuForm();
  // With Avaa1 disabled, each look at Ctrl+O runs only Tiedosto1's handler, so the number of
  // Tiedosto1 entries counts how often the key was looked at.
  FindComponentAs<TMenuItem>(form, "Avaa1")->SetEnabled(false);
  form->Show();
  Pump();
  // A plain widget ignores the key, which then goes on to the form's
  // window: the disabled item's parent is asked once.
  auto* plain = new QWidget(form->Widget());
  SendKey(plain, Qt::Key_O, Qt::ControlModifier, QString(QChar(15)));
  // A single entry shows the key was looked at once, though it reached both the plain widget and
  // the form's window.
  EXPECT_EQ(form->clicks, QStringList{"Tiedosto1"});
}

// The X platform builds every key event in the same stack slot: Ctrl and
// then O reach the form's window at one address.
TEST_F(MenusTest, AKeyInTheSlotOfTheLastIsANewKey) {
  TMenuTestForm* form = ReadMenuForm();
  form->Show();
  Pump();
  // One optional holds every event, so each QKeyEvent is built at the same address after reset has
  // destroyed the one before.
  std::optional<QKeyEvent> slot;
  const struct {
    int key;
    QString text;
  } keys[] = {{Qt::Key_Control, {}}, {Qt::Key_O, QString(QChar(15))}, {Qt::Key_O, QString(QChar(15))}};
  for (const auto& k : keys) {
    slot.emplace(QEvent::KeyPress, k.key, Qt::ControlModifier, k.text);
    QCoreApplication::sendEvent(form->Widget(), &*slot);
    slot.reset();
  }
  // Each Ctrl+O counts as a new key, even in the slot of the one before, so both handlers run
  // twice.
  EXPECT_EQ(form->clicks, (QStringList{"Tiedosto1", "Avaa1", "Tiedosto1", "Avaa1"}));
}

}  // namespace
