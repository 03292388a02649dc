// The recent list saved to and loaded from the registry and ini files, and
// read from form files.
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

// ---- storage -------------------------------------------------------------------

const QString kSection = QStringLiteral("MenunViimeiset");
const QString kKey = QStringLiteral("Software\\QXTrovaly");

// Reads only the identifiers of a section, in the order storage gives them, so tests can check
// exactly which keys a save left behind.
QStringList SectionIdents(TRegIniFile& reg, const QString& section) {
  TStringList idents;
  reg.ReadSection(section, &idents);
  return Lines(idents);
}

TEST(MRUStorage, LoadSkipsMissingItemsAndKeepsOrder) {
  {
    // Written through its own object in an inner scope, which is destroyed before the reader below
    // is opened; the items are out of order, Item_1 is absent and Item_3 is empty.
    TRegIniFile reg(kKey);
    reg.WriteString(kSection, "Item_2", "/c.vrb");
    reg.WriteString(kSection, "Item_0", "/a.vrb");
    reg.WriteString(kSection, "Item_3", "");
  }
  // The list holds "vanha" and is in rmAppend before the load; afterwards only the two stored
  // names remain, so a load replaces the list, and the mode set beforehand is the mode found
  // afterwards.
  TMRUManager mru(nullptr);
  mru.Add("vanha", 0);
  mru.SetMode(rmAppend);
  TRegIniFile reg(kKey);
  mru.LoadFromRegIni(&reg, kSection);
  // Order follows the item index, not the order of writing; the absent and the empty entries are
  // both skipped.
  EXPECT_EQ(Lines(*mru.Strings()), QStringList({"/a.vrb", "/c.vrb"}));
  EXPECT_EQ(mru.Mode(), rmAppend);
}

// Twelve entries stored against a capacity of three: only the lowest indices, n0 to n2, are read.
TEST(MRUStorage, LoadReadsNoMoreThanCapacity) {
  TRegIniFile reg(kKey);
  for (int i = 0; i < 12; ++i)
    reg.WriteString(kSection, QStringLiteral("Item_%1").arg(i), QStringLiteral("n%1").arg(i));
  TMRUManager mru(nullptr);
  mru.SetCapacity(3);
  mru.LoadFromRegIni(&reg, kSection);
  EXPECT_EQ(Lines(*mru.Strings()), QStringList({"n0", "n1", "n2"}));
}

TEST(MRUStorage, FailedLoadLeavesListAsItWas) {
  TRegIniFile reg(kKey);
  TMRUManager mru(nullptr);
  mru.Add("pysyy", 0);
  // Supplies a name for each index and leaves data untouched; indices 0 to 2 succeed, then index 3
  // throws partway through the load.
  mru.OnReadItem = [](TObject*, TIniStorage, const QString&, int index, QString& name, int&) {
    if (index == 3)
      throw Exception("lukuvirhe");
    name = QStringLiteral("n%1").arg(index);
  };
  EXPECT_THROW(mru.LoadFromRegIni(&reg, kSection), Exception);
  // The exception reaches the caller, yet the list still holds only its earlier entry and the mode
  // is still the default rmInsert.
  EXPECT_EQ(Lines(*mru.Strings()), QStringList({"pysyy"}));
  EXPECT_EQ(mru.Mode(), rmInsert);
}

// The section holds a stale Item_0, and another section holds an unrelated value; saving an empty
// list clears the first and leaves the second alone.
TEST(MRUStorage, SavingEmptyListLeavesEmptySection) {
  TRegIniFile reg(kKey);
  reg.WriteString(kSection, "Item_0", "vanha");
  reg.WriteString("Asetukset", "Koko", "12");
  TMRUManager mru(nullptr);
  mru.SaveToRegIni(&reg, kSection);
  EXPECT_TRUE(SectionIdents(reg, kSection).isEmpty());
  EXPECT_EQ(reg.ReadString("Asetukset", "Koko", ""), "12");
}

