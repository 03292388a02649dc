// The setup program's language tables: complete translations of the
// English one, each in its code page, and the texts the setup speaks in
// its language.

#include "VelmioFormTestSupport.h"
#include "installer/engine/tests/InstallHostTestSupport.h"
#include "installer/engine/InstallPrompts.h"
#include "installer/engine/InstallUndo.h"

#include "installer/engine/cmp_TInstall.h"
#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"
#include "installer/engine/cmp_TInstallContainer_InstallFileTexts.h"
#include "installer/engine/cmp_TInstallContainer_UninstallEXE.h"
#include "installer/engine/cmp_TInstallRegistry.h"
#include "installer/engine/cmp_TInstallShellLink.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/cmp_TPathSpecifier.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/wizard/cmp_Backdrop.h"
#include "installer/wizard/label/cmp_Rotate3DLabel.h"
#include "installer/wizard/cmp_TBaseInstallDlg.h"
#include "installer/wizard/cmp_TTranslator.h"
#include "installer/wizard/dlgcmp_EndPages.h"
#include "installer/wizard/dlgcmp_Readme.h"
#include "installer/wizard/ordlg_EndPages.h"
#include "installer/wizard/ordlg_Page.h"
#include "platform/controls/Application.h"
#include "platform/rtl/Format.h"
#include "platform/system/ProductLock.h"
#include "setup/velmioform.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <map>
#include <memory>
#include <ostream>

namespace {

using velmioformtest::VelmioForm;

// The %d and %s of a text, in order.
QStringList Placeholders(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("%[ds]"));
  QStringList out;
  for (auto it = pattern.globalMatch(text); it.hasNext();) out << it.next().captured();
  return out;
}

