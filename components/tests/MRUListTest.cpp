/*
 * Tests the recent-names list TRecentStrings and the manager TMRUManager, which mirrors such a
 * list as items under a menu. The list is checked for its capacity, its case-blind duplicate
 * handling in insert and append modes, and AddStrings. The manager is checked for its captions,
 * accelerators, hints, separators, enabling, events and clicks, and for what happens when its
 * menu, itself or its placement is freed. Lines and Captions from the support header turn a list
 * or a menu into a QStringList so that whole results compare at once.
 */
#include "components/MRUList.h"
#include "components/tests/MRUListTestSupport.h"
#include "components/Placemnt.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormReader.h"
#include "platform/controls/Menus.h"
#include "platform/registry/IniFile.h"
#include "platform/registry/RegIniFile.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- the list ---------------------------------------------------------------

struct CapacityRow {
  // Which end of the list a new name goes to: rmInsert puts it at the front, rmAppend at the back.
  TRecentMode mode;
  const char* front;
  const char* back;
};

// Eleven names, p0 to p10, go into a list with the default capacity, which the test shows to be
// 10, so the oldest name p0 is dropped. The newest name p10 ends up at the front in insert mode
// and at the back in append mode.
TEST(RecentStrings, CapacityKeepsNewestNames) {
  const CapacityRow rows[] = {{rmInsert, "p10", "p1"}, {rmAppend, "p1", "p10"}};
  for (const CapacityRow& row : rows) {
    SCOPED_TRACE(row.mode);
    TRecentStrings list;
    list.SetMode(row.mode);
    for (int i = 0; i <= 10; ++i)
      list.Add(QStringLiteral("p%1").arg(i));
    ASSERT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Get(0), row.front);
    EXPECT_EQ(list.Get(9), row.back);
    EXPECT_EQ(list.IndexOf("p0"), -1);
  }
}

