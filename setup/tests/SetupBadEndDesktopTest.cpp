// The bad ends of the product's setup on the desktop (SetupRoad.h): a
// damaged setup and a full disk, each told on screen and in the exit status.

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

// Text drawn on a box: how many pixels are near black, and how wide the
// band of them is (text is measured by extents, never by its glyphs).
struct TInk {
  int pixels = 0;
  int width = 0;
};
TInk InkOf(const QImage& image) {
  TInk ink;
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 70 || c.green() > 70 || c.blue() > 70) continue;
      ++ink.pixels;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  ink.width = right - left + 1;
  return ink;
}

// The loader's box: its lines of the core font "fixed" from the top
// margin down to its button (the box's own layout: margins of 16 pixels,
// a button one line and 10 pixels high).
QRect LoaderBoxText(const QImage& box) { return QRect(0, 0, box.width(), box.height() - 16 - 25 - 8); }

// text in the loader's lines: at most 72 characters, broken at blanks.
QString LoaderLines(const QString& text) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(u' ')) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > 72) lines << std::exchange(line, QString());
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  return (lines << line).join(u'\n');
}

// text as the X server draws the loader's font: xmessage in "fixed",
// black on white without borders, on the same display (in a corner, away
// from the box in the middle), in the loader's lines (read as the font's
// Latin-1 from a file).
std::vector<int> FixedFontColumns(TDesktopSession& desk, const QString& text) {
  QTemporaryFile lines;
  if (!lines.open()) return {};
  lines.write(LoaderLines(text).toLatin1());
  lines.flush();
  QProcess xmessage;
  xmessage.setProcessEnvironment(desk.Environment());
  xmessage.start(QStringLiteral("xmessage"),
                 {QStringLiteral("-fn"), QStringLiteral("fixed"), QStringLiteral("-fg"), QStringLiteral("black"),
                  QStringLiteral("-bg"), QStringLiteral("white"), QStringLiteral("-xrm"),
                  QStringLiteral("*borderWidth: 0"), QStringLiteral("-xrm"),
                  QStringLiteral("*message.scrollVertical: never"), QStringLiteral("-xrm"),
                  QStringLiteral("*message.scrollHorizontal: never"), QStringLiteral("-buttons"), QString(),
                  QStringLiteral("-title"),
                  QStringLiteral("QxExpected"), QStringLiteral("-geometry"), QStringLiteral("+0+0"),
                  QStringLiteral("-file"), lines.fileName()});
  std::vector<int> columns;
  const QString window = desk.WaitForWindow(QStringLiteral("QxExpected"));
  if (!window.isEmpty()) {
    // Its place on the screen (the window manager's frame around it left out).
    const QString info = QString::fromLatin1(desk.Tool("xwininfo", {"-id", window}));
    auto value = [&info](const char* label) {
      static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+)"));
      const qsizetype at = info.indexOf(QLatin1String(label));
      return at < 0 ? 0 : number.match(info.mid(at + qstrlen(label))).captured(1).toInt();
    };
    const QRect place(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
                      value("Height:"));
    WaitUntil([&] {
      const QImage screen = desk.Shot(QStringLiteral("root"));
      columns = screen.isNull() || place.isEmpty() ? std::vector<int>() : InkColumns(screen, place);
      return !columns.empty();
    });
  }
  xmessage.kill();
  xmessage.waitForFinished(5000);
  return columns;
}

// The self-extracting setup with one byte changed: at the trailer's magic
// ("setup.exe"), in the header block of the setup archive ("setup.1") or of
// the installation's archive ("files.1").
QByteArray Damaged(const QString& path, const QString& part) {
  const TSelfExtractInfo info = ReadSelfExtractInfo(path);
  QByteArray exe = ReadAll(path);
  if (part == QStringLiteral("setup.exe")) {
    exe[exe.size() - 56 + 1] = 'X';
  } else if (part == QStringLiteral("setup.1")) {
    exe[info.Setup1Start + 4] = 9;  // no such layout
  } else {
    exe[info.Files1Start + 5 + 20] = 0;  // the first member has no name
  }
  return exe;
}

using SetupDesktop = TSetupRoad;


