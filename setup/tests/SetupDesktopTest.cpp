// The whole road of the product's setup as a person meets it (SetupRoad.h):
// setup.exe copied into the home and run with the build tree out of reach,
// driven by real keys through the Finnish pages; then what it installed,
// the game started from its menu entry, the editor started from the game,
// and the uninstaller. Also the install with the game running (the restart
// page and the installed runner) and a cancel and a kill that lose nothing.
// The bad ends: SetupBadEndDesktopTest.cpp.
#include "setup/tests/SetupRoad.h"

#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/wizard/tests/TextInk.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Format.h"
#include "platform/system/ShellLinkEntry.h"
#include "tests/support/SmallDisk.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QPalette>

#include <functional>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using namespace setuproad;

// Pixels of a colour close to pure green (the script's found-letter font).
int GreenPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.green() > 200 && c.red() < 90 && c.blue() < 90) ++count;
    }
  return count;
}

using SetupDesktop = TSetupRoad;

TEST_F(SetupDesktop, InstallsPlaysAndUninstalls) {
  InstallToTheGoodEnd();
  if (HasFatalFailure()) return;

  // The 49 files as the build made them, the programs runnable; the
  // uninstaller beside the product's folder.
  const QString source = QStringLiteral(QX_PROGRAM_DIR);
  const QStringList installed = FilesBelow(product_);
  EXPECT_EQ(installed.size(), 49);
  for (const QString& file : installed)
    EXPECT_EQ(ReadAll(file), ReadAll(source + u'/' + QFileInfo(file).fileName())) << file.toStdString();
  for (const char* program : {"trovaly", "muokkain"})
    EXPECT_TRUE(QFileInfo(product_ + u'/' + QLatin1String(program)).isExecutable()) << program;
  const QString uninstaller = QFileInfo(product_).absolutePath() + QStringLiteral("/uninstall");
  EXPECT_EQ(ReadAll(uninstaller), ReadAll(source + QStringLiteral("/uninstall")));

  // The menu folder with five entries and the web search.
  const QStringList links = FilesBelow(menu_);
  QStringList names;
  for (const QString& link : links) names << QFileInfo(link).fileName();
  EXPECT_EQ(names.join(u'|').toStdString(),
            "Muokkain ohje.desktop|Muokkain.desktop|Poista Trovaly .desktop|Trovaly ohje.desktop|"
            "Trovaly.desktop|Word Puzzles.URL");
  for (const QString& link : links) {
    if (link.endsWith(QStringLiteral(".desktop"))) {
      EXPECT_EQ(DesktopFileProblems(link), "") << link.toStdString();
    }
  }
  EXPECT_TRUE(ReadAll(menu_ + QStringLiteral("/Word Puzzles.URL")).contains("word+puzzles"));

  // The game's defaults, the tests' colour among them.
  const QString grid = QStringLiteral("\\Software\\QXTrovaly\\Ruudukko");
  EXPECT_EQ(ReadRegInteger(hkCurrentUser, grid, QStringLiteral("fon_koko"), 0), 11);
  EXPECT_EQ(ReadRegString(hkCurrentUser, grid, QStringLiteral("fon_nimi"), {}), "Times New Roman");
  EXPECT_EQ(ReadRegInteger(hkCurrentUser, grid, QStringLiteral("fon_vari"), 0), 65280);
  EXPECT_EQ(ReadRegString(hkCurrentUser, QStringLiteral("\\Software\\QXTrovaly\\Animaatio"),
                          QStringLiteral("hahmo"), {}),
            "j");

  // The log names what is on disk; nothing of the run is left behind.
  QStringList onDisk = installed + links;
  onDisk.sort();
  EXPECT_EQ(LoggedFiles().join(u'\n').toStdString(), onDisk.join(u'\n').toStdString());
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  TStringList records;
  if (registry.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Ondrix\\Install"))) registry.GetKeyNames(&records);
  EXPECT_EQ(records.Count(), 0) << "an install record is left";
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    TRegistry runOnce;
    runOnce.SetRootKey(root);
    TStringList values;
    if (runOnce.OpenKeyReadOnly(QString::fromLatin1(kRunOnceKey))) runOnce.GetValueNames(&values);
    EXPECT_EQ(values.Count(), 0) << "a RunOnce value is left";
  }
  EXPECT_TRUE(ExtractedSetups().isEmpty()) << "the extracted setup is left";
  // Nothing that was written names the source or build tree.
  EXPECT_EQ(BuildTreeMentions(root_).join(u' ').toStdString(), "");

  // The game from its menu entry opens an installed puzzle in the colour
  // the setup wrote, and its editor command starts the installed editor.
  const auto entry = ReadDesktopGroup(ReadAll(menu_ + QStringLiteral("/Trovaly.desktop")),
                                      QStringLiteral("Desktop Entry"));
  ASSERT_TRUE(entry.has_value());
  const auto argv = SplitDesktopExec(entry->value(QStringLiteral("Exec")));
  ASSERT_TRUE(argv.has_value() && !argv->isEmpty());
  EXPECT_EQ(argv->first(), product_ + QStringLiteral("/trovaly"));
  game_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  StartAway(game_, argv->first(), argv->mid(1), entry->value(QStringLiteral("Path"), root_));
  ASSERT_TRUE(game_.waitForStarted(qxtest::WaitMs(10000)));
  QString main;
  ASSERT_TRUE(WaitUntil([&] {
    main = desk_.Window(QStringLiteral("Trovaly 1\\.0"));
    return !main.isEmpty() && desk_.Framed(main);
  }, kSetupStartMs)) << "the installed game did not show";
  const QString open = desk_.KeysFor(main, {"ctrl+a"}, QStringLiteral("Avaa"));
  ASSERT_FALSE(open.isEmpty()) << "no open dialog";
  desk_.Type(open, QStringLiteral("LINNUT1.vrb"));
  desk_.Keys(open, {"Return"});
  ASSERT_TRUE(WaitUntil([&] { return desk_.Window(QStringLiteral("Avaa")).isEmpty(); }));
  const QString playing = desk_.WaitForWindow(QStringLiteral("Trovaly 1\\.0 - \\[LINNUT1\\]"));
  ASSERT_FALSE(playing.isEmpty()) << "the installed puzzle did not open";
  EXPECT_TRUE(WaitUntil([&] { return GreenPixels(desk_.Shot(playing)) > 200; }))
      << "the grid does not show the setup's font colour";
  desk_.KeepShot(QStringLiteral("setup-6-installed-game"));
  const QString editor = desk_.KeysFor(playing, {"ctrl+e"}, QStringLiteral("Muokkain.*"), kSetupStartMs);
  ASSERT_FALSE(editor.isEmpty()) << "the game did not start the editor";
  EXPECT_TRUE(WaitUntil([&] {
    for (const QString& pid : PidsOf(product_))
      if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == product_ + QStringLiteral("/muokkain"))
        return true;
    return false;
  })) << "the editor that runs is not the installed one";
  game_.kill();
  game_.waitForFinished(5000);
  for (const QString& pid : PidsOf(product_)) ::kill(pid.toInt(), SIGKILL);
  WaitUntil([&] { return PidsOf(product_).isEmpty(); });

  // The uninstaller removes what the install made and keeps the user's file.
  const QString mine = product_ + QStringLiteral("/oma.vrb");
  QFile own(mine);
  ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("oma") == 3);
  own.close();
  // Started from its menu entry, it asks in a box; "Kyllä" is answered.
  const auto remover = ReadDesktopGroup(ReadAll(menu_ + QStringLiteral("/Poista Trovaly .desktop")),
                                        QStringLiteral("Desktop Entry"));
  ASSERT_TRUE(remover.has_value());
  const auto removerArgv = SplitDesktopExec(remover->value(QStringLiteral("Exec")));
  ASSERT_TRUE(removerArgv.has_value() && !removerArgv->isEmpty());
  EXPECT_EQ(removerArgv->first(), uninstaller);
  QProcess uninstall;
  StartAway(uninstall, removerArgv->first(), removerArgv->mid(1), root_);
  ASSERT_TRUE(uninstall.waitForStarted(qxtest::WaitMs(10000)));
  const QString ask = desk_.WaitForWindow(QStringLiteral("Trovaly 1\\.0"), kSetupStartMs);
  ASSERT_FALSE(ask.isEmpty()) << "the uninstaller did not ask";
  desk_.KeepShot(QStringLiteral("uninstall-1-ask"));
  for (int attempt = 0; attempt < 3; ++attempt) {
    desk_.Keys(ask, {"alt+k"});
    if (WaitUntil([&] { return !desk_.Windows(QStringLiteral("Trovaly 1\\.0")).contains(ask); }, 5000)) break;
  }
  const QString told = desk_.WaitForWindow(QStringLiteral("Trovaly 1\\.0"));
  desk_.KeepShot(QStringLiteral("uninstall-2-outcome"));
  if (!told.isEmpty()) desk_.Keys(told, {"Return"});
  ASSERT_TRUE(uninstall.waitForFinished(qxtest::WaitMs(60000)));
  const QString said = QString::fromUtf8(uninstall.readAllStandardOutput());
  EXPECT_EQ(uninstall.exitCode(), 0) << said.toStdString() << uninstall.readAllStandardError().toStdString();
  EXPECT_TRUE(said.contains(mine)) << said.toStdString();
  EXPECT_EQ(FilesBelow(QFileInfo(product_).absolutePath()).join(u'\n').toStdString(), mine.toStdString());
  EXPECT_FALSE(QFileInfo::exists(menu_));
  EXPECT_TRUE(LoggedFiles().isEmpty());
}