// Adding "KUVA.VRB" matches the listed "Kuva.vrb" without regard to case. The entry moves to the
// end where new names go, and it keeps the spelling it was first added with.
TEST(RecentStrings, ListedNameMovesAndKeepsItsSpelling) {
  struct Row {
    TRecentMode mode;
    QStringList start;  // the list before, as added in that mode
    int position;
    QStringList lines;
  };
  const Row rows[] = {
      {rmInsert, {"b", "Kuva.vrb", "c"}, 0, {"Kuva.vrb", "c", "b"}},
      {rmAppend, {"Kuva.vrb", "b", "c"}, 2, {"b", "c", "Kuva.vrb"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    TRecentStrings list;
    list.SetMode(row.mode);
    for (const QString& s : row.start)
      list.Add(s);
    // Add returns the entry's new index: 0 at the front in insert mode, 2 at the back of the three
    // names in append mode.
    EXPECT_EQ(list.Add("KUVA.VRB"), row.position);
    EXPECT_EQ(Lines(list), row.lines);
  }
}

// Ä and ä count as the same letter, so the third Add is a duplicate. In the default insert mode it
// moves the first spelling back to the front, ahead of "x".
TEST(RecentStrings, CaseFoldsBeyondAscii) {
  TRecentStrings list;
  list.Add(QStringLiteral("/pelit/Äiti.vrb"));
  list.Add("x");
  list.Add(QStringLiteral("/PELIT/äITI.VRB"));
  EXPECT_EQ(Lines(list), QStringList({QStringLiteral("/pelit/Äiti.vrb"), "x"}));
}

// In the default insert mode a to d are listed as d, c, b, a. Lowering the capacity to 2 drops the
// two oldest names, and any capacity below 1 is stored as 1.
TEST(RecentStrings, CapacityBelowOneIsOneAndLoweringTrims) {
  TRecentStrings list;
  for (const char* s : {"a", "b", "c", "d"})
    list.Add(s);
  list.SetCapacity(2);
  EXPECT_EQ(Lines(list), QStringList({"d", "c"}));
  list.SetCapacity(0);
  EXPECT_EQ(list.Capacity(), 1);
  EXPECT_EQ(Lines(list), QStringList({"d"}));
  list.SetCapacity(-5);
  EXPECT_EQ(list.Capacity(), 1);
}

// With capacity 3 and "old" already listed, AddStrings keeps the source's order in either mode.
// Four source names leave only n1 to n3, and "OLD" merges with "old", keeping the stored spelling.
TEST(RecentStrings, AddStringsKeepsTheirOrderAndTakesAtMostCapacity) {
  struct Row {
    TRecentMode mode;
    QStringList source;
    QStringList expected;
  };
  const Row rows[] = {
      {rmInsert, {"n1", "n2"}, {"n1", "n2", "old"}},
      {rmAppend, {"n1", "n2"}, {"old", "n1", "n2"}},
      {rmInsert, {"n1", "n2", "n3", "n4"}, {"n1", "n2", "n3"}},
      {rmAppend, {"n1", "n2", "n3", "n4"}, {"n1", "n2", "n3"}},
      {rmInsert, {"n1", "OLD"}, {"n1", "old"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source.join(',').toStdString());
    TStringList source;
    for (const QString& s : row.source)
      source.Add(s);
    TRecentStrings list;
    list.SetCapacity(3);
    list.Add("old");
    list.SetMode(row.mode);
    list.AddStrings(source);
    EXPECT_EQ(Lines(list), row.expected);
  }
}

// Passing the list as its own source leaves the order c, b, a unchanged.
TEST(RecentStrings, AddStringsOfItself) {
  TRecentStrings list;
  for (const char* s : {"a", "b", "c"})
    list.Add(s);
  list.AddStrings(list);
  EXPECT_EQ(Lines(list), QStringList({"c", "b", "a"}));
}

// ---- the manager and its menu ----------------------------------------------

class MRUMenu : public testing::Test {
 protected:
  // The menu and the manager are both created with owner_ as their owner, and SetRecentMenu tells
  // the manager where to build its items.
  MRUMenu() : owner_(nullptr) {
    menu_ = new TMenuItem(&owner_);
    menu_->SetCaption("&Tiedosto");
    mru_ = new TMRUManager(&owner_);
    mru_->SetRecentMenu(menu_);
  }
  // Adds an item that the manager did not make, so tests can check that rebuilds leave it in
  // place.
  void AddOwnItem(const char* caption) {
    auto* item = new TMenuItem(&owner_);
    item->SetCaption(caption);
    menu_->Add(item);
  }
  TMenuItem* Last() const { return menu_->Items(menu_->Count() - 1); }

  TComponent owner_;
  TMenuItem* menu_ = nullptr;
  TMRUManager* mru_ = nullptr;
};

// Names are added from f10 down to f1, so f1 is on top. The first nine items get the digits &1 to
// &9, and the tenth gets &A. Each item's Tag is its index in the list.
TEST_F(MRUMenu, CaptionsCarryDigitThenLetterAccelerators) {
  for (int i = 10; i >= 1; --i)
    mru_->Add(QStringLiteral("f%1").arg(i), 0);
  QStringList expected;
  for (int i = 1; i <= 9; ++i)
    expected << QStringLiteral("&%1\tf%1").arg(i);
  expected << "&A\tf10";
  EXPECT_EQ(Captions(menu_), expected);
  for (int i = 0; i < menu_->Count(); ++i)
    EXPECT_EQ(menu_->Items(i)->Tag(), i);
}

TEST_F(MRUMenu, AcceleratorOfEachNumber) {
  struct Row {
    int startAccel;
    QString prefix;
  };
  // The rows give the prefix for each start value shown: 0 to 9 give digits, 10 to 35 give A to Z,
  // 100 gives &›, and 101 gives a plain space with no ampersand.
  const Row rows[] = {{0, "&0"},  {9, "&9"},   {10, "&A"}, {11, "&B"},
                      {35, "&Z"}, {100, QStringLiteral("&\u203A")}, {101, " "}};
  mru_->Add("x", 0);
  for (const Row& row : rows) {
    mru_->SetStartAccel(row.startAccel);
    EXPECT_EQ(menu_->Items(0)->Caption(), row.prefix + "\tx") << row.startAccel;
  }
}

// adSpace puts a space between the accelerator and the name in place of a tab. Turning
// ShowAccelChar off drops both the accelerator and the delimiter.
TEST_F(MRUMenu, SpaceDelimiterAndNoAccelerator) {
  mru_->Add("a", 0);
  mru_->SetAccelDelimiter(adSpace);
  EXPECT_EQ(menu_->Items(0)->Caption(), "&1 a");
  mru_->SetShowAccelChar(false);
  EXPECT_EQ(menu_->Items(0)->Caption(), "a");
}

// A name is split at its first '|': the caption is the text before it and the hint is everything
// after it. A name with no bar is used whole for both.
TEST_F(MRUMenu, CaptionAndHintSplitAtFirstBar) {
  mru_->SetShowAccelChar(false);
  mru_->Add("/a/b.vrb", 0);
  mru_->Add("nimi|pitkä|vihje", 0);
  EXPECT_EQ(menu_->Items(0)->Caption(), "nimi");
  EXPECT_EQ(menu_->Items(0)->Hint(), QStringLiteral("pitkä|vihje"));
  EXPECT_EQ(menu_->Items(1)->Caption(), "/a/b.vrb");
  EXPECT_EQ(menu_->Items(1)->Hint(), "/a/b.vrb");
}

// A rebuild with an empty list adds nothing. The first name brings a "-" separator between the
// menu's own items and the recent items.
TEST_F(MRUMenu, SeparatorAfterExistingItemsOnlyWhenListHasNames) {
  AddOwnItem("&Avaa");
  AddOwnItem("&Lopeta");
  mru_->UpdateRecentMenu();
  EXPECT_EQ(Captions(menu_), QStringList({"&Avaa", "&Lopeta"}));
  mru_->SetShowAccelChar(false);
  mru_->Add("x", 0);
  EXPECT_EQ(Captions(menu_), QStringList({"&Avaa", "&Lopeta", "-", "x"}));
}

// With SeparateSize 2, five items read a, b, -, c, d, -, e, with no separator at the end. A value
// of 0 turns the groups off.
TEST_F(MRUMenu, SeparatorEverySeparateSizeItems) {
  mru_->SetShowAccelChar(false);
  for (const char* s : {"e", "d", "c", "b", "a"})
    mru_->Add(s, 0);
  mru_->SetSeparateSize(2);
  EXPECT_EQ(Captions(menu_), QStringList({"a", "b", "-", "c", "d", "-", "e"}));
  mru_->SetSeparateSize(0);
  EXPECT_EQ(Captions(menu_), QStringList({"a", "b", "c", "d", "e"}));
}

// When "b" is added, the menu is rebuilt: "oma" moves ahead of the separator and the recent items
// follow it, newest first.
TEST_F(MRUMenu, RebuildRemovesOnlyItsOwnItems) {
  mru_->SetShowAccelChar(false);
  mru_->Add("a", 0);
  AddOwnItem("oma");
  mru_->Add("b", 0);
  EXPECT_EQ(Captions(menu_), QStringList({"oma", "-", "b", "a"}));
  // An item taken out by someone else is left alone (not freed).
  TMenuItem* taken = menu_->Items(2);
  menu_->Remove(taken);
  // Clear removes only the items and the separator that the manager still finds in the menu. The
  // item taken out earlier survives with the manager still as its owner.
  mru_->Clear();
  EXPECT_EQ(Captions(menu_), QStringList({"oma"}));
  EXPECT_EQ(taken->Caption(), "b");
  EXPECT_EQ(taken->Owner(), mru_);
}

// With AutoEnable on, the menu is enabled exactly when the list has names, and Remove("A") matches
// "a" without regard to case. With AutoEnable off, the enabled state is left as it was set.
TEST_F(MRUMenu, AutoEnableFollowsItemCount) {
  EXPECT_FALSE(menu_->Enabled());
  mru_->Add("a", 0);
  EXPECT_TRUE(menu_->Enabled());
  mru_->Remove("A");
  EXPECT_FALSE(menu_->Enabled());
  mru_->SetAutoEnable(false);
  menu_->SetEnabled(true);
  mru_->Add("a", 0);
  mru_->Clear();
  EXPECT_TRUE(menu_->Enabled());
}

// While AutoUpdate is off, neither Add nor SetShowAccelChar touches the menu; only
// UpdateRecentMenu does. Turning AutoUpdate back on rebuilds the menu at once.
TEST_F(MRUMenu, AutoUpdateOffLeavesMenuUntilAsked) {
  mru_->SetAutoUpdate(false);
  mru_->Add("a", 0);
  EXPECT_EQ(menu_->Count(), 0);
  mru_->UpdateRecentMenu();
  EXPECT_EQ(menu_->Count(), 1);
  mru_->Add("b", 0);
  mru_->SetShowAccelChar(false);  // needs AutoUpdate
  EXPECT_EQ(Captions(menu_), QStringList({"&1\ta"}));
  mru_->SetAutoUpdate(true);
  EXPECT_EQ(Captions(menu_), QStringList({"b", "a"}));
}

TEST_F(MRUMenu, GetItemDataSetsCaptionAndShortCut) {
  // The handler gets each item's caption and user data before the item is built. The changed
  // caption still follows the accelerator, and "b" (data 2) is at the top.
  mru_->OnGetItemData = [](TObject*, QString& caption, TShortCut& shortCut, int userData) {
    caption = caption.toUpper();
    shortCut = static_cast<TShortCut>(scCtrl | ('0' + userData));
  };
  mru_->Add("a", 1);
  mru_->Add("b", 2);
  EXPECT_EQ(Captions(menu_), QStringList({"&1\tB", "&2\tA"}));
  EXPECT_EQ(menu_->Items(0)->ShortCut(), scCtrl | '2');
  EXPECT_EQ(menu_->Items(1)->ShortCut(), scCtrl | '1');
}

TEST_F(MRUMenu, ChangeReportedForEveryListChange) {
  int changes = 0;
  int itemsSeen = -1;
  // OnChange fires after the menu is rebuilt, since the handler already sees one item. Removing a
  // missing name fires nothing, so the count is 3.
  mru_->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, mru_);
    ++changes;
    itemsSeen = menu_->Count();
  };
  mru_->Add("a", 5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(itemsSeen, 1);
  mru_->Add("b", 0);
  mru_->Remove("a");
  mru_->Remove("missing");
  EXPECT_EQ(changes, 3);
}

// A click reports the full stored name, including any bar and hint, the caption as shown, and the
// user data, and it leaves the list unchanged.
TEST_F(MRUMenu, ClickReportsNameCaptionAndUserData) {
  mru_->Add("/pelit/a.vrb", 7);
  mru_->Add("/pelit/b.vrb|vihje", 9);
  QString name, caption;
  int data = 0;
  mru_->OnClick = [&](TObject* sender, const QString& n, const QString& c, int d) {
    EXPECT_EQ(sender, mru_);
    name = n;
    caption = c;
    data = d;
  };
  menu_->Items(1)->Click();
  EXPECT_EQ(name, "/pelit/a.vrb");
  EXPECT_EQ(caption, "&2\t/pelit/a.vrb");
  EXPECT_EQ(data, 7);
  menu_->Items(0)->Click();
  EXPECT_EQ(name, "/pelit/b.vrb|vihje");
  EXPECT_EQ(data, 9);
  EXPECT_EQ(mru_->Strings()->Count(), 2);
}

// With AutoUpdate off, Clear leaves the built item in the menu. Its Tag then points past the empty
// list, so the click is ignored.
TEST_F(MRUMenu, ClickOnStaleTagDoesNothing) {
  mru_->SetAutoUpdate(false);
  mru_->Add("a", 0);
  mru_->UpdateRecentMenu();
  TMenuItem* item = menu_->Items(0);
  mru_->Clear();
  bool called = false;
  mru_->OnClick = [&](TObject*, const QString&, const QString&, int) { called = true; };
  item->Click();
  EXPECT_FALSE(called);
}

// With RemoveOnSelect on, the clicked name leaves the list and the menu whether the handler
// returns or throws. The exception still propagates out of Click.
TEST_F(MRUMenu, RemoveOnSelectRemovesAlsoWhenClickFails) {
  struct Row {
    bool fails;
  };
  for (const Row row : {Row{false}, Row{true}}) {
    SCOPED_TRACE(row.fails);
    mru_->Clear();
    mru_->SetRemoveOnSelect(true);
    mru_->Add("a", 0);
    mru_->Add("b", 0);
    mru_->OnClick = [&](TObject*, const QString&, const QString&, int) {
      if (row.fails)
        throw Exception("ei aukea");
    };
    TMenuItem* item = menu_->Items(1);  // "a"
    if (row.fails) {
      EXPECT_THROW(item->Click(), Exception);
    } else {
      item->Click();
    }
    EXPECT_EQ(Lines(*mru_->Strings()), QStringList({"b"}));
    EXPECT_EQ(Captions(menu_), QStringList({"&1\tb"}));
  }
  mru_->Add("c", 0);  // frees the item taken out during the click
  // Only "c" and "b" remain, with no own items and so no separator.
  EXPECT_EQ(menu_->Count(), 2);
}

// The handler adds names while "a" is being clicked. The menu then reads z, a2, b, a.
TEST_F(MRUMenu, ClickHandlerMayChangeTheList) {
  mru_->SetShowAccelChar(false);
  mru_->Add("a", 0);
  mru_->Add("b", 0);
  mru_->OnClick = [&](TObject*, const QString& name, const QString&, int) {
    mru_->Add(name + "2", 0);
    mru_->Add("z", 0);
  };
  menu_->Items(1)->Click();
  EXPECT_EQ(Captions(menu_), QStringList({"z", "a2", "b", "a"}));
}

// Freeing the menu clears the manager's pointer to it, and later Adds still update the list.
TEST_F(MRUMenu, FreedMenuIsForgotten) {
  mru_->Add("a", 0);
  menu_->Free();
  EXPECT_EQ(mru_->RecentMenu(), nullptr);
  mru_->Add("b", 0);
  EXPECT_EQ(mru_->Strings()->Count(), 2);
}

// Freeing the manager removes its separator and its item, leaving only "oma".
TEST_F(MRUMenu, FreedManagerTakesItsItemsAlong) {
  AddOwnItem("oma");
  mru_->Add("a", 0);
  EXPECT_EQ(menu_->Count(), 3);
  mru_->Free();
  EXPECT_EQ(Captions(menu_), QStringList({"oma"}));
}

// Switching menus moves the items to the new menu and applies AutoEnable there.
TEST_F(MRUMenu, ChangingMenuMovesItems) {
  auto* other = new TMenuItem(&owner_);
  mru_->Add("a", 0);
  mru_->SetRecentMenu(other);
  EXPECT_EQ(menu_->Count(), 0);
  EXPECT_EQ(Captions(other), QStringList({"&1\ta"}));
  EXPECT_TRUE(other->Enabled());
}

TEST_F(MRUMenu, IniStorageIsForgottenWhenThePlacementGoes) {
  auto* placement = new TFormPlacement(&owner_);
  mru_->SetIniStorage(placement);
  EXPECT_EQ(mru_->IniStorage(), placement);
  placement->Free();
  // Freeing the placement resets the manager's IniStorage to null.
  EXPECT_EQ(mru_->IniStorage(), nullptr);
}

}  // namespace
