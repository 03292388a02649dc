// The setup program's script: the main window read as the program reads it
// (under a test host that never activates it, so nothing is installed). Its
// language tables: velmioform_language_test.cpp. The real program's -b
// build: SetupBuildTest.cpp.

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

// What FileGroup1 installs, in the script's order (Order 48 falling to 0).
QStringList ScriptFiles() {
  // The 22 puzzle bases in script order; each one gives a .lst and a .vrb file, and one of them
  // also gives a picture.
  const char* const puzzles[] = {
      "LINNUT1", "LINNUT2", "kuvaDALMATIALAISET", "ELAIMET1", "RUOKA1", "LUONTO1",
      "TALVI1", "KALAT1", "PUUT1", "KUKAT1", "MARJAT1", "VARIT1", "AMMATIT1",
      "KAUPUNGIT1", "URHEILU1", "SOITTIMET1", "KOULU1", "VAATTEET1", "KESA1", "SAA1",
      "LIIKENNE1", "HYONTEISET1"};
  // Three leading entries, then the puzzle files, then one trailing page: 3 + 22×2 + 1 + 1 = 49,
  // the count the test checks against FileGroup1.
  QStringList files{QStringLiteral("trovaly"), QStringLiteral("muokkain"), QStringLiteral("editori.html")};
  for (const char* p : puzzles) {
    const QString base = QString::fromLatin1(p);
    files << base + QStringLiteral(".lst") << base + QStringLiteral(".vrb");
    // Only this base has a picture, so the .bmp comes right after its .vrb and shifts the
    // numbering of every later InstallFile by one.
    if (base == QStringLiteral("kuvaDALMATIALAISET")) files << base + QStringLiteral(".bmp");
  }
  files << QStringLiteral("trovaly10.html");
  return files;
}

// Copies a non-null TStrings into a QStringList, so that a whole list can be compared in one
// EXPECT_EQ and printed whole when it differs.
QStringList Lines(const TStrings* strings) {
  QStringList out;
  for (int i = 0; i < strings->Count(); ++i) out << strings->Strings(i);
  return out;
}

// Prefixes the build-defined QX_PROGRAM_DIR, so the loop can check that each scripted file is
// present in the program's folder.
QString ProgramFile(const QString& name) {
  return QStringLiteral(QX_PROGRAM_DIR) + QLatin1Char('/') + name;
}