// The welcome page's text reads as evenly as the game's letters: its first
// line on screen has the ink of the same letters drawn one at a time at
// their widths, as the game draws its grid, in the page's font (the letters
// of a line are not spaced otherwise than each alone).
TEST_F(SetupDesktop, TheWelcomePageTextIsSpacedAsItsLettersAreWide) {
  StartSetup();
  const QString welcome = WelcomePage();
  ASSERT_FALSE(welcome.isEmpty()) << "no welcome page";
  // The page's first text (client 144,12, 318 wide, one line), in the
  // page's font.
  const QString line = QString::fromUtf8("Tämä ohjelma asentaa ohjelmiston tietokoneellesi.");
  TBitmap bitmap;
  TCanvas* canvas = bitmap.Canvas();
  canvas->Font()->SetName(QStringLiteral("Arial"));
  canvas->Font()->SetHeight(-11);
  canvas->Font()->SetColor(clBlack);
  ASSERT_LE(canvas->TextWidth(line), 318);
  const int height = canvas->TextHeight(line);
  bitmap.SetWidth(330);
  bitmap.SetHeight(height);
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(TRect(0, 0, 330, height));
  canvas->Brush()->SetStyle(bsClear);
  int x = 0;
  for (const QChar letter : line) {
    canvas->TextOut(x, 0, QString(letter));
    x += canvas->TextWidth(QString(letter));
  }
  const QImage letters = bitmap.Image();
  const std::vector<int> expected = InkColumns(letters, letters.rect());
  std::vector<int> shown;
  QImage shot;
  const bool alike = WaitUntil([&] {
    shot = desk_.Shot(welcome);
    if (shot.isNull()) return false;
    shown = InkColumns(shot, QRect(144, 12, 318, height));
    return !shown.empty() && InkDistance(shown, expected) * 20 <= std::accumulate(expected.begin(), expected.end(), 0);
  });
  desk_.KeepShot(QStringLiteral("setup-welcome-text"));
  EXPECT_TRUE(alike) << "\"" << line.toStdString() << "\" on the page is " << InkDistance(shown, expected)
                     << " ink pixels from the " << std::accumulate(expected.begin(), expected.end(), 0)
                     << " of its letters drawn one at a time (" << shown.size() << " against " << expected.size()
                     << " columns)";
}