TEST(MRUStorage, ReadAndWriteEventsReplaceTheValues) {
  TRegIniFile reg(kKey);
  TMRUManager out(nullptr);
  out.Add("a", 1);
  out.Add("b", 2);
  // Replaces the default Item_N keys: each entry is written as two keys, so the section holds
  // Nimi0, Data0, Nimi1, Data1 in that order.
  out.OnWriteItem = [](TObject*, TIniStorage ini, const QString& section, int index,
                       const QString& name, int data) {
    WriteIniText(ini, section, QStringLiteral("Nimi%1").arg(index), name);
    WriteIniNumber(ini, section, QStringLiteral("Data%1").arg(index), data);
  };
  out.SaveToRegIni(&reg, kSection);
  EXPECT_EQ(SectionIdents(reg, kSection), QStringList({"Nimi0", "Data0", "Nimi1", "Data1"}));

  TMRUManager in(nullptr);
  in.OnReadItem = [](TObject*, TIniStorage ini, const QString& section, int index, QString& name,
                     int& data) {
    name = ReadIniText(ini, section, QStringLiteral("Nimi%1").arg(index), "");
    data = ReadIniNumber(ini, section, QStringLiteral("Data%1").arg(index), 0);
  };
  in.LoadFromRegIni(&reg, kSection);
  // "b" was added last and sits at index 0, so it loads first, with its data of 2.
  EXPECT_EQ(Lines(*in.Strings()), QStringList({"b", "a"}));
  QList<int> data;
  in.OnClick = [&](TObject*, const QString&, const QString&, int d) { data << d; };
  auto menu = std::make_unique<TMenuItem>(nullptr);
  in.SetRecentMenu(menu.get());
  // With a menu that starts empty, Items 0 and 1 are the two recent entries, so the clicks report
  // the data read back, 2 then 1.
  menu->Items(0)->Click();
  menu->Items(1)->Click();
  EXPECT_EQ(data, QList<int>({2, 1}));
}

// The parameter says whether the key already holds six old items, a foreign ident "Muu", and a
// value in the unnamed section.
class MRURegistryRoundTrip : public testing::TestWithParam<bool> {};

TEST_P(MRURegistryRoundTrip, SavesItemsInOrderAndLoadsThemBack) {
  const bool prefilled = GetParam();
  if (prefilled) {
    TRegIniFile reg(kKey);
    for (int i = 0; i < 6; ++i)
      reg.WriteString(kSection, QStringLiteral("Item_%1").arg(i), QStringLiteral("vanha%1").arg(i));
    reg.WriteString(kSection, "Muu", "x");
    reg.WriteString("", "Taso", "3");
  }
  const QStringList names = {QStringLiteral("/pelit/Kissa.vrb"), QStringLiteral("/pelit/Öljy.vrb"),
                             "/pelit/a b.vrb"};
  {
    TMRUManager mru(nullptr);
    // Added in reverse because each Add in the default insert mode puts its name first, so the
    // list ends in the order of names.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
      mru.Add(*it, 0);
    TRegIniFile reg(kKey);
    mru.SaveToRegIni(&reg, kSection);
  }
  TRegIniFile reg(kKey);
  // Only three keys remain: the old Item_3 to Item_5 and "Muu" are removed, while Taso in the
  // unnamed section survives; a name with Ö and one with a space read back unchanged.
  EXPECT_EQ(SectionIdents(reg, kSection), QStringList({"Item_0", "Item_1", "Item_2"}));
  EXPECT_EQ(reg.ReadString(kSection, "Item_1", ""), names[1]);
  if (prefilled) {
    EXPECT_EQ(reg.ReadString("", "Taso", ""), "3");
  }
  TMRUManager back(nullptr);
  back.LoadFromRegIni(&reg, kSection);
  EXPECT_EQ(Lines(*back.Strings()), names);
}

