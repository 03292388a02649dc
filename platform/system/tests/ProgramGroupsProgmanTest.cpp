/*
 * Tests the program-manager service that a DDE conversation on the PROGMAN topic reaches. Command
 * strings are parsed by ParseProgmanCommands and turned into group folders under the applications
 * folder, holding .desktop items, each group with a desktop-directory file and a merged menu file.
 * The tests cover parsing, a run of engine commands and the files and request answers they
 * produce, and malformed strings, which must fail with a reason in ProgmanLastError and leave the
 * folders unchanged. They also cover the accepted topic and the change recorder being told before
 * an item is removed.
 */
#include "platform/system/ProgramGroupsProgman.h"

#include "platform/rtl/ChangeRecorder.h"
#include "platform/system/CommandLine.h"
#include "platform/system/DdeClientConv.h"
#include "platform/system/ProgramGroups.h"
#include "platform/system/ShellLink.h"
#include "platform/system/tests/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

using shelltest::AppsPath;
using shelltest::MakeProgram;
using shelltest::ValidatorComplaints;

// A conversation with the program manager as the engine opens it.
std::unique_ptr<TDdeClientConv> Progman() {
  // In ddeManual mode the link is opened only by the OpenLink call below. EXPECT is used here
  // because gtest's ASSERT cannot be used in a function that returns a value.
  auto conv = std::make_unique<TDdeClientConv>();
  conv->SetConnectMode(ddeManual);
  conv->SetLink(QStringLiteral("PROGMAN"), QStringLiteral("PROGMAN"));
  EXPECT_TRUE(conv->OpenLink());
  return conv;
}

// Every name below the applications, desktop-directories and menus folders.
QStringList Tree() {
  // Only the direct entries of each root are listed, prefixed with the root's folder name, such as
  // "applications/Muut". Items inside a group do not appear.
  QStringList names;
  for (const QString& root : {ApplicationsMenuFolder(), DesktopDirectoriesFolder(), MergedMenusFolder()}) {
    QDir dir(root);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      names << dir.dirName() + QLatin1Char('/') + name;
  }
  return names;
}

TEST(ProgmanCommands, ParseQuotedAndPlainArguments) {
  // Quoted arguments keep their commas and parentheses. An unquoted argument keeps any quotes
  // inside it, for example "\"/opt/a b/x\" -y". Empty arguments keep their place, rawArgs keeps
  // the quotes, and a command without parentheses has no arguments.
  const auto commands = ParseProgmanCommands(
      QStringLiteral(" [CreateGroup(\"A, (b)\")] [AddItem(\"/opt/a b/x\" -y,Name,,0,,,\"/opt\",)][ShowGroup]"));
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].name, "CreateGroup");
  EXPECT_EQ(commands[0].args, QStringList({"A, (b)"}));
  EXPECT_EQ(commands[1].args, QStringList({"\"/opt/a b/x\" -y", "Name", "", "0", "", "", "/opt", ""}));
  EXPECT_EQ(commands[1].rawArgs[6], "\"/opt\"");
  EXPECT_TRUE(commands[2].args.isEmpty());
  // Balanced parentheses inside an unquoted argument belong to that argument.
  EXPECT_EQ(ParseProgmanCommands(QStringLiteral("[DeleteItem(x (a,b))]"))[0].args,
            QStringList({"x (a,b)"}));
}