// The components page's folder browser takes a folder that is not there
// yet, typed whole, and the setup makes it and installs into it.
TEST_F(SetupDesktop, TheFolderBrowserTakesANewFolderAndTheSetupMakesIt) {
  const QString target = qEnvironmentVariable("HOME") + QStringLiteral("/Omat ohjelmat/Trovaly uusi");
  ASSERT_FALSE(QFileInfo::exists(QFileInfo(target).absolutePath()));
  StartSetup();
  ASSERT_FALSE(WelcomePage().isEmpty()) << "no welcome page";
  ASSERT_FALSE(Advance(kWelcome, kReadme).isEmpty());
  const QString components = Advance(kReadme, kComponents);
  ASSERT_FALSE(components.isEmpty());
  // "&Selaa..." opens the browser at the current folder.
  const QString browser = desk_.KeysFor(components, {"alt+s"}, QStringLiteral("Kohdekansio"));
  ASSERT_FALSE(browser.isEmpty()) << "no folder browser";
  desk_.Keys(browser, {"ctrl+a", "BackSpace"});
  desk_.Type(browser, target);
  desk_.KeepShot(QStringLiteral("setup-browse-new-folder"));
  desk_.Keys(browser, {"Return"});
  const bool taken = WaitUntil([&] { return !desk_.Windows(QStringLiteral("Kohdekansio")).contains(browser); });
  desk_.KeepShot(QStringLiteral("setup-browse-new-folder-taken"));
  ASSERT_TRUE(taken) << "the browser refused the new folder";
  // The page is the active window again once the browser's window has gone.
  ASSERT_TRUE(WaitUntil([&] { return !desk_.Window(kComponents).isEmpty(); })) << "the components page is gone";
  // Return would press "Selaa..." again, which has the focus: a click on
  // "Seuraava >" (its middle 152 pixels left of the right edge, 26 above
  // the bottom) goes on.
  const QSize page = desk_.Shot(components).size();
  ASSERT_FALSE(page.isEmpty());
  for (int attempt = 0; attempt < 3 && desk_.Window(kFolder).isEmpty(); ++attempt) {
    desk_.Tool("xdotool", {"mousemove", "--window", components, QString::number(page.width() - 152),
                           QString::number(page.height() - 26), "click", "1"});
    WaitUntil([&] { return !desk_.Window(kFolder).isEmpty(); }, 5000);
  }
  ASSERT_FALSE(desk_.Window(kFolder).isEmpty()) << "the folder page did not follow";
  ASSERT_FALSE(Advance(kFolder, kGoodEnd, kCopyMs).isEmpty()) << "no good end";
  Advance(kGoodEnd, {});
  EXPECT_EQ(SetupExit(), 0);
  // The product's group lies in its folder below the one chosen.
  for (const char* program : {"trovaly", "muokkain"})
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Trovaly 1.0/") + QLatin1String(program)).isExecutable())
        << program;
  EXPECT_EQ(FilesBelow(target).size(), 50);  // the product and its uninstaller
  EXPECT_FALSE(QFileInfo::exists(product_));
}

