// The user's message language as gettext picks it, Qt's Finnish texts in
// the dialogs, labels whose & marks a key, and message boxes wide enough
// for their titles.
#include "platform/controls/tests/ControlsTestSupport.h"

#include "platform/controls/FileDialogs.h"
#include "platform/controls/FontDialog.h"
#include "platform/controls/QtLanguage.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTranslator>
#include <QTreeView>

namespace {

// Each row pairs an environment with the language expected. The lambda serves the row's map in
// place of the process environment.
TEST(QtLanguage, TheMessageLanguageFollowsGettextsOrder) {
  const struct {
    QMap<QString, QString> env;
    const char* language;
  } rows[] = {
      {{{"LANG", "fi_FI.UTF-8"}}, "fi"},
      {{{"LANG", "fi"}}, "fi"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fi_FI.UTF-8"}}, "fi"},
      {{{"LC_ALL", "sv_FI.UTF-8@euro"}, {"LC_MESSAGES", "fi_FI.UTF-8"}}, "sv"},
      {{{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "fi:en"}}, "fi"},
      {{{"LANG", "fi_FI.UTF-8"}, {"LANGUAGE", ":sv_SE:fi"}}, "sv"},
      // gettext ignores LANGUAGE under the C locale.
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fi"}}, ""},
      {{{"LC_ALL", "POSIX"}, {"LANG", "fi_FI.UTF-8"}}, ""},
      {{}, ""},
  };
  // LC_ALL wins over LC_MESSAGES, which wins over LANG. A LANGUAGE list wins over all of them
  // unless the locale is C or POSIX. An empty entry in the list is skipped, so ':sv_SE:fi' gives
  // 'sv'. Region, encoding and modifier are cut off, so 'sv_FI.UTF-8@euro' gives 'sv'.
  for (const auto& row : rows) {
    const QString got = UserMessageLanguage([&](const char* name) { return row.env.value(QLatin1String(name)); });
    // The failure message lists the row's variable names to tell the rows apart.
    EXPECT_EQ(got, QLatin1String(row.language)) << row.env.keys().join(u' ').toStdString();
  }
}

class QtTextsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // InstallQtTranslations returns the installed translator or null. The fixture keeps the
    // Finnish one for the whole test, and the test fails at once without it.
    finnish = InstallQtTranslations(QStringLiteral("fi"));
    ASSERT_NE(finnish, nullptr) << "Qt's Finnish catalogue (qt6-translations-l10n) is not installed";
  }
  std::unique_ptr<QTranslator> finnish;
};

TEST_F(QtTextsTest, OnlyFinnishLoadsTheCatalogueAndFreeingItRemovesIt) {
  // Swedish and an empty language load nothing. QtText falls back to its third argument when the
  // catalogue lacks the text.
  EXPECT_EQ(InstallQtTranslations(QStringLiteral("sv")), nullptr);
  EXPECT_EQ(InstallQtTranslations(QString()), nullptr);
  EXPECT_EQ(QtText("QFileDialog", "Open", QStringLiteral("Open")), "Avaa");
  EXPECT_EQ(QtText("QFileDialog", "No such text", QStringLiteral("Ours")), "Ours");
  // Once the Finnish translator is freed, even a text the catalogue knows comes back untranslated.
  finnish.reset();
  EXPECT_EQ(QtText("QFileDialog", "Open", QStringLiteral("Open")), "Open");
}

TEST_F(QtTextsTest, TheOpenDialogSpeaksFinnishAndItsColumnsFitTheirContents) {
  TOpenDialog dialog(nullptr);
  QString title;
  QList<QHeaderView::ResizeMode> modes;
  // The driver runs while Execute shows the dialog. It records the title and the resize mode of
  // every header section in the tree view, then rejects the dialog so that Execute returns.
  app->ModalDriver = [&](TObject*) {
    title = dialog.FileDialog()->windowTitle();
    const auto* view = dialog.FileDialog()->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    for (int c = 0; c < view->header()->count(); ++c) modes.append(view->header()->sectionResizeMode(c));
    dialog.ActiveDialog()->reject();
  };
  dialog.Execute();
  EXPECT_EQ(title, "Avaa");
  EXPECT_EQ(modes, (QList<QHeaderView::ResizeMode>{QHeaderView::ResizeToContents, QHeaderView::ResizeToContents,
                                                   QHeaderView::ResizeToContents,
                                                   QHeaderView::ResizeToContents}));
}