// The engine's conversation: group, items, replacing, requests.
TEST(ProgmanService, EngineCommandsMakeGroupsAndItems) {
  const QString program = MakeProgram(qxtest::TempPath(QStringLiteral("opt/Trovaly 1.0/trovaly")));
  const QString dir = QFileInfo(program).absolutePath();
  auto conv = Progman();
  const QString addItem =
      QStringLiteral("[AddItem(\"%1\" -x \"a b\",Trovaly,,0,,,\"%2\",)]").arg(program, dir);
  struct TRow {
    QString command;
    QStringList items;  // of the group Trovaly afterwards
  };
  // The rows build on each other. Adding the same name twice gives "Trovaly (2)".
  // ReplaceItem("Trovaly") removes Trovaly.desktop, so the next AddItem gets that name back.
  // CreateGroup on an existing group keeps its items.
  const TRow rows[] = {
      {QStringLiteral("[CreateGroup(\"Trovaly\")]"), {}},
      {QStringLiteral("[ShowGroup(Trovaly,8)]"), {}},
      {addItem, {"Trovaly.desktop"}},
      {addItem, {"Trovaly (2).desktop", "Trovaly.desktop"}},
      {QStringLiteral("[ShowGroup(Trovaly,8)][ReplaceItem(\"Trovaly\")]"), {"Trovaly (2).desktop"}},
      {addItem, {"Trovaly (2).desktop", "Trovaly.desktop"}},
      {QStringLiteral("[DeleteItem(Trovaly (2))]"), {"Trovaly.desktop"}},
      {QStringLiteral("[CreateGroup(\"Trovaly\",trovaly.grp)]"), {"Trovaly.desktop"}},
  };
  for (const TRow& row : rows) {
    EXPECT_TRUE(conv->ExecuteMacro(row.command, false))
        << row.command.toStdString() << ": " << ProgmanLastError().toStdString();
    // A command that succeeds leaves ProgmanLastError empty.
    EXPECT_EQ(ProgmanLastError(), QString());
    EXPECT_EQ(QDir(AppsPath("Trovaly")).entryList(QDir::Files), row.items) << row.command.toStdString();
  }
  EXPECT_TRUE(LinkGroupExists(AppsPath("Trovaly")));
  const QString item = AppsPath("Trovaly/Trovaly.desktop");
  EXPECT_EQ(ValidatorComplaints(item), QString());
  TShellLink link;
  ASSERT_EQ(link.Load(item), S_OK);
  EXPECT_EQ(link.Path(), program);
  EXPECT_EQ(SplitCommandArguments(link.Arguments()), QStringList({"-x", "a b"}));
  EXPECT_EQ(link.WorkingDirectory(), dir);
  EXPECT_EQ(shelltest::MenuSummary(LinkGroupFilesOf(AppsPath("Trovaly")).menuFile),
            "Applications>Trovaly dir=qx-Trovaly.directory [Trovaly-Trovaly.desktop]");

  EXPECT_TRUE(conv->ExecuteMacro(QStringLiteral("[CreateGroup(Muut)]"), false));
  // The Groups request lists group names sorted, each ended by CRLF.
  EXPECT_EQ(conv->RequestData(QStringLiteral("Groups")), "Muut\r\nTrovaly\r\n");
  EXPECT_EQ(conv->RequestData(QStringLiteral("Trovaly")),
            QStringLiteral("\"Trovaly\",1\r\n\"Trovaly\",\"\"%1\" -x \"a b\"\",\"%2\",\"\",0,0,0,0\r\n")
                .arg(program, dir));
  EXPECT_EQ(conv->RequestData(QStringLiteral("Muut")), "\"Muut\",0\r\n");
  // Asking for a group that does not exist gives empty data and sets DMLERR_NOTPROCESSED.
  EXPECT_EQ(conv->RequestData(QStringLiteral("Puuttuu")), QString());
  EXPECT_EQ(conv->LastError(), DMLERR_NOTPROCESSED);

  // Deleting a group removes its folder, desktop-directory file and menu file, leaving only Muut's
  // three entries.
  EXPECT_TRUE(conv->ExecuteMacro(QStringLiteral("[DeleteGroup(Trovaly)]"), false));
  EXPECT_FALSE(QFileInfo::exists(AppsPath("Trovaly")));
  EXPECT_EQ(Tree(), QStringList({"applications/Muut", "desktop-directories/qx-Muut.directory",
                                 "applications-merged/qx-Muut.menu"}));
  // The current group goes with its group.
  EXPECT_TRUE(conv->ExecuteMacro(QStringLiteral("[DeleteGroup(\"Muut\")]"), false));
  EXPECT_EQ(Tree(), QStringList());
  // Once the current group is deleted, AddItem has no group to add to.
  EXPECT_FALSE(conv->ExecuteMacro(addItem, false));
  EXPECT_EQ(ProgmanLastError(), "AddItem needs a current group");
}