TEST_F(SetupDesktop, WithTheGameRunningTheRestartPageShowsAndTheRunnerFinishes) {
  // An older game runs from the product's folder.
  const QString game = product_ + QStringLiteral("/trovaly");
  const QByteArray current = ReadAll(QStringLiteral(QX_PROGRAM_DIR "/trovaly"));
  ASSERT_TRUE(QDir().mkpath(product_));
  {
    QFile older(game);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly) && older.write(current + "older") == current.size() + 5);
  }
  QFile::setPermissions(game, QFile::permissions(game) | QFile::ExeOwner);
  QProcessEnvironment headless = desk_.Environment();
  headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  game_.setProcessEnvironment(headless);
  game_.start(game, {});
  ASSERT_TRUE(game_.waitForStarted(qxtest::WaitMs(10000)));

  StartSetup();
  const QString folder = PagesUpToTheFolder();
  ASSERT_FALSE(folder.isEmpty()) << "the pages did not show in order";
  const QString restart = Advance(kFolder, kRestart, kCopyMs);
  ASSERT_FALSE(restart.isEmpty()) << "no restart page";
  desk_.KeepShot(QStringLiteral("setup-restart-page"));
  // Restarting now cannot end the session: a box says to log in again.
  const QString box = Advance(kRestart, QStringLiteral("Velmio"));
  ASSERT_FALSE(box.isEmpty()) << "no word about logging in again";
  desk_.KeepShot(QStringLiteral("setup-log-in-again"));
  Advance(QStringLiteral("Velmio"), {});
  EXPECT_EQ(SetupExit(), 0);
  EXPECT_EQ(ReadAll(game).right(5), "older") << "the game in use was replaced under it";
  // The resumed run needs the extracted setup: it waits out of the cache.
  EXPECT_TRUE(ExtractedSetups().isEmpty()) << "the setup for the next login is in the cache";
  EXPECT_EQ(QDir(ResumeRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1)
      << "the resumed run needs the extracted setup";

  // At the next login the game is no longer running; the runner completes
  // the install, which ends on its good page.
  game_.kill();
  game_.waitForFinished(5000);
  // It is the runner the autostart entry names: the copy placed in the
  // user's data folder, whatever became of the setup.
  const QStringList login = DesktopCommand(RestartRunnerAutostartPath());
  ASSERT_EQ(login, QStringList{RestartRunnerPath()});
  EXPECT_TRUE(RestartRunnerPath().startsWith(qEnvironmentVariable("XDG_DATA_HOME") + u'/'));
  QProcess runner;
  runner.setProcessChannelMode(QProcess::ForwardedChannels);
  StartAway(runner, login.first(), login.mid(1), root_);
  ASSERT_TRUE(runner.waitForStarted(qxtest::WaitMs(10000)));
  const QString good = desk_.WaitForWindow(kGoodEnd, kSetupStartMs);
  if (!good.isEmpty()) {
    desk_.KeepShot(QStringLiteral("setup-after-restart"));
    Advance(kGoodEnd, {});
  }
  ASSERT_TRUE(runner.waitForFinished(qxtest::WaitMs(120000)));
  EXPECT_FALSE(good.isEmpty()) << "the resumed install showed no good end";
  EXPECT_EQ(ReadAll(game), current);
  EXPECT_EQ(FilesBelow(product_).size(), 49);
  EXPECT_TRUE(ExtractedSetups().isEmpty()) << "the resumed run left its setup";
  EXPECT_FALSE(QFileInfo::exists(ResumeRoot())) << "the resumed run left its setup";
  EXPECT_FALSE(QFileInfo::exists(RestartRunnerAutostartPath()));
  EXPECT_EQ(InstallRecords(), 0);
  EXPECT_EQ(BuildTreeMentions(root_).join(u' ').toStdString(), "");
}

