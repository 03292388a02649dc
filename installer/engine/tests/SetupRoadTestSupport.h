// The fixture of the built setup's roads: a script form of the test's
// files, setups placed in folders of awkward names, and the install records.

#pragma once

#include "BuiltSetupTestSupport.h"
#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/loader/LoaderFolder.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace qxtest {

class SetupRoadTest : public qxtest::TBuiltSetup {
 protected:
  void SetUp() override {
    TBuiltSetup::SetUp();
    if (HasFatalFailure()) return;
    // The group's archive is psMainArchiveFile: the build adds it to files.1.
    QString form = qxtest::ScriptFormHead(QStringLiteral("    RunAutomatic = False\n"));
    for (int i = 0; i < names_.size(); ++i)
      form += qxtest::ScriptFormFile(QStringLiteral("File%1").arg(i), QStringLiteral("Game"), src_, names_[i]);
    form += QStringLiteral("end\n");
    qxtest::WriteBytes(form_, form.toUtf8());
  }

  // A name that is not UTF-8 reads back as another: the test's tree goes
  // only once such folders are gone.
  void TearDown() override {
    for (const std::string& folder : placedFolders_) loader::RemoveTree(folder);
  }

  // cache: the $XDG_CACHE_HOME the run gets instead of the test's.
  TSetupRun RunSetup(const QString& exe, const QStringList& arguments = {}, const QString& cache = {}) {
    if (cache.isEmpty()) return RunProgram(exe, arguments);
    return RunProgram(exe, arguments, {{"XDG_CACHE_HOME", cache}});
  }

  QStringList LoaderFolders(const QString& cache = qxtest::TempPath(QStringLiteral("cache"))) const {
    return QDir(cache + QStringLiteral("/qx")).entryList({QStringLiteral("setup-*")}, QDir::Dirs | QDir::Hidden);
  }
  // The built setup as a person has it in a folder of the home named by
  // the bytes name: the self-extracting setup.exe or (disk) the first disk
  // of a set, the loader alone with setup.1 and files.1 beside it. The
  // result reaches setup.exe through a link of a readable name (the loader
  // sees the folder's own name).
  QString PlaceSetup(const QByteArray& name, bool disk) {
    const QByteArray folder = QFile::encodeName(qxtest::TempPath(QStringLiteral("home"))) + '/' + name;
    const QString link = qxtest::TempPath(QStringLiteral("via%1").arg(++placed_));
    if (::mkdir(folder.constData(), 0700) != 0 || ::symlink(folder.constData(), QFile::encodeName(link).constData()) != 0)
      return {};
    placedFolders_.push_back(folder.toStdString());
    const QString exe = link + QStringLiteral("/setup.exe");
    const QString built = build_ + QStringLiteral("/setup.exe");
    const QByteArray program = ReadBytes(built);
    qxtest::WriteBytes(exe, disk ? program.left(ReadSelfExtractInfo(built).Setup1Start) : program);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* part : {"setup.1", "files.1"})
      if (disk) qxtest::WriteBytes(link + u'/' + QLatin1String(part), ReadBytes(build_ + u'/' + QLatin1String(part)));
    return exe;
  }

  // The folders a restart end left for the next login.
  QStringList ResumeFolders() const {
    return QDir(ResumeRoot()).entryList({QStringLiteral("setup-*")}, QDir::Dirs | QDir::Hidden);
  }

  int placed_ = 0;
  std::vector<std::string> placedFolders_;
};

inline QStringList InstallRecords() {
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  TStringList names;
  if (registry.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Ondrix\\Install")))
    registry.GetKeyNames(&names);
  QStringList out;
  for (int i = 0; i < names.Count(); ++i)
    out << names[i];
  return out;
}

}  // namespace qxtest