TEST_F(VelmioForm, TheLanguageTablesAreCompleteTranslationsOfTheEnglishOne) {
  TTranslator* translator = form_->MainTranslator;
  ASSERT_NE(translator, nullptr);
  EXPECT_EQ(GlobalTranslator(), translator);
  EXPECT_EQ(translator->TranslateIntoLanguage(), olSpanish);
  EXPECT_EQ(translator->lgHebrew()->Strings()->Count(), 0);

  std::map<int, QString> english;
  for (const TLanguageString& s : translator->lgEnglish()->Table().strings) english.emplace(s.id, s.text);
  ASSERT_FALSE(english.empty());
  EXPECT_TRUE(translator->lgEnglish()->Table().memos.empty());
  const std::map<int, const char*> englishTexts = {
      {4, "< Previous"}, {5, "Next >"}, {6, "Cancel"}, {9, "Welcome"},
      {27, "Select components to install"}, {37, "Setup complete"}, {75, "Reading file information..."}};
  for (const auto& [id, want] : englishTexts) EXPECT_EQ(english[id], QString::fromUtf8(want)) << id;

  int tables = 0;
  for (const auto& language : translator->Languages()) {
    if (language->LanguageIdent() == olHebrew) continue;
    ++tables;
    SCOPED_TRACE(language->DisplayName().toStdString());
    EXPECT_NO_THROW(language->Parse());
    EXPECT_EQ(language->Font()->Name(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(language->Font()->Size(), 8);
    EXPECT_FALSE(language->FontOverride());
    EXPECT_TRUE(language->Table().memos.empty());
    std::map<int, QString> texts;
    for (const TLanguageString& s : language->Table().strings)
      EXPECT_TRUE(texts.emplace(s.id, s.text).second) << "id " << s.id << " twice";
    QList<int> missing, extra;
    for (const auto& [id, text] : english)
      if (!texts.count(id)) missing << id;
    for (const auto& [id, text] : texts)
      if (!english.count(id)) extra << id;
    EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
        << "missing " << missing.size() << ", extra " << extra.size();
    // One thousand as the language writes it: the sizes' grouping.
    EXPECT_TRUE(texts[103].contains(QRegularExpression(QStringLiteral("^1\\D?000$")))) << texts[92].toStdString();
    int differing = 0;
    for (const auto& [id, text] : texts) {
      if (!english.count(id)) continue;
      if (text != english[id]) ++differing;
      EXPECT_EQ(Placeholders(text), Placeholders(english[id])) << "id " << id;
    }
    if (language->LanguageIdent() != olEnglish) {
      EXPECT_GE(differing * 100, 60 * static_cast<int>(english.size())) << differing << " differ";
    }
  }
  EXPECT_EQ(tables, 15);

  const std::map<int, const char*> finnish = {
      {4, "< Edellinen"}, {5, "Seuraava >"}, {6, "Peruuta"}, {9, "Tervetuloa"},
      {27, "Valitse asennettavat ohjelman osat"}, {37, "Asennus on suoritettu"}};
  for (const auto& [id, want] : finnish) {
    const TLanguageString* s = translator->lgSpanish()->FindString(id);
    ASSERT_NE(s, nullptr) << id;
    EXPECT_EQ(s->text, QString::fromUtf8(want)) << id;
  }
  EXPECT_EQ(TranslateText(QStringLiteral("Welcome")), QStringLiteral("Tervetuloa"));

  // Sizes are grouped as the Finnish table writes numbers, whatever the
  // process's locale (LANG=C.UTF-8 groups by commas).
  QLocale::setDefault(QLocale::c());
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
  const QString space(QChar(0x00a0));
  EXPECT_EQ(BytesText(6496632), QStringLiteral("6") + space + "496" + space + "632 tavua");
}

// What the pages say is what happens here: files in use are put in place
// at the next login, nothing restarts the computer. The restart page's
// caption and choices are translated by their English wording, so its own
// English is the table's; the Finnish page speaks of logging in again.
TEST_F(VelmioForm, ThePagesSpeakOfLoggingInAgainNotOfRestartingTheComputer) {
  TTranslator* translator = form_->MainTranslator;
  ASSERT_NE(translator, nullptr);
  static const QRegularExpression restart(
      QStringLiteral("reboot|restart (the|your) computer|Windows|tietokone\\w* (on )?(k.ynnistett.v. )?uudelleen|"
                     "uudelleenk.ynnist|k.ynnist.. tietokone"),
      QRegularExpression::CaseInsensitiveOption);
  for (TLanguage* language : {translator->lgEnglish(), translator->lgSpanish()}) {
    for (const TLanguageString& s : language->Table().strings)
      EXPECT_FALSE(s.text.contains(restart)) << language->DisplayName().toStdString() << " " << s.id << ": "
                                             << s.text.toStdString();
  }
  // Every table: the welcome page asks to close the other programs, and the
  // restart page's caption, text and choices speak of logging in again in
  // the table's own words, never of Windows or of restarting the computer.
  const struct {
    TOndxLanguage language;
    const char* restart;
    const char* login;
  } tables[] = {
      {olChineseSimplified, "重新启动|重启|计算机", "登录"},
      {olCzech, "restart|počítač", "přihl"},
      {olDanish, "genstart|computer", "log(ger)? (af og )?på"},
      {olEnglish, "reboot|restart|computer", "log in"},
      {olFrench, "redémarr|ordinateur", "connex|connect"},
      {olGerman, "neu start|neustart|computer", "meld"},
      {olGreek, "επανεκκίνηση|υπολογιστ", "συνδε"},
      {olItalian, "riavvi|computer", "acced|access"},
      {olJapanese, "再起動|コンピューター", "ログイン"},
      {olKorean, "다시 시작|컴퓨터", "로그인"},
      {olPolish, "ponownie uruchomi|uruchomić ponownie|komputer", "zalog|logowan"},
      {olPortugese, "reinici|computador", "sessão"},
      {olRussian, "перезагру|компьютер", "вход|войт|войд"},
      {olSpanish, "tietokone|uudelleenk.ynnist", "kirjaud"},
      {olVietnamese, "khởi động lại|máy tính", "đăng nhập"},
  };
  for (const auto& table : tables) {
    TLanguage* language = translator->FindLanguage(table.language);
    ASSERT_NE(language, nullptr);
    SCOPED_TRACE(language->DisplayName().toStdString());
    const QRegularExpression restartWords(QStringLiteral("Windows|") + QString::fromUtf8(table.restart),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression loginWords(QString::fromUtf8(table.login), QRegularExpression::CaseInsensitiveOption);
    for (const int id : {11, 51, 52, 53, 54}) {
      const TLanguageString* s = language->FindString(id);
      ASSERT_NE(s, nullptr) << id;
      EXPECT_FALSE(s->text.contains(restartWords)) << id << ": " << s->text.toStdString();
      if (id != 11) {
        EXPECT_TRUE(s->text.contains(loginWords)) << id << ": " << s->text.toStdString();
      }
    }
  }

  auto* reboot = dynamic_cast<TRebootDlg*>(form_->FindComponent(QStringLiteral("RebootDlg2")));
  ASSERT_NE(reboot, nullptr);
  std::unique_ptr<TForm> page(reboot->FormClass()(nullptr));
  auto* rebootPage = dynamic_cast<TRebootForm*>(page.get());
  ASSERT_NE(rebootPage, nullptr);
  const auto english = [&](int id) { return translator->lgEnglish()->FindString(id)->text; };
  EXPECT_EQ(rebootPage->Caption(), english(51));
  EXPECT_EQ(rebootPage->TopLabel->Caption(), english(52));
  EXPECT_EQ(rebootPage->RG->Items()->Strings(0), english(53));
  EXPECT_EQ(rebootPage->RG->Items()->Strings(1), english(54));
  TranslateForm(olEnglish, rebootPage);
  EXPECT_EQ(rebootPage->Caption(), QStringLiteral("Kirjaudu uudelleen sisään"));
  EXPECT_TRUE(rebootPage->TopLabel->Caption().contains(QStringLiteral("kirjaudut ulos ja uudelleen sisään")));
  EXPECT_EQ(rebootPage->RG->Items()->Strings(0), QStringLiteral("Kyllä, kirjaudun ulos ja uudelleen sisään nyt"));
  EXPECT_EQ(rebootPage->RG->Items()->Strings(1), QStringLiteral("Ei, kirjaudun uudelleen sisään myöhemmin"));
}

// Whether text can be written in a code page (iconv's name for it).
bool FitsCodePage(const QString& text, const char* codePage) {
  const iconv_t cd = ::iconv_open(codePage, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  QByteArray in = text.toUtf8();
  QByteArray out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = static_cast<size_t>(in.size());
  size_t outLeft = static_cast<size_t>(out.size());
  const size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  return done != static_cast<size_t>(-1) && inLeft == 0;
}

// The code page each table is written in.
const char* CodePageOf(TOndxLanguage language) {
  switch (language) {
    case olChineseSimplified: return "GBK";
    case olCzech:
    case olPolish: return "CP1250";
    case olRussian: return "CP1251";
    case olGreek: return "CP1253";
    case olJapanese: return "CP932";
    case olKorean: return "CP949";
    case olVietnamese: return "CP1258";
    default: return "CP1252";
  }
}

// What the user is told when a file cannot be unpacked, and what the bad
// end took back, has its texts in every table, each in its table's code
// page; the engine's and the page's English are the table's keys, so the
// Finnish setup says them in Finnish.
TEST_F(VelmioForm, UnpackErrorsAndTheBadEndsReportSpeakEveryTablesLanguage) {
  TTranslator* translator = form_->MainTranslator;
  ASSERT_NE(translator, nullptr);
  const auto text = [&](TLanguage* language, int id) {
    const TLanguageString* s = language->FindString(id);
    return s != nullptr ? s->text : QStringLiteral("<no %1>").arg(id);
  };
  for (const auto& language : translator->Languages()) {
    if (language->LanguageIdent() == olHebrew) continue;
    SCOPED_TRACE(language->DisplayName().toStdString());
    for (const TLanguageString& s : language->Table().strings)
      EXPECT_TRUE(FitsCodePage(s.text, CodePageOf(language->LanguageIdent()))) << s.id << ": " << s.text.toStdString();
    for (int id = 92; id <= 101; ++id) EXPECT_NE(language->FindString(id), nullptr) << id;
  }
  TLanguage* english = translator->lgEnglish();
  const std::pair<int, const char*> engine[] = {{92, kIfArchiveDamaged}, {93, kIfNotInArchive},
                                                {94, kIfCannotOpenArchive}, {95, kIfWrongDisk},
                                                {96, kIfCannotWrite}, {97, kIfCannotUnpack}};
  for (const auto& [id, english_text] : engine) EXPECT_EQ(text(english, id), QString::fromLatin1(english_text)) << id;

  // The Finnish setup: the error in Finnish.
  TLanguage* finnish = translator->lgSpanish();
  EXPECT_EQ(IECustomInstallFile(QString::fromLatin1(kIfArchiveDamaged), {QStringLiteral("/a/setup.exe"),
                                                                          QStringLiteral("trovaly")})
                .Message(),
            Format(text(finnish, 92), {QStringLiteral("/a/setup.exe"), QStringLiteral("trovaly")}));
  EXPECT_TRUE(text(finnish, 92).startsWith(QStringLiteral("Asennustiedosto %s on vioittunut")));

  // The bad-end page: its English is the table's, its Finnish the table's.
  TBadInstallForm page(nullptr);
  EXPECT_EQ(page.PutBackLabel->Caption(), text(english, 98));
  EXPECT_EQ(page.FailedLabel->Caption(), text(english, 101));
  TUndoReport report;
  report.files = 2;
  report.folders = 1;
  report.registryValues = 5;
  page.ShowUndoReport(report);
  TranslateForm(olEnglish, &page);
  EXPECT_EQ(page.PutBackLabel->Caption(), text(finnish, 98));
  EXPECT_EQ(page.UndoneLabel->Caption(), Format(text(finnish, 99), {2, 1, 5}));
  report.earlierRun = true;
  report.failed << QStringLiteral("/x: Permission denied");
  page.ShowUndoReport(report);
  EXPECT_EQ(page.UndoneLabel->Caption(), Format(text(finnish, 100), {2, 1, 5}));
  EXPECT_EQ(page.FailedLabel->Caption(), text(finnish, 101));
}

// The setup's own words outside its pages are the tables' too: the room
// check (of the install and of the registry), the floppy refusal and the
// loader's texts are the English table's keys, so the Finnish setup says
// them in Finnish (the loader through the texts the build writes after it).
TEST_F(VelmioForm, TheRoomCheckTheFloppyRefusalAndTheLoaderSpeakTheSetupsLanguage) {
  TTranslator* translator = form_->MainTranslator;
  ASSERT_NE(translator, nullptr);
  const auto text = [&](TLanguage* language, int id) {
    const TLanguageString* s = language->FindString(id);
    return s != nullptr ? s->text : QStringLiteral("<no %1>").arg(id);
  };
  TLanguage* english = translator->lgEnglish();
  TLanguage* finnish = translator->lgSpanish();
  EXPECT_EQ(text(english, 111), QString::fromLatin1(kTextNoRoom));
  EXPECT_EQ(TranslateExceptionText(QString::fromLatin1(kTextNoRoom)), text(finnish, 111));
  EXPECT_TRUE(text(finnish, 111).startsWith(QString::fromUtf8("Levy on täynnä: %s tarvitsee")));
  EXPECT_EQ(TranslateExceptionText(text(english, 110)), text(finnish, 110));
  EXPECT_FALSE(text(english, 110).contains(QStringLiteral("A drive")));
  // The loader's texts, in their order, and the ids that hold them.
  const int ids[] = {92, 96, 95, 112, 113, 114, 115};
  static_assert(std::size(ids) == static_cast<std::size_t>(selfextract::TLoaderText::Count));
  for (std::size_t i = 0; i < std::size(ids); ++i) {
    EXPECT_EQ(text(english, ids[i]), QString::fromLatin1(selfextract::kLoaderTexts[i])) << ids[i];
    EXPECT_EQ(TranslateExceptionText(QString::fromLatin1(selfextract::kLoaderTexts[i])), text(finnish, ids[i]))
        << ids[i];
  }
  // The floppy transfer's own words.
  EXPECT_EQ(TranslateExceptionText(QStringLiteral("Please insert disk %d")), QStringLiteral("Aseta levy %d"));
  EXPECT_EQ(TranslateExceptionText(QStringLiteral("Transferring this installation to floppies. Please wait...")),
            text(finnish, 117));
  EXPECT_FALSE(text(finnish, 118).contains(u'A'));
  for (const auto& language : translator->Languages()) {
    if (language->LanguageIdent() == olHebrew) continue;
    for (int id = 110; id <= 122; ++id) EXPECT_NE(language->FindString(id), nullptr) << id;
  }
}

// Another process holds the product (a setup of it runs): the Finnish
// setup says so in Finnish, from its table (as every table can), and the
// run ends with status 1 before it changes anything.
TEST_F(VelmioForm, ASetupOfTheProductAlreadyRunningIsToldInTheSetupsLanguage) {
  TTranslator* translator = form_->MainTranslator;
  ASSERT_NE(translator, nullptr);
  for (const auto& language : translator->Languages()) {
    if (language->LanguageIdent() == olHebrew) continue;
    EXPECT_NE(language->FindString(104), nullptr) << language->DisplayName().toStdString();
  }
  const TLanguageString* english = translator->lgEnglish()->FindString(104);
  const TLanguageString* finnish = translator->lgSpanish()->FindString(104);
  ASSERT_TRUE(english != nullptr && finnish != nullptr);
  EXPECT_EQ(english->text, QStringLiteral("A setup of %s is already running. Nothing was changed. Start this "
                                          "setup again when the other one has ended."));

  TCustomInstall* install = CurrentInstall();
  ASSERT_NE(install, nullptr);
  const QString product = install->Information()->ProductName();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  QDir().mkpath(ProductLockFolder());
  const QByteArray lockFile = QFile::encodeName(ProductLockPath(product));
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  const auto stop = qScopeGuard([&] {
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
  });
  ::close(ready[1]);
  char ok = 'n';
  const ssize_t got = ::read(ready[0], &ok, 1);
  ::close(ready[0]);
  ASSERT_EQ(got, 1);
  ASSERT_EQ(ok, 'y');

  struct TRecorder : TInstallPrompter {
    std::vector<TPromptRequest> asked;
    TPromptAnswer Ask(const TPromptRequest& request) override {
      asked.push_back(request);
      return {TPromptButton::Ok, request.path};
    }
  };
  auto recorder = std::make_unique<TRecorder>();
  TRecorder* asked = recorder.get();
  std::unique_ptr<TInstallPrompter> before = SetInstallPrompter(std::move(recorder));
  install->Run();
  const std::unique_ptr<TInstallPrompter> used = SetInstallPrompter(std::move(before));
  ASSERT_EQ(asked->asked.size(), 1u);
  EXPECT_EQ(asked->asked[0].id, TPromptId::SetupRunning);
  EXPECT_EQ(asked->asked[0].text, Format(finnish->text, {product}));
  EXPECT_TRUE(asked->asked[0].text.startsWith(QStringLiteral("Tuotteen ")));
  EXPECT_EQ(static_cast<qxtest::TTestHost*>(CurrentInstallHost())->exitCode, 1);
  EXPECT_FALSE(install->Running());
  EXPECT_FALSE(QFileInfo::exists(InstallUndoFolder()));
}

}  // namespace
