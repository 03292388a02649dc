// The real game on an X server with a window manager (Xvfb and openbox),
// driven by real X input (xdotool): the menus' Ctrl shortcuts act, modal
// windows stand above the stay-on-top picture window, which is back on top
// after them, Qt's dialogs speak Finnish, and a cancelled open leaves the
// game as it was. Windows are observed as the window manager and the server
// see them (xdotool, xprop, xwininfo, import).
// With QX_DESKTOP_SHOTS naming a folder, screenshots of the dialogs go there.
#include "puzzle/IO.h"
#include "tests/support/DesktopSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

constexpr int kWaitMs = kDesktopWaitMs;


// The desktop with the game on it.
class TDesktop : public TDesktopSession {
 public:
  ~TDesktop() {
    if (game_.state() == QProcess::NotRunning) return;
    game_.terminate();
    if (!game_.waitForFinished(5000)) game_.kill();
    game_.waitForFinished(5000);
  }

  // The game in Finnish, with its state in a folder of the test's own.
  bool StartGame(const QString& program, const QString& home) {
    QProcessEnvironment env = Environment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const QString folder = home + u'/' + QLatin1String(name);
      QDir().mkpath(folder);
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      env.insert(QLatin1String(name), folder);
    }
    game_.setProcessEnvironment(env);
    game_.setWorkingDirectory(QFileInfo(program).absolutePath());
    game_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game_.start(program, {});
    return game_.waitForStarted(qxtest::WaitMs(10000));
  }

  // A shown pop-up menu: an unmanaged window of the game on the screen.
  QString PopupMenu() const {
    const QString tree = QString::fromUtf8(Tool("xwininfo", {"-root", "-children"}));
    static const QRegularExpression row(QStringLiteral("(0x[0-9a-f]+) \"trovaly\": \\(\"trovaly\" \"trovaly\"\\)\\s+(\\d+)x(\\d+)"));
    for (const auto& m : row.globalMatch(tree)) {
      if (m.captured(2).toInt() < 20 || m.captured(3).toInt() < 20) continue;
      if (Tool("xwininfo", {"-id", m.captured(1)}).contains("IsViewable")) return m.captured(1);
    }
    return {};
  }

  bool GameRunning() const { return game_.state() == QProcess::Running; }

 private:
  QProcess game_;
};

class Desktop : public testing::Test {
 protected:
  void SetUp() override {
    desk_ = std::make_unique<TDesktop>();
    ASSERT_TRUE(desk_->Start());
    ASSERT_TRUE(desk_->StartGame(QStringLiteral(QX_TROVALY), home_.path()));
    // The splash has the same title but no frame.
    ASSERT_TRUE(WaitUntil([this] {
      main_ = desk_->Window(QStringLiteral("Trovaly 1\\.0"));
      return !main_.isEmpty() && desk_->Framed(main_);
    })) << "the main window did not show";
  }
  void TearDown() override { desk_.reset(); }

  // The "Vaikeusaste" menu as it shows, opened from the keyboard.
  QImage DifficultyMenu() {
    QString popup;
    // The window manager may call the window active before the game has
    // taken the focus; a key typed then is lost, so it is typed again.
    for (int attempt = 0; attempt < 3 && popup.isEmpty(); ++attempt) {
      desk_->Keys(main_, {"alt+v"});
      WaitUntil([&] { return !(popup = desk_->PopupMenu()).isEmpty(); }, kWaitMs / 3);
    }
    EXPECT_FALSE(popup.isEmpty()) << "no menu";
    // Mapped is not yet painted: the menu is what two shots in a row agree on.
    QImage shot;
    if (!popup.isEmpty()) {
      WaitUntil([&] {
        const QImage last = std::exchange(shot, desk_->Shot(popup));
        return !shot.isNull() && shot == last;
      });
    }
    desk_->Keys(main_, {"Escape"});
    EXPECT_TRUE(WaitUntil([&] { return desk_->PopupMenu().isEmpty(); }));
    return shot;
  }