TEST_F(QtTextsTest, TheOpenDialogCallsAFolderAFolderInFinnish) {
  const QString folder = qxtest::TempPath(QStringLiteral("pelit"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sisempi")));
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(folder);
  QString type;
  app->ModalDriver = [&](TObject*) {
    const auto* view = dialog.FileDialog()->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The folder's rows come in from Qt's file gatherer.
    qxtest::WaitUntil([&] {
      // The tree view's rows arrive asynchronously, so events are processed in a loop until the
      // row named sisempi has text in its type column, column 2.
      QCoreApplication::processEvents();
      for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        const QModelIndex name = view->model()->index(row, 0, view->rootIndex());
        if (name.data().toString() == QLatin1String("sisempi"))
          type = view->model()->index(row, 2, view->rootIndex()).data().toString();
      }
      return !type.isEmpty();
    }, 10000, 10000);
    dialog.ActiveDialog()->reject();
  };
  dialog.Execute();
  EXPECT_EQ(type, "Kansio");
}

TEST_F(QtTextsTest, FontDialogLabelsMarkTheirKeyAndSpeakFinnish) {
  TFontDialog dialog(nullptr);
  QStringList labels;
  QStringList styles;
  QString maroon;
  app->ModalDriver = [&](TObject*) {
    TFontDialogForm* form = dialog.FontDialogForm();
    // The colour combo stores each colour's value as item data, so findData with clMaroon finds
    // the item holding maroon's Finnish name.
    maroon = form->colorCombo->itemText(form->colorCombo->findData(static_cast<int>(clMaroon)));
    // Every label whose text marks a key with & must have a buddy for that key to move focus to.
    for (const QLabel* label : form->findChildren<QLabel*>()) {
      if (label->text().contains(u'&')) {
        labels.append(label->text());
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
      }
    }
    for (int i = 0; i < form->styleList->count(); ++i) styles.append(form->styleList->item(i)->text());
    form->reject();
  };
  dialog.Execute();
  EXPECT_TRUE(labels.contains("&Fontti:")) << labels.join(u',').toStdString();
  EXPECT_TRUE(labels.contains("K&oko:")) << labels.join(u',').toStdString();
  EXPECT_EQ(styles, (QStringList{"Normaali", "Kursiivi", "Lihava", "Lihava Kursiivi"}));
  EXPECT_EQ(maroon, "Viininpunainen");
}

TEST_F(QtTextsTest, MessageBoxesSpeakFinnish) {
  QStringList shown;
  QString caption;
  app->ModalDriver = [&](TObject* modal) {
    auto* box = static_cast<TMessageForm*>(modal);
    caption = box->Caption();
    for (const QPushButton* b : box->Widget()->findChildren<QPushButton*>()) shown.append(b->text());
    // ClickButton(mrNo) closes each box as if No were pressed, and MessageDlg returns that result.
    box->ClickButton(mrNo);
  };
  EXPECT_EQ(MessageDlg(QStringLiteral("Korvataanko?"), mtConfirmation, {mbYes, mbNo, mbCancel}, 0), mrNo);
  EXPECT_EQ(shown, (QStringList{"&Kyllä", "&Ei", "Peru"}));
  EXPECT_EQ(caption, "Vahvista");
  MessageDlg(QStringLiteral("Kaikki?"), mtWarning, {mbAll, mbNo}, 0);
  // The second box's buttons are appended after the first three. They come with No before All, not
  // in the order they were asked for.
  EXPECT_EQ(shown.mid(3), (QStringList{"&Ei", "&Kaikki"}));
  EXPECT_EQ(caption, "Varoitus");
}

TEST_F(ControlsTest, AMessageBoxIsWideEnoughForItsTitle) {
  const QString title = QStringLiteral("Trovaly 1.0 - pitkä otsikko, jonka ikkunan kehys näyttää kokonaan");
  int width = 0;
  app->ModalDriver = [&](TObject* modal) {
    auto* box = static_cast<TMessageForm*>(modal);
    // ClientWidth is read while the box is up and must hold the title's width in the bold
    // application font plus a fixed margin.
    width = box->ClientWidth();
    box->ClickButton(mrOk);
  };
  MessageBox(QStringLiteral("OK?"), title, MB_OK);
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 4 * 32);
}

}  // namespace