TEST_F(SetupDesktop, ACancelAndAKillLoseNothingAndTheNextRunInstalls) {
  const QString home = qEnvironmentVariable("HOME");
  QFile mine(home + QStringLiteral("/muistiinpanot.txt"));
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("tärkeää") > 0);
  mine.close();
  WriteRegString(hkCurrentUser, QStringLiteral("\\Software\\QXTrovaly\\Ruudukko"), QStringLiteral("fon_nimi"),
                 QStringLiteral("Arial"));
  const auto before = HomeState(root_);

  // Cancel on the components page: the bad end, and the home as it was.
  StartSetup();
  ASSERT_FALSE(desk_.WaitForWindow(kWelcome, kSetupStartMs).isEmpty());
  ASSERT_FALSE(Advance(kWelcome, kReadme).isEmpty());
  const QString components = Advance(kReadme, kComponents);
  ASSERT_FALSE(components.isEmpty());
  desk_.Keys(components, {"Escape"});
  const QString bad = desk_.WaitForWindow(kBadEnd);
  ASSERT_FALSE(bad.isEmpty()) << "a cancel showed no bad end";
  desk_.KeepShot(QStringLiteral("setup-cancelled"));
  Advance(kBadEnd, {});
  EXPECT_GT(SetupExit(), 0) << "a cancel is not a good end";
  EXPECT_TRUE(ExtractedSetups().isEmpty()) << "the cancelled run left its setup";
  EXPECT_EQ(InstallRecords(), 0);
  EXPECT_TRUE(LoggedFiles().isEmpty());
  // Everything stays as it was; new are only the desktop's caches (fonts).
  const QStringList changed = HomeChanges(before, HomeState(root_));
  EXPECT_TRUE(changed.isEmpty()) << "the cancelled setup changed " << changed.join(u' ').toStdString();
  EXPECT_EQ(ReadRegString(hkCurrentUser, QStringLiteral("\\Software\\QXTrovaly\\Ruudukko"),
                          QStringLiteral("fon_nimi"), {}),
            "Arial");

  // Killed during the copy: what was there stays; the next run installs.
  StartSetup();
  ASSERT_FALSE(PagesUpToTheFolder().isEmpty());
  Advance(kFolder, {});
  ASSERT_TRUE(WaitUntil([&] { return !FilesBelow(product_).isEmpty(); }, kCopyMs)) << "the copy did not start";
  setup_.kill();
  setup_.waitForFinished(qxtest::WaitMs(10000));
  EXPECT_EQ(ReadAll(mine.fileName()), QByteArray("tärkeää"));
  InstallToTheGoodEnd();
  EXPECT_EQ(FilesBelow(product_).size(), 49);
  EXPECT_EQ(ReadAll(mine.fileName()), QByteArray("tärkeää"));
}

}  // namespace