  // A modal window opened by keys stands above the picture window, which is
  // back on top once keys close it.
  void ExpectAboveThePicture(const QString& window, const QStringList& open, const QString& title,
                             const QStringList& close, const QString& shot) {
    SCOPED_TRACE(title.toStdString());
    QString modal;
    desk_->Keys(window, open);
    WaitUntil([&] { return !(modal = desk_->Window(title)).isEmpty(); });
    ASSERT_FALSE(modal.isEmpty()) << "did not show";
    QStringList during;
    EXPECT_TRUE(WaitUntil([&] {
      during = desk_->Stacking();
      return during.indexOf(modal) > during.indexOf(picture_) && !desk_->Above(picture_);
    })) << "under the picture window: " << during.join(u' ').toStdString() << " picture " << picture_.toStdString();
    desk_->KeepShot(shot);
    desk_->Keys(modal, close);
    ASSERT_TRUE(desk_->WaitForNoWindow(title)) << "did not close";
    EXPECT_TRUE(WaitUntil([&] { return desk_->Above(picture_) && desk_->Stacking().last() == picture_; }))
        << "the picture window is not back on top";
  }

  // A puzzle of the test's own: row r of the grid is the letter 'A' + r
  // repeated; the words "AAA" (row 0) and "BBBB" (row 1).
  QString WritePuzzle(const QString& base) {
    TPlainCells cells(12, 12);
    for (int c = 0; c < 12; ++c)
      for (int r = 0; r < 12; ++r) cells.SetCell(c, r, QString(QChar(u'A' + r)));
    const QString grid = home_.filePath(base + QStringLiteral(".vrb"));
    SaveGrid(cells, grid);
    QFile list(home_.filePath(base + QStringLiteral(".lst")));
    EXPECT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("AAA\r\nBBBB\r\n");
    return grid;
  }
  // Opened through "Tiedosto > Avaa" (Ctrl+A), the path typed into the dialog.
  void OpenPuzzle(const QString& path) {
    const QString open = desk_->KeysFor(main_, {"ctrl+a"}, QStringLiteral("Avaa"));
    ASSERT_FALSE(open.isEmpty()) << "Ctrl+A opened no dialog \"Avaa\"";
    desk_->Type(open, path);
    desk_->Keys(open, {"Return"});
    const QString base = QFileInfo(path).completeBaseName();
    ASSERT_FALSE(desk_->WaitForWindow(QStringLiteral("Trovaly 1\\.0 - \\[") + base + QStringLiteral("\\]")).isEmpty())
        << "not opened: " << desk_->Titles().toStdString();
  }
  // The grid in the main window: the client area (310 high) lies below the
  // menu bar, the grid at (16, 52) in it, 12 x 12 cells of 20 pixels.
  QRect GridRect() const {
    const QImage shot = desk_->Shot(main_);
    return QRect(16, shot.height() - 310 + 52, 240, 240);
  }
  QPoint CellCentre(int col, int row) const { return GridRect().topLeft() + QPoint(20 * col + 10, 20 * row + 10); }
  void MouseTo(QPoint at) const {
    desk_->Tool("xdotool", {"mousemove", "--window", main_, "--sync", QString::number(at.x()), QString::number(at.y())});
  }
  // Press on one cell and release on another, with the real mouse.
  void Drag(int col, int row, int endCol, int endRow) const {
    desk_->Tool("xdotool", {"windowactivate", "--sync", main_});
    MouseTo(CellCentre(col, row));
    desk_->Tool("xdotool", {"mousedown", "1"});
    MouseTo(CellCentre(endCol, endRow));
    desk_->Tool("xdotool", {"mouseup", "1"});
  }
  void RightClick(int col, int row) const {
    MouseTo(CellCentre(col, row));
    desk_->Tool("xdotool", {"click", "3"});
  }
  // The grid as the screen shows it, once two shots in a row agree.
  QImage GridShot() const {
    const QRect rect = GridRect();
    QImage shot;
    WaitUntil([&] {
      const QImage last = std::exchange(shot, desk_->Shot(main_).copy(rect));
      return !shot.isNull() && shot == last;
    });
    return shot;
  }
  static QImage Cell(const QImage& grid, int col, int row) { return grid.copy(20 * col, 20 * row, 20, 20); }
  static int Pixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    return count;
  }

  // Where the minimise button of the window manager's title bar is on the
  // screen: the third button from the right, as the theme draws them.
  QPoint MinimiseButton(const QString& id) const {
    const QString info = QString::fromLatin1(desk_->Tool("xwininfo", {"-id", id}));
    auto value = [&info](const char* label) {
      static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+)"));
      const qsizetype at = info.indexOf(QLatin1String(label));
      return at < 0 ? 0 : number.match(info.mid(at + qstrlen(label))).captured(1).toInt();
    };
    static const QRegularExpression extents(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const auto m = extents.match(QString::fromLatin1(desk_->Tool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"})));
    const int right = value("Absolute upper-left X:") + value("Width:") + m.captured(2).toInt();
    const int top = value("Absolute upper-left Y:") - m.captured(3).toInt();
    return {right - 42, top + 9};
  }
  bool Iconic(const QString& id) const {
    return desk_->Tool("xprop", {"-id", id, "WM_STATE"}).contains("Iconic");
  }

  QTemporaryDir home_;
  std::unique_ptr<TDesktop> desk_;
  QString main_;
  QString picture_;
};

TEST_F(Desktop, ShortcutsActAndModalWindowsStandAboveThePicture) {
  // Ctrl+A: the open dialog, in Finnish.
  desk_->Keys(main_, {"ctrl+a"});
  const QString open = desk_->WaitForWindow(QStringLiteral("Avaa"));
  ASSERT_FALSE(open.isEmpty()) << "Ctrl+A opened no dialog \"Avaa\"";
  desk_->KeepShot(QStringLiteral("open-dialog"));
  const QString puzzle = QFileInfo(QStringLiteral(QX_TROVALY)).absolutePath() + QStringLiteral("/kuvaDALMATIALAISET.vrb");
  desk_->Type(open, puzzle);
  desk_->Keys(open, {"Return"});
  ASSERT_FALSE(desk_->WaitForWindow(QStringLiteral("Trovaly 1\\.0 - \\[kuvaDALMATIALAISET\\]")).isEmpty());
  picture_ = desk_->WaitForWindow(QStringLiteral("Kuva"));
  ASSERT_FALSE(picture_.isEmpty()) << "no picture window";
  EXPECT_TRUE(WaitUntil([&] { return desk_->Above(picture_) && desk_->Stacking().last() == picture_; }));
  // The window manager hands the focus to the picture window just shown;
  // keys typed before that lands would go wherever the focus ends up.
  EXPECT_TRUE(WaitUntil([&] { return desk_->ActiveWindow() == picture_; }))
      << "the picture window did not take the focus";
  desk_->KeepShot(QStringLiteral("game"));

  // Ctrl+J and Ctrl+N tick and untick their items of "Vaikeusaste".
  const QImage none = DifficultyMenu();
  desk_->Keys(main_, {"ctrl+j"});
  const QImage inOrder = DifficultyMenu();
  desk_->Keys(main_, {"ctrl+n"});
  const QImage both = DifficultyMenu();
  desk_->Keys(main_, {"ctrl+j", "ctrl+n"});
  const QImage again = DifficultyMenu();
  ASSERT_FALSE(none.isNull());
  EXPECT_NE(none, inOrder) << "Ctrl+J ticked nothing";
  EXPECT_NE(inOrder, both) << "Ctrl+N ticked nothing";
  EXPECT_EQ(none, again) << "Ctrl+J and Ctrl+N did not untick";

  // Ctrl+T, typed in the picture window too: a message box; the font and
  // colour dialogs from the menu.
  ExpectAboveThePicture(main_, {"ctrl+t"}, QStringLiteral("Trovaly 1\\.0"), {"Return"}, QStringLiteral("message-box"));
  ExpectAboveThePicture(picture_, {"ctrl+t"}, QStringLiteral("Trovaly 1\\.0"), {"Return"}, QStringLiteral("message-box"));
  ExpectAboveThePicture(main_, {"alt+a", "f"}, QStringLiteral("Valitse fontti"), {"Escape"},
                        QStringLiteral("font-dialog"));
  ExpectAboveThePicture(main_, {"alt+a", "v"}, QStringLiteral("Valitse v.*ri"), {"Escape"},
                        QStringLiteral("colour-dialog"));

  // Ctrl+O: the help.
  desk_->Keys(main_, {"ctrl+o"});
  EXPECT_FALSE(desk_->WaitForWindow(QStringLiteral("Trovaly 1\\.0 .* ohje")).isEmpty()) << "Ctrl+O showed no help";
  EXPECT_TRUE(desk_->GameRunning());
}

// A cancelled open changes nothing: the found words keep their colour and
// a hinted cell its silver background and its hint.
TEST_F(Desktop, ACancelledOpenKeepsTheGameInProgress) {
  OpenPuzzle(WritePuzzle(QStringLiteral("oma")));
  Drag(0, 0, 2, 0);  // AAA
  QImage found;
  EXPECT_TRUE(WaitUntil([&] {
    found = GridShot();
    return Pixels(Cell(found, 1, 0), 0xFF0000) > 10;
  })) << "the found word is not red";
  desk_->Keys(main_, {"ctrl+n"});
  RightClick(5, 5);
  MouseTo({0, 0});
  QImage before;
  EXPECT_TRUE(WaitUntil([&] {
    before = GridShot();
    return Pixels(Cell(before, 5, 5), 0xC0C0C0) > 100;
  })) << "no hint";
  desk_->KeepShot(QStringLiteral("before-cancel"));

  const QString open = desk_->KeysFor(main_, {"ctrl+a"}, QStringLiteral("Avaa"));
  ASSERT_FALSE(open.isEmpty()) << "Ctrl+A opened no dialog \"Avaa\"";
  desk_->Keys(open, {"Escape"});
  ASSERT_TRUE(desk_->WaitForNoWindow(QStringLiteral("Avaa")));
  const QImage after = GridShot();
  desk_->KeepShot(QStringLiteral("after-cancel"));
  for (int col = 0; col < 3; ++col)
    EXPECT_GT(Pixels(Cell(after, col, 0), 0xFF0000), 10) << "cell " << col << " lost its found colour";
  EXPECT_EQ(Pixels(Cell(after, 3, 0), 0xFF0000), 0);
  EXPECT_GT(Pixels(Cell(after, 5, 5), 0xC0C0C0), 100) << "the hint colour went";
  EXPECT_EQ(after, before) << "the grid changed";
}

// The picture window is the game's: minimised by the window manager or by
// the title bar's button, the game takes it along, and brings it back.
TEST_F(Desktop, ThePictureWindowMinimisesAndComesBackWithTheGame) {
  OpenPuzzle(QFileInfo(QStringLiteral(QX_TROVALY)).absolutePath() + QStringLiteral("/kuvaDALMATIALAISET.vrb"));
  picture_ = desk_->WaitForWindow(QStringLiteral("Kuva"));
  ASSERT_FALSE(picture_.isEmpty()) << "no picture window";

  // The title bar's button, then the window manager's iconify.
  for (const bool button : {true, false}) {
    SCOPED_TRACE(button ? "title-bar button" : "window manager");
    if (button) {
      // Clicked again when a whole wait passes: the window manager may
      // still be busy restoring the window.
      const QPoint at = MinimiseButton(main_);
      for (int attempt = 0; attempt < 3 && !Iconic(main_); ++attempt) {
        desk_->Tool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        desk_->Tool("xdotool", {"click", "1"});
        WaitUntil([&] { return Iconic(main_); }, kWaitMs / 3);
      }
    } else {
      desk_->Tool("xdotool", {"windowminimize", "--sync", main_});
    }
    EXPECT_TRUE(WaitUntil([&] { return Iconic(main_); })) << "the game is not minimised";
    EXPECT_TRUE(WaitUntil([&] { return desk_->Window(QStringLiteral("Kuva")).isEmpty(); }))
        << "the picture window stays: " << desk_->Titles().toStdString();
    desk_->KeepShot(button ? QStringLiteral("minimised-button") : QStringLiteral("minimised"));
    desk_->Tool("xdotool", {"windowactivate", main_});
    EXPECT_TRUE(WaitUntil([&] { return !Iconic(main_); })) << "the game is not back";
    EXPECT_FALSE(desk_->WaitForWindow(QStringLiteral("Kuva")).isEmpty()) << "the picture window did not come back";
    EXPECT_TRUE(WaitUntil([&] { return desk_->Above(picture_) && desk_->Stacking().last() == picture_; }))
        << "the picture window is not on top";
  }
  desk_->KeepShot(QStringLiteral("restored"));
}

// The font the font dialog offers whose codes are widest: its largest
// size, bold; of the fonts that draw digits as digits.
QString WidestFamily() {
  QString widest;
  int widestAdvance = 0;
  for (const QString& family : QFontDatabase::families()) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    if (!systems.contains(QFontDatabase::Latin) || systems.contains(QFontDatabase::Symbol)) continue;
    QFont font(family);
    font.setPointSize(14);
    font.setBold(true);
    const int advance = QFontMetrics(font).horizontalAdvance(QStringLiteral("28"));
    if (advance > widestAdvance) widest = family, widestAdvance = advance;
  }
  return widest;
}