INSTANTIATE_TEST_SUITE_P(Hives, MRURegistryRoundTrip, testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Prefilled" : "Fresh"; });

TEST(MRUStorage, IniFileRoundTrip) {
  const QString path = qxtest::TempPath("trovaly.ini");
  {
    TIniFile ini(path);
    TMRUManager mru(nullptr);
    mru.Add("b", 0);
    mru.Add("a", 0);
    mru.SaveToIni(&ini, kSection);
  }
  TIniFile ini(path);
  // "a" was added last, so it is saved as Item_0.
  EXPECT_EQ(ini.ReadString(kSection, "Item_0", ""), "a");
  TMRUManager back(nullptr);
  back.LoadFromIni(&ini, kSection);
  EXPECT_EQ(Lines(*back.Strings()), QStringList({"a", "b"}));
}

TEST(MRUStorage, IniFileSaveIsWholeOrNothing) {
  const QString path = qxtest::TempPath("whole.ini");
  qxtest::WriteBytes(path, "[MenunViimeiset]\nItem_0=old\n");
  TIniFile ini(path);
  TMRUManager mru(nullptr);
  mru.Add("b", 0);
  mru.Add("a", 0);
  // Index 0 is written, then index 1 throws; the file on disk must still hold exactly its earlier
  // bytes.
  mru.OnWriteItem = [](TObject*, TIniStorage storage, const QString& section, int index,
                       const QString& name, int) {
    if (index == 1)
      throw EIniFileException(QStringLiteral("disk gone"));
    WriteIniText(storage, section, QStringLiteral("Item_%1").arg(index), name);
  };
  EXPECT_THROW(mru.SaveToIni(&ini, "MenunViimeiset"), EIniFileException);
  EXPECT_EQ(qxtest::ReadBytes(path), QByteArray("[MenunViimeiset]\nItem_0=old\n"));
}

// ---- form files ----------------------------------------------------------------

TEST(MRUFormFile, PublishedPropertiesAndMenuLink) {
  // Both registrations come before reading text that names TMRUManager, TMainMenu and TMenuItem.
  RegisterMenuClasses();
  RegisterMRUListClasses();
  // RecentMenu refers to Tiedosto1, which appears only further down the text, yet the link is
  // resolved once the read completes; AutoUpdate is absent from the text and stays true.
  const QByteArray form =
      "object Root: TComponent\n"
      "  object MRUManager1: TMRUManager\n"
      "    AccelDelimiter = adSpace\n"
      "    Capacity = 4\n"
      "    Mode = rmAppend\n"
      "    RecentMenu = Tiedosto1\n"
      "    RemoveOnSelect = True\n"
      "    SeparateSize = 3\n"
      "    ShowAccelChar = False\n"
      "    StartAccel = 0\n"
      "    AutoEnable = False\n"
      "  end\n"
      "  object MainMenu1: TMainMenu\n"
      "    object Tiedosto1: TMenuItem\n"
      "      Caption = '&Tiedosto'\n"
      "      object Avaa1: TMenuItem\n"
      "        Caption = '&Avaa'\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  TComponent root(nullptr);
  ReadRootComponent(&root, form, QStringLiteral("Root.form"));
  auto* mru = dynamic_cast<TMRUManager*>(root.FindComponent("MRUManager1"));
  ASSERT_NE(mru, nullptr);
  EXPECT_EQ(mru->AccelDelimiter(), adSpace);
  EXPECT_EQ(mru->Capacity(), 4);
  EXPECT_EQ(mru->Mode(), rmAppend);
  EXPECT_TRUE(mru->RemoveOnSelect());
  EXPECT_EQ(mru->SeparateSize(), 3);
  EXPECT_FALSE(mru->ShowAccelChar());
  EXPECT_EQ(mru->StartAccel(), 0);
  EXPECT_FALSE(mru->AutoEnable());
  EXPECT_TRUE(mru->AutoUpdate());
  ASSERT_NE(mru->RecentMenu(), nullptr);
  EXPECT_EQ(mru->RecentMenu()->Name(), "Tiedosto1");
  mru->Add("/a.vrb", 0);
  // Adding one name puts a "-" separator after the existing Avaa item, and with ShowAccelChar off
  // the caption is the bare name.
  EXPECT_EQ(Captions(mru->RecentMenu()), QStringList({"&Avaa", "-", "/a.vrb"}));
}

// Each default here differs from the value set in the form-file test above, AutoUpdate apart, so
// that test shows every value it checks was read from the text.
TEST(MRUFormFile, Defaults) {
  TMRUManager mru(nullptr);
  EXPECT_EQ(mru.AccelDelimiter(), adTab);
  EXPECT_TRUE(mru.AutoEnable());
  EXPECT_TRUE(mru.AutoUpdate());
  EXPECT_EQ(mru.Capacity(), 10);
  EXPECT_EQ(mru.Mode(), rmInsert);
  EXPECT_FALSE(mru.RemoveOnSelect());
  EXPECT_EQ(mru.IniStorage(), nullptr);
  EXPECT_EQ(mru.SeparateSize(), 0);
  EXPECT_EQ(mru.RecentMenu(), nullptr);
  EXPECT_TRUE(mru.ShowAccelChar());
  EXPECT_EQ(mru.StartAccel(), 1);
}

}  // namespace