// Checks the form against tables: window, label, path specifiers, install container and its
// children. Each row loop continues past a component it cannot find, so a missing component only
// drops that row's checks. The ASSERTs stop the whole test where later checks use the component.
TEST_F(VelmioForm, TheMainWindowHoldsTheWholeInstallationScript) {
  ASSERT_NE(form_->Install1, nullptr);
  ASSERT_NE(form_->MainTranslator, nullptr);
  // Form1 is the global the program uses, so equality shows that the fixture's form is the one the
  // program sees.
  EXPECT_EQ(Form1, form_.get());
  EXPECT_EQ(form_->Caption(), QStringLiteral(" Trovaly 1.0 - asennus"));
  EXPECT_EQ(form_->Width(), 435);
  EXPECT_EQ(form_->Height(), 300);
  EXPECT_EQ(form_->Font()->Name(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(form_->Font()->Size(), 8);
  ASSERT_NE(form_->BackDrop1, nullptr);
  EXPECT_EQ(form_->BackDrop1->StartColor(), clBlue);
  EXPECT_EQ(form_->BackDrop1->EndColor(), clBlack);
  TRotate3DLabel* label = form_->productlabel1;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), QStringLiteral("Trovaly 1.0"));
  // The four geometry values are wrapped in arrays so they are compared in one check, and a
  // failure prints all four.
  EXPECT_EQ((std::array{label->Left(), label->Top(), label->Width(), label->Height()}),
            (std::array{10, 10, 200, 30}));
  EXPECT_EQ(label->Font()->Name(), QStringLiteral("Arial"));
  EXPECT_EQ(label->Font()->Height(), -24);
  EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
  EXPECT_EQ(label->Font()->Color(), clRed);
  EXPECT_FALSE(label->LabelStyle()->AShadeLTSet());

  // The path specifiers, each of its own class.
  const std::map<const char*, bool (*)(TComponent*)> specifiers = {
      {"psCDEDLL", [](TComponent* c) { return dynamic_cast<TpsCDEDLL*>(c) != nullptr; }},
      {"psCommonFiles", [](TComponent* c) { return dynamic_cast<TpsCommonFiles*>(c) != nullptr; }},
      {"psContainerArchiveFile", [](TComponent* c) { return dynamic_cast<TpsContainerArchiveFile*>(c) != nullptr; }},
      {"psContainerDestDir", [](TComponent* c) { return dynamic_cast<TpsContainerDestDir*>(c) != nullptr; }},
      {"psDesktopMenu", [](TComponent* c) { return dynamic_cast<TpsDesktopMenu*>(c) != nullptr; }},
      {"psInstallSource", [](TComponent* c) { return dynamic_cast<TpsInstallSource*>(c) != nullptr; }},
      {"psMainInstall", [](TComponent* c) { return dynamic_cast<TpsMainInstall*>(c) != nullptr; }},
      {"psProgramFiles", [](TComponent* c) { return dynamic_cast<TpsProgramFiles*>(c) != nullptr; }},
      {"psProgramMenu", [](TComponent* c) { return dynamic_cast<TpsProgramMenu*>(c) != nullptr; }},
      {"psStartMenu", [](TComponent* c) { return dynamic_cast<TpsStartMenu*>(c) != nullptr; }},
      {"psStartupMenu", [](TComponent* c) { return dynamic_cast<TpsStartupMenu*>(c) != nullptr; }},
      {"psSystem", [](TComponent* c) { return dynamic_cast<TpsSystem*>(c) != nullptr; }},
      {"psMainArchiveFile", [](TComponent* c) { return dynamic_cast<TpsMainArchiveFile*>(c) != nullptr; }},
      {"psWindow", [](TComponent* c) { return dynamic_cast<TpsWindow*>(c) != nullptr; }},
      {"psObjectLink", [](TComponent* c) { return dynamic_cast<TpsObjectLink*>(c) != nullptr; }},
  };
  // The keys are const char* pointers, so two identical names could share one key and silently
  // shorten the loop; the size check catches that.
  EXPECT_EQ(specifiers.size(), 15u);
  // Each name has to resolve to a component whose dynamic type is its class; the streamed name
  // labels a failing row.
  for (const auto& [name, isOfClass] : specifiers)
    EXPECT_TRUE(Named(name) != nullptr && isOfClass(Named(name))) << name;

  TCustomInstall* install = form_->Install1;
  // CurrentInstall() has to return Install1 itself, not just any install container.
  EXPECT_EQ(CurrentInstall(), install);
  EXPECT_EQ(install->Tag(), 1);
  EXPECT_EQ(Lines(install->Description()), QStringList{QStringLiteral("Poisto-ohjelma")});
  EXPECT_EQ(install->DestDir(), QStringLiteral("/Trovaly "));
  EXPECT_EQ(install->DestDirType(), Named("psProgramFiles"));
  EXPECT_EQ(install->GroupName(), QStringLiteral("Trovaly"));
  EXPECT_EQ(install->Information()->ProductName(), QStringLiteral("Trovaly 1.0"));
  EXPECT_EQ(install->Information()->Version(), QStringLiteral("1.0"));
  EXPECT_FALSE(install->Information()->CompanyName().trimmed().isEmpty());
  EXPECT_EQ(install->State(), fcsNone);
  EXPECT_TRUE(install->UseLoadingProgram());
  EXPECT_TRUE(install->RunAutomatic());
  EXPECT_EQ(install->BuildInfo()->OCXName(), QStringLiteral("MySetup"));
  EXPECT_FALSE(install->BuildInfo()->SignCode());
  EXPECT_FALSE(install->BuildInfo()->BuildDirectory().isEmpty());
  EXPECT_TRUE(install->BuildInfo()->URLPath().startsWith(QStringLiteral("https://")));
  // itAlways is the only install type in the set, so the current type checked next can only be
  // itAlways.
  EXPECT_EQ(install->InstallTypes(), TInstallTypeSet{itAlways});
  EXPECT_EQ(install->CurrentInstallType(), itAlways);

  // The uninstaller sits directly in Install1 and takes its folder and archive through the
  // container's specifiers.
  auto* uninstaller = Comp<TUninstallEXE>("UninstallEXE2");
  ASSERT_NE(uninstaller, nullptr);
  EXPECT_EQ(uninstaller->Container(), install);
  EXPECT_EQ(uninstaller->FileName(), QStringLiteral("uninstall"));
  EXPECT_EQ(uninstaller->DestName(), QStringLiteral("uninstall"));
  EXPECT_EQ(uninstaller->DestDirType(), Named("psContainerDestDir"));
  EXPECT_EQ(uninstaller->ArchiveFileType(), Named("psContainerArchiveFile"));
  EXPECT_EQ(uninstaller->Order(), 0);

  auto* group = Comp<TInstallFileGroup>("FileGroup1");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Container(), install);
  EXPECT_EQ(group->Tag(), 1);
  EXPECT_EQ(group->GroupName(), QStringLiteral("Trovaly 1.0"));
  EXPECT_EQ(Lines(group->Description()),
            (QStringList{QStringLiteral("Ohjelma- ja ohjetiedostot."), QStringLiteral("Pelejä.")}));
  EXPECT_EQ(group->DestDir(), QStringLiteral("/Trovaly 1.0"));
  EXPECT_EQ(group->DestDirType(), Named("psContainerDestDir"));
  EXPECT_EQ(group->Order(), 0);
  // The helper's own count is checked first, so an error in ScriptFiles is reported apart from the
  // group's count.
  const QStringList files = ScriptFiles();
  ASSERT_EQ(files.size(), 49);
  EXPECT_EQ(group->FileCount(), 49);
  for (int i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    // Components are numbered from 1 in list order: InstallFile1 is files[0] with Order 48, and
    // InstallFile49 is files[48] with Order 0.
    const QByteArray name = QStringLiteral("InstallFile%1").arg(i + 1).toLatin1();
    auto* file = Comp<TInstallFile>(name.constData());
    if (file == nullptr) continue;
    EXPECT_EQ(file->Container(), group);
    EXPECT_EQ(file->FileName(), files[i]);
    EXPECT_EQ(file->DestName(), file->FileName());
    EXPECT_EQ(file->Order(), 48 - i);
    EXPECT_EQ(file->DestDirType(), Named("psContainerDestDir"));
    EXPECT_EQ(file->ArchiveFileType(), Named("psContainerArchiveFile"));
    // Only the .html pages register as help: editori.html and trovaly10.html expect true, and
    // trovaly expects false.
    EXPECT_EQ(file->RegisterAsHelp(), files[i].endsWith(QStringLiteral(".html")));
    // Named from the program's folder: nothing built names the tree.
    EXPECT_TRUE(QDir::isRelativePath(file->IncludeFromDir()));
    // IncludeFromDir is resolved against the folder that holds QX_VELMIO, so every source file has
    // to exist there as well as in the program folder.
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(QStringLiteral(QX_VELMIO)).absolutePath() + QLatin1Char('/') +
                                  file->IncludeFromDir() + QLatin1Char('/') + file->FileName()));
    EXPECT_TRUE(QFileInfo::exists(ProgramFile(files[i])));
  }

  auto* folder = Comp<TMainLinkGroup>("MainFolder1");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Container(), install);
  EXPECT_EQ(folder->DestDir(), QStringLiteral("/Trovaly 1.0"));
  struct LinkRow {
    const char* name;
    const char* linkName;
    const char* target;  // nullptr: an internet shortcut
  };
  // The targets follow ScriptFiles: InstallFile49 is the last page, so any change to that list's
  // order moves these targets.
  const LinkRow links[] = {
      {"InstallMainLink1", "Poista Trovaly .LNK", "UninstallEXE2"},
      {"InstallMainLink2", "Trovaly.lnk", "InstallFile1"},
      {"InstallMainLink3", "Muokkain.lnk", "InstallFile2"},
      {"InstallMainLink4", "Muokkain ohje.LNK", "InstallFile3"},
      {"InstallMainLink5", "Trovaly ohje.LNK", "InstallFile49"},
      {"InstallMainLink6", "Word Puzzles.URL", nullptr},
  };
  for (const LinkRow& row : links) {
    SCOPED_TRACE(row.name);
    auto* link = Comp<TInstallMainLink>(row.name);
    if (link == nullptr) continue;
    EXPECT_EQ(link->Container(), folder);
    EXPECT_EQ(link->LinkName(), QString::fromLatin1(row.linkName));
    EXPECT_EQ(link->HotKey(), 0);
    // A link to a component resolves through psObjectLink, while the URL link has no object and
    // carries its address in ObjectLocation.
    if (row.target != nullptr) {
      EXPECT_EQ(link->ObjectLink(), Named(row.target));
      EXPECT_EQ(link->ObjectLocationType(), Named("psObjectLink"));
    } else {
      EXPECT_EQ(link->ObjectLink(), nullptr);
      EXPECT_TRUE(link->IsURLLink());
      EXPECT_TRUE(link->ObjectLocation().contains(QStringLiteral("word+puzzles")));
    }
  }

  struct EntryRow {
    const char* ident;
    TRegistryEntryType type;
    int integer;
    const char* text;
  };
  struct RegistryRow {
    const char* name;
    const char* key;
    std::vector<EntryRow> entries;
  };
  // "Registry" has no entries, so for that row only the key and root are checked, and its entry
  // count must be zero.
  const RegistryRow registries[] = {
      {"Registry", "\\Software\\QXTrovaly", {}},
      {"Registry1",
       "\\Software\\QXTrovaly\\Ruudukko",
       {{"fon_koko", retInteger, 11, ""},
        {"fon_nimi", retText, 0, "Times New Roman"},
        {"fon_vari", retInteger, 128, ""},
        {"loydetty_vari", retInteger, 255, ""},
        {"fon_Bold", retText, 0, "fsBold"},
        {"fon_Italic", retText, 0, "fsNorm"}}},
      {"Registry2", "\\Software\\QXTrovaly\\Animaatio", {{"hahmo", retText, 0, "j"}}},
  };
  for (const RegistryRow& row : registries) {
    SCOPED_TRACE(row.name);
    auto* registry = Comp<TInstallRegistry>(row.name);
    if (registry == nullptr) continue;
    EXPECT_EQ(registry->Container(), install);
    EXPECT_EQ(registry->Key(), QString::fromLatin1(row.key));
    EXPECT_EQ(registry->RootKey(), hkCurrentUser);
    EXPECT_EQ(registry->KeySpecifierType(), ksAbsolute);
    // A count mismatch ends the whole test here, before the loop could index past row.entries.
    ASSERT_EQ(registry->Entries()->Count(), static_cast<int>(row.entries.size()));
    for (int i = 0; i < registry->Entries()->Count(); ++i) {
      const TRegistryEntry* entry = registry->Entries()->Items(i);
      const EntryRow& want = row.entries[static_cast<std::size_t>(i)];
      SCOPED_TRACE(want.ident);
      EXPECT_EQ(entry->Ident(), QString::fromLatin1(want.ident));
      EXPECT_EQ(entry->EntryType(), want.type);
      // Only the field that matches the entry's type is compared; the other field of the row is
      // just filler.
      if (want.type == retInteger)
        EXPECT_EQ(entry->Integer(), want.integer);
      else
        EXPECT_EQ(entry->Text(), QString::fromLatin1(want.text));
    }
  }

  // DialogManagerN maps to managers[N-1]; for example, DialogManager5 must be dmChangeDisk.
  const TManagerType managers[] = {dmBeforeInstall, dmAfterGoodInstall, dmAfterBadInstall,
                                   dmDuringCopyFiles, dmChangeDisk, dmReboot};
  for (int i = 0; i < 6; ++i) {
    const QByteArray name = QStringLiteral("DialogManager%1").arg(i + 1).toLatin1();
    SCOPED_TRACE(name.constData());
    auto* manager = Comp<TDialogManager>(name.constData());
    if (manager == nullptr) continue;
    EXPECT_EQ(manager->Container(), install);
    EXPECT_EQ(manager->ManagerType(), managers[i]);
    EXPECT_EQ(manager->RelativeLeftOffset(), 0);
    EXPECT_EQ(manager->RelativeTopOffset(), 0);
  }

  struct DialogRow {
    const char* name;
    const char* container;
    const char* manager;  // nullptr: stands alone
    int order;            // -1: not given
  };
  // SelectFolderDlg2 alone lives in MainFolder1. A null manager means the dialog's manager has to
  // be null, and -1 skips the order check.
  const DialogRow dialogs[] = {
      {"WelcomeDlg2", "Install1", "DialogManager1", 10},
      {"ReadmeDlg2", "Install1", "DialogManager1", 30},
      {"InstallTypeDlg2", "Install1", "DialogManager1", 40},
      {"InstallFileGroupsDlg2", "Install1", "DialogManager1", 50},
      {"SelectFolderDlg2", "MainFolder1", "DialogManager1", 60},
      {"GoodInstallationDlg2", "Install1", "DialogManager2", 10},
      {"BadInstallationDlg2", "Install1", "DialogManager3", 10},
      {"ChangeDiskDlg2", "Install1", "DialogManager5", -1},
      {"RebootDlg2", "Install1", "DialogManager6", 10},
      {"CopyFileDlg2", "Install1", nullptr, -1},
      {"InstallStatusDlg2", "Install1", nullptr, -1},
  };
  for (const DialogRow& row : dialogs) {
    SCOPED_TRACE(row.name);
    auto* dialog = Comp<TCustomBaseInstallDlg>(row.name);
    if (dialog == nullptr) continue;
    EXPECT_EQ(dialog->Container(), Named(row.container));
    // For the rows without a manager, the check still requires the dialog's manager to be null,
    // rather than leaving it unchecked.
    EXPECT_EQ(dialog->DialogManager(), row.manager != nullptr ? Named(row.manager) : nullptr);
    if (row.order >= 0) {
      EXPECT_EQ(dialog->Order(), row.order);
    }
    EXPECT_FALSE(dialog->OverrideMainTranslator());
    // Each listed dialog keeps the main translator, and each one has olSpanish as its
    // TranslateIntoLanguage.
    EXPECT_EQ(dialog->TranslateIntoLanguage(), olSpanish);
  }

  auto* readme = Comp<TReadmeDlg>("ReadmeDlg2");
  ASSERT_NE(readme, nullptr);
  const QStringList text = Lines(readme->ReadmeText());
  // Seven lines: a title, a line built from the company name, a blank line, three text lines and a
  // closing blank line.
  ASSERT_EQ(text.size(), 7);
  EXPECT_EQ(text[0], QStringLiteral("TROVALY 1.0"));
  EXPECT_TRUE(text[1].startsWith(install->Information()->CompanyName())) << text[1].toStdString();
  // A whole-word number from 2000 to 2099 is matched by pattern, so that no single year is fixed
  // in the test.
  EXPECT_TRUE(text[1].contains(QRegularExpression(QStringLiteral("\\b20\\d\\d\\b"))));
  EXPECT_TRUE(text[1].endsWith(QStringLiteral("Ilmaisohjelma")));
  // mid(2) takes everything from the third line on, including both blank lines.
  EXPECT_EQ(text.mid(2), (QStringList{QString(), QStringLiteral("Tämä  asennusohjelma lisää rekisteriin avaimen"),
                                      QStringLiteral("HKEY_CURRENT_USER-Software-QXTrovaly."),
                                      QStringLiteral("Poisto-ohjelma poistaa sen."), QString()}));

  // Nothing ran: the activation was taken over but never delivered.
  EXPECT_FALSE(install->Running());
}

}  // namespace