// Each refused command string fails with a reason and changes nothing.
TEST(ProgmanService, MalformedCommandsAreRefusedWithAReason) {
  auto conv = Progman();
  // The group is made first, so commands that need one get as far as their argument checks.
  ASSERT_TRUE(conv->ExecuteMacro(QStringLiteral("[CreateGroup(Trovaly)]"), false));
  const QStringList before = Tree();
  struct TRow {
    const char* command;
    const char* reason;  // a part of ProgmanLastError()
  };
  // Strings holding several commands are refused as a whole. "[CreateGroup(Uusi)][CreateGroup("
  // must not make Uusi, because Tree has to equal before after every row.
  const TRow rows[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"CreateGroup(X)", "Expected \"[\""},
      {"[CreateGroup(X)", "Expected \"]\""},
      {"[CreateGroup(X]", "\"]\" stands outside quotes"},
      {"[CreateGroup(\"X)]", "A quote is not closed"},
      {"[CreateGroup(X", "A \")\" is missing"},
      {"[(X)]", "has no name"},
      {"[CreateGroup(X (Y)]", "\"]\" stands outside quotes"},
      {"[CreateGroup(X (Y)", "A \")\" is missing"},
      {"[Frobnicate(X)]", "Unknown command \"Frobnicate\""},
      {"[CreateGroup()]", "CreateGroup takes 1 to 2 arguments, not 0"},
      {"[CreateGroup(a,b,c)]", "takes 1 to 2 arguments, not 3"},
      {"[CreateGroup(\"\")]", "is no valid group name"},
      {"[CreateGroup(\"../Evil\")]", "\"../Evil\" is no valid group name"},
      {"[CreateGroup(..)]", "is no valid group name"},
      {"[CreateGroup(Uusi)][CreateGroup(", "A \")\" is missing"},
      {"[CreateGroup(Uusi)] junk", "Expected \"[\""},
      {"[ShowGroup(Puuttuu,8)]", "There is no group \"Puuttuu\""},
      {"[ShowGroup(Trovaly,iso)]", "Argument 2 of ShowGroup is no number"},
      {"[ShowGroup(Trovaly)]", "ShowGroup takes 2 to 2 arguments"},
      {"[ShowGroup(Trovaly,8)][AddItem(\"/bin/true\",x,,zz)]", "Argument 4 of AddItem is no number"},
      {"[ShowGroup(Trovaly,8)][AddItem(\"/bin/true\",x,,0,,,,99999)]", "hot key 99999 is out of range"},
      {"[ShowGroup(Trovaly,8)][AddItem(\"/bin/true\",\"a/b\")]", "\"a/b\" is no valid item name"},
      {"[ShowGroup(Trovaly,8)][AddItem(\"\")]", "AddItem has no program to run"},
      {"[ShowGroup(Trovaly,8)][AddItem(1,2,3,4,5,6,7,8,9,10)]", "takes 1 to 9 arguments, not 10"},
      {"[ShowGroup(Trovaly,8)][ReplaceItem(Puuttuu)]", "There is no item \"Puuttuu\""},
      {"[DeleteItem(\"Trovaly\",x)]", "DeleteItem takes 1 to 1 arguments, not 2"},
      {"[DeleteGroup(Puuttuu)]", "There is no group \"Puuttuu\""},
      {"[DeleteGroup(\"/\")]", "is no valid group name"},
  };
  for (const TRow& row : rows) {
    const QString command = QString::fromUtf8(row.command);
    EXPECT_FALSE(conv->ExecuteMacro(command, false)) << row.command;
    EXPECT_EQ(conv->LastError(), DMLERR_NOTPROCESSED) << row.command;
    EXPECT_TRUE(ProgmanLastError().contains(QString::fromUtf8(row.reason)))
        << row.command << " gave: " << ProgmanLastError().toStdString();
    EXPECT_EQ(Tree(), before) << row.command;
  }
  // The refused "../Evil" must not have made anything outside the applications folder.
  EXPECT_FALSE(QFileInfo::exists(qxtest::TempPath("data/Evil")));
  // The conversation still works after all of them.
  EXPECT_TRUE(conv->ExecuteMacro(QStringLiteral("[ShowGroup(Trovaly,1)]"), false));
  EXPECT_EQ(ProgmanLastError(), QString());
}

// The System topic is refused with DMLERR_NO_CONV_ESTABLISHED. The lowercase "progman" service and
// topic do connect.
TEST(ProgmanService, OnlyTheProgmanTopicConnects) {
  TDdeClientConv conv;
  conv.SetConnectMode(ddeManual);
  conv.SetLink(QStringLiteral("PROGMAN"), QStringLiteral("System"));
  EXPECT_FALSE(conv.OpenLink());
  EXPECT_EQ(conv.LastError(), DMLERR_NO_CONV_ESTABLISHED);
  conv.SetLink(QStringLiteral("progman"), QStringLiteral("progman"));
  EXPECT_TRUE(conv.OpenLink());
}

// A removed item is told to the change recorder (an install's journal)
// while it is still there; a recorder that refuses keeps it.
TEST(ProgmanService, ARemovedItemIsRecordedBeforeItGoes) {
  // Each removal path is recorded with " (gone)" if it no longer exists, which shows whether the
  // recorder was told before the file went. While refuse is set, the recorder throws
  // EChangeRefused.
  class TRecorder : public TChangeRecorder {
   public:
    void FoldersToMake(const QString&) override {}
    void FileToWrite(const QString&) override {}
    void FileToRemove(const QString& path) override {
      told << path + (QFileInfo::exists(path) ? QString() : QStringLiteral(" (gone)"));
      if (refuse) throw EChangeRefused(ENOSPC, path);
    }
    QStringList told;
    bool refuse = true;
  } recorder;
  const QString program = MakeProgram(qxtest::TempPath(QStringLiteral("opt/Trovaly/trovaly")));
  auto conv = Progman();
  ASSERT_TRUE(conv->ExecuteMacro(
      QStringLiteral("[CreateGroup(Trovaly)][AddItem(\"%1\",Trovaly,,0,,,,)]").arg(program), false));
  const QString item = AppsPath("Trovaly/Trovaly.desktop");
  ASSERT_TRUE(QFileInfo::exists(item));
  // The previous recorder is kept so it can be put back after the test.
  TChangeRecorder* before = SetChangeRecorder(&recorder);
  // The refused recording makes DeleteItem fail, and the item is still there.
  EXPECT_FALSE(conv->ExecuteMacro(QStringLiteral("[DeleteItem(Trovaly)]"), false));
  EXPECT_TRUE(QFileInfo::exists(item));
  recorder.refuse = false;
  EXPECT_TRUE(conv->ExecuteMacro(QStringLiteral("[DeleteItem(Trovaly)]"), false)) << ProgmanLastError().toStdString();
  SetChangeRecorder(before);
  // Both calls named the item while it still existed, and the second one went on to remove it.
  EXPECT_EQ(recorder.told, QStringList({item, item}));
  EXPECT_FALSE(QFileInfo::exists(item));
}

}  // namespace