// A damaged setup tells what is wrong in a box (the loader's own when the
// setup program cannot even be unpacked), exits with 1 and leaves nothing:
// no unpacked setup, no record, no log.
TEST_F(SetupDesktop, ADamagedSetupSaysSoInABoxAndLeavesNothing) {
  // What each says, on stderr and in its box.
  const struct {
    const char* part;
    const char* said;
  } cases[] = {
      // The loader's words, in the setup's language (the texts the build
      // wrote after it).
      {"setup.exe",
       "Asennustiedosto %1 on vioittunut tai vajaa: tiedostoa setup.1 ei voi purkaa siitä. Hanki "
       "asennusohjelmasta uusi kopio ja suorita se uudelleen."},
      {"setup.1",
       "Asennustiedosto %1 on vioittunut tai vajaa: tiedostoa setup.1 ei voi purkaa siitä. Hanki "
       "asennusohjelmasta uusi kopio ja suorita se uudelleen."},
      // The first member's header, read when the copy starts: the box
      // names the setup and the member, in Finnish.
      {"files.1",
       "Asennustiedosto %1 on vioittunut tai vajaa: tiedostoa ../../game/uninstall ei voi purkaa siitä. Hanki "
       "asennusohjelmasta uusi kopio ja suorita se uudelleen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    const QByteArray damaged = Damaged(built_, QLatin1String(c.part));
    {
      QFile out(exe_);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(damaged) == damaged.size());
    }
    StartSetup();
    const bool unpacks = QByteArray(c.part) == "files.1";
    if (unpacks) {
      // The installation program tells the bad end, then the error.
      ASSERT_FALSE(desk_.WaitForWindow(kBadEnd, kSetupStartMs).isEmpty()) << "no bad end";
      Advance(kBadEnd, {});
    }
    const QString box = desk_.WaitForWindow(kBox, unpacks ? kDesktopWaitMs : 60000);
    ASSERT_FALSE(box.isEmpty()) << "no box";
    // The box shows the message: its text has the ink of the message drawn
    // in the box's font (the platform's box once the installation program
    // runs, the loader's before).
    const QString said = QString::fromUtf8(c.said).replace(QStringLiteral("%1"), exe_);
    std::vector<int> expected;
    std::vector<int> shown;
    const bool alike = WaitUntil([&] {
      const QImage shot = desk_.Shot(box);
      if (shot.isNull()) return false;
      if (unpacks) {
        const QRect text = PlatformBoxText(shot);
        expected = PlatformBoxColumns(said, text.size(), shot.pixelColor(2, 2));
        shown = InkColumns(shot, text);
      } else {
        if (expected.empty()) expected = FixedFontColumns(desk_, said);
        shown = InkColumns(shot, LoaderBoxText(shot));
      }
      return !expected.empty() &&
             InkDistance(shown, expected) * 10 <= std::accumulate(expected.begin(), expected.end(), 0);
    });
    desk_.KeepShot(QStringLiteral("setup-damaged-") + QLatin1String(c.part));
    EXPECT_TRUE(alike) << "the box does not show \"" << said.toStdString() << "\": its ink is "
                       << InkDistance(shown, expected) << " pixels from the "
                       << std::accumulate(expected.begin(), expected.end(), 0) << " of the message";
    desk_.Keys(box, {"Return"});
    EXPECT_EQ(SetupExit(), 1);
    const QString errors = SetupErrors();
    EXPECT_TRUE(errors.contains(said)) << errors.toStdString();
    EXPECT_TRUE(ExtractedSetups().isEmpty()) << "the unpacked setup is left";
    EXPECT_EQ(InstallRecords(), 0);
    EXPECT_TRUE(LoggedFiles().isEmpty());
    EXPECT_TRUE(FilesBelow(product_).isEmpty());
  }
}

// The message of a file that cannot be unpacked, as the Finnish setup says it.
const char kFinnishDamaged[] =
    "Asennustiedosto %s on vioittunut tai vajaa: tiedostoa %s ei voi purkaa siitä. Hanki "
    "asennusohjelmasta uusi kopio ja suorita se uudelleen.";

// A member of the archive damaged in its data (the setup itself unpacks
// and its pages show): the copy ends on the bad end, and the box says in
// Finnish which setup file and which of its files cannot be unpacked and
// what to do; status 1.
TEST_F(SetupDesktop, ADamagedFileInTheSetupIsToldInFinnishNamingTheSetupAndTheFile) {
  // The puzzle copied first: its compressed data gets one byte changed.
  QString member;
  qint64 at = 0;
  {
    const TSelfExtractInfo info = ReadSelfExtractInfo(exe_);
    TOndxCompress archive(nullptr);
    archive.SetCompressedFile(exe_);
    archive.SetOffset(info.Files1Start);
    for (int i = 0; i < archive.FileCount() && member.isEmpty(); ++i) {
      TlzhFileStats stats;
      archive.GetFileStats(i, stats);
      if (stats.Header.SourceName.endsWith(QStringLiteral("HYONTEISET1.vrb"))) {
        member = stats.Header.SourceName;
        at = info.Files1Start + stats.Header.DataStart + stats.Header.CompressedSize / 2;
      }
    }
  }
  ASSERT_FALSE(member.isEmpty());
  {
    QByteArray bytes = ReadAll(exe_);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    QFile out(exe_);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
  }

  StartSetup();
  ASSERT_FALSE(PagesUpToTheFolder().isEmpty()) << "the pages did not show in order";
  const QString bad = Advance(kFolder, u'(' + kBadEnd + u'|' + kGoodEnd + u')', kCopyMs);
  ASSERT_FALSE(bad.isEmpty()) << "no end";
  ASSERT_FALSE(desk_.Window(kBadEnd).isEmpty()) << "not the bad end";
  desk_.KeepShot(QStringLiteral("setup-damaged-member-end"));
  Advance(kBadEnd, {});
  const QString box = desk_.WaitForWindow(kBox);
  ASSERT_FALSE(box.isEmpty()) << "no box";
  // The box's text beside its icon: the long message in several full rows,
  // not a word or two.
  QImage shot;
  QList<qxtest::TInkRow> rows;
  const bool told = WaitUntil([&] {
    shot = desk_.Shot(box);
    rows = qxtest::InkRows(shot, QRect(56, 12, shot.width() - 68, shot.height() - 12 - 12 - 26 - 12));
    return rows.size() >= 3;
  });
  desk_.KeepShot(QStringLiteral("setup-damaged-member-box"));
  ASSERT_TRUE(told) << rows.size() << " rows of text";
  int widest = 0;
  for (const qxtest::TInkRow& row : rows) {
    EXPECT_GE(row.height, 6);
    EXPECT_LE(row.height, 20);
    widest = std::max(widest, row.width);
  }
  EXPECT_GE(widest, 300) << "the rows are not filled";
  desk_.Keys(box, {"Return"});
  EXPECT_EQ(SetupExit(), 1);
  const QString said = SetupErrors();
  const QString expected = Format(QString::fromUtf8(kFinnishDamaged), {exe_, member});
  EXPECT_TRUE(said.contains(QStringLiteral("velmio: ") + expected))
      << "expected " << expected.toStdString() << "\nsaid " << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("data error"))) << said.toStdString();
  EXPECT_TRUE(ExtractedSetups().isEmpty()) << "the unpacked setup is left";
  EXPECT_EQ(InstallRecords(), 0);
}