// Numbers mode at the widest font the dialog offers, chosen in the dialog:
// every code is whole inside its cell, with blank columns between codes
// side by side.
TEST_F(Desktop, NumberCodesStayApartAtTheWidestOfferedFont) {
  OpenPuzzle(QFileInfo(QStringLiteral(QX_TROVALY)).absolutePath() + QStringLiteral("/kuvaDALMATIALAISET.vrb"));
  const QString family = WidestFamily();
  SCOPED_TRACE(family.toStdString());
  const QString dialog = desk_->KeysFor(main_, {"alt+a", "f"}, QStringLiteral("Valitse fontti"));
  ASSERT_FALSE(dialog.isEmpty()) << "no font dialog";
  desk_->Keys(dialog, {"alt+f", "ctrl+a"});
  desk_->Type(dialog, family);
  desk_->Keys(dialog, {"alt+o", "ctrl+a"});
  desk_->Type(dialog, QStringLiteral("14"));
  desk_->Keys(dialog, {"Return"});
  ASSERT_TRUE(desk_->WaitForNoWindow(QStringLiteral("Valitse fontti"))) << "the font was not taken";
  desk_->Keys(main_, {"ctrl+n"});
  MouseTo({0, 0});
  // Ink is the codes' own reddish colour (not a focus frame's grey).
  const auto ink = [](QRgb p) { return qRed(p) - qBlue(p) > 40; };
  QImage grid;
  int drawn = 0;
  int narrowest = 100;
  QStringList cut;
  WaitUntil([&] {
    grid = GridShot();
    drawn = 0;
    narrowest = 100;
    cut.clear();
    for (int row = 0; row < 12; ++row) {
      int previousLast = -1;
      for (int col = 0; col < 12; ++col) {
        int first = -1, last = -1;
        for (int x = 20 * col; x < 20 * col + 20; ++x)
          for (int y = 20 * row; y < 20 * row + 20; ++y)
            if (ink(grid.pixel(x, y))) {
              if (first < 0) first = x;
              last = x;
              break;
            }
        if (first >= 0) {
          ++drawn;
          if (first == 20 * col || last == 20 * col + 19) cut << QStringLiteral("%1,%2").arg(col).arg(row);
          if (previousLast >= 0) narrowest = std::min(narrowest, first - previousLast - 1);
        }
        previousLast = last;
      }
    }
    return drawn > 100 && narrowest >= 3 && cut.isEmpty();
  });
  desk_->KeepShot(QStringLiteral("number-codes"));
  EXPECT_GT(drawn, 100) << "the codes are not drawn";
  EXPECT_GE(narrowest, 3) << "codes side by side run into each other";
  EXPECT_TRUE(cut.isEmpty()) << "codes cut at their cell's edge: " << cut.join(u' ').toStdString();
}

}  // namespace
