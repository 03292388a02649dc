// Numbers mode at every font the font dialog offers: each code is drawn
// whole inside its 20-pixel cell, so no two codes run into each other.
#include "game/numero.h"
#include "game/tests/GameWindowSupport.h"
#include "platform/controls/FontDialog.h"

#include <QFontDatabase>
#include <QImage>

#include <algorithm>

namespace {

class NumberCodes : public GameWindowTest {
 protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    Start();
  }
};

// Ink (not the cell's white) in pixel column x of the cell's rectangle.
bool InkInColumn(const QImage& image, const TRect& cell, int x) {
  for (int y = cell.Top; y < cell.Bottom; ++y)
    if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
  return false;
}

TEST_F(NumberCodes, EveryCodeStaysInsideItsCellAtEveryOfferedFont) {
  OpenThroughDialog(PuzzlePath("kuvaDALMATIALAISET"));
  ASSERT_TRUE(boxes.isEmpty()) << boxes.join(" ").toStdString();
  TStringAlignGrid* grid = Form1->stringgrid1;
  const QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  ASSERT_EQ(Form1->FontDialog1->MaxFontSize(), 14);
  for (const QString& family : families) {
    for (const TFontStyles style : {TFontStyles{fsBold}, TFontStyles{fsBold, fsItalic}}) {
      SCOPED_TRACE(family.toStdString() + (style.Contains(fsItalic) ? " bold italic" : " bold"));
      // The largest size the dialog offers.
      grid->Font()->SetName(family);
      grid->Font()->SetSize(Form1->FontDialog1->MaxFontSize());
      grid->Font()->SetStyle(style);
      Form1->Ruudukonsanatmuutetaannumeroiksi1Click(nullptr);
      ASSERT_TRUE(Form1->State().NumbersMode);
      const QImage image = grid->PaintToImage();
      // Codes side by side keep blank columns between them, and none is
      // cut at its cell's edge.
      int drawn = 0;
      int narrowest = 100;
      for (int row = 0; row < grid->RowCount(); ++row) {
        int previousLast = -1;
        for (int col = 0; col < grid->ColCount(); ++col) {
          const TRect cell = grid->CellRect(col, row);
          int first = -1;
          int last = -1;
          for (int x = cell.Left; x < cell.Right; ++x)
            if (InkInColumn(image, cell, x)) {
              if (first < 0) first = x;
              last = x;
            }
          if (first >= 0) {
            ++drawn;
            EXPECT_TRUE(first > cell.Left && last < cell.Right - 1)
                << "code " << grid->Cells(col, row).toStdString() << " at " << col << "," << row << " is cut";
            if (previousLast >= 0) narrowest = std::min(narrowest, first - previousLast - 1);
          }
          previousLast = last;
        }
      }
      EXPECT_GT(drawn, 100) << "the codes are not drawn";
      EXPECT_GE(narrowest, 3) << "codes side by side run into each other";
      if (HasFailure()) return;
      Form1->Ruudukonsanatmuutetaannumeroiksi1Click(nullptr);
      EXPECT_EQ(grid->GetCellFont(3, 3)->Size(), grid->Font()->Size()) << "the letters keep the grid font";
    }
  }
}

}  // namespace