// A target too small for the product: the run says where and how much room
// is missing before it copies anything, exits with 1 and leaves nothing;
// with the room freed, the same setup installs the whole product. On a real
// small file system (which needs the right to mount one) and through the
// setup's free-space hook (which runs everywhere).
class SetupFullDisk : public TSetupRoad {
 protected:
  // What the product takes: the sum of the archive's members.
  std::int64_t ProductBytes() {
    TOndxCompress archive(nullptr);
    archive.SetCompressedFile(exe_);
    archive.SetOffset(ReadSelfExtractInfo(exe_).Files1Start);
    TlzhFileStats stats;
    archive.GetFileStats(0, stats);
    return stats.TotalSize;
  }
  // The run on a target that lacks room, then (after free) the run that installs.
  void SaysWhereAndHowMuchThenInstalls(const std::function<void()>& free) {
    StartSetup();
    ASSERT_FALSE(PagesUpToTheFolder().isEmpty()) << "the pages did not show in order";
    ASSERT_FALSE(Advance(kFolder, u'(' + kBadEnd + u'|' + kGoodEnd + u')', kCopyMs).isEmpty()) << "no end";
    ASSERT_FALSE(desk_.Window(kBadEnd).isEmpty()) << "not the bad end";
    desk_.KeepShot(QStringLiteral("setup-disk-full-end"));
    Advance(kBadEnd, {});
    const QString box = desk_.WaitForWindow(kBox);
    ASSERT_FALSE(box.isEmpty()) << "no box";
    EXPECT_TRUE(WaitUntil([&] { return InkOf(desk_.Shot(box)).width > 150; })) << "the box shows no message";
    desk_.KeepShot(QStringLiteral("setup-disk-full"));
    desk_.Keys(box, {"Return"});
    EXPECT_EQ(SetupExit(), 1);
    const QString said = SetupErrors();
    // In the setup's language, with what to do.
    EXPECT_TRUE(said.contains(QString::fromUtf8("Levy on täynnä: ") + QFileInfo(product_).absolutePath()) &&
                said.contains(QString::fromUtf8(" tavua vapaata tilaa. Vapauta sen verran tilaa ja suorita asennus "
                                                "uudelleen.")))
        << said.toStdString();
    EXPECT_TRUE(FilesBelow(product_).isEmpty());
    EXPECT_TRUE(ExtractedSetups().isEmpty());
    EXPECT_EQ(InstallRecords(), 0);
    EXPECT_TRUE(LoggedFiles().isEmpty());

    free();
    InstallToTheGoodEnd();
    EXPECT_EQ(FilesBelow(product_).size(), 49);
    EXPECT_EQ(LoggedFiles().removeDuplicates(), 0) << "a log entry is written twice";
  }
};

TEST_F(SetupFullDisk, OnASmallFileSystem) {
  const std::int64_t product = ProductBytes();
  ASSERT_GT(product, 1 << 20);
  qxtest::TSmallDisk disk(product + (16 << 20), qEnvironmentVariable("QX_PROGRAM_FILES_DIR"));
  if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason().toStdString();
  disk.FillLeaving(product / 2);
  SaysWhereAndHowMuchThenInstalls([&] { disk.Unfill(); });
}

TEST_F(SetupFullDisk, ThroughTheFreeSpaceHook) {
  const std::int64_t product = ProductBytes();
  ASSERT_GT(product, 1 << 20);
  desk_.Environment().insert(QStringLiteral("QX_TEST_DISK_FREE"),
                             qEnvironmentVariable("QX_PROGRAM_FILES_DIR") + u'=' + QString::number(product / 2));
  SaysWhereAndHowMuchThenInstalls([&] { desk_.Environment().remove(QStringLiteral("QX_TEST_DISK_FREE")); });
}

}  // namespace
