#pragma once
// The distribution the setup benchmarks install: setup.exe as "-b" writes
// it (the loader, setup.1 with the installation program and its script,
// files.1 with the payload) and, for the peer, a makeself archive of the
// same files. The installation program is the stripped one the build makes
// (as shipped); $QX_BENCH_SETUP_PROGRAM and $QX_BENCH_LOADER name others
// (an earlier build's, to compare).
#include "bench/setup/TimedRun.h"
#include "installer/engine/cmp_TInstallContainer_InstallFile.h"
#include "installer/engine/cmp_TInstall_SelfExtract.h"
#include "installer/engine/cmp_TOndxCompress.h"
#include "installer/engine/tests/install/ScriptForm.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdio>

inline bool BenchWrite(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Builds build/setup.exe installing the files names of src into the group
// "Game" (see ScriptForm.h); false with a message on stderr.
inline bool BuildSetupExe(const QString& build, const QString& src, const QStringList& names) {
  QDir().mkpath(build);
  const QString program = build + QStringLiteral("/velmio");
  const QString form = build + QStringLiteral("/script.form");
  QString text = qxtest::ScriptFormHead(QStringLiteral("    RunAutomatic = False\n"));
  for (int i = 0; i < names.size(); ++i)
    text += qxtest::ScriptFormFile(QStringLiteral("File%1").arg(i), QStringLiteral("Game"), src, names[i]);
  text += QStringLiteral("end\n");
  const QString from = qEnvironmentVariable("QX_BENCH_SETUP_PROGRAM", QStringLiteral(QX_BENCH_SETUP_PROGRAM));
  const QString loader = qEnvironmentVariable("QX_BENCH_LOADER", QStringLiteral(QX_BENCH_LOADER));
  const QString exe = build + QStringLiteral("/setup.exe");
  QFile::remove(program);
  QFile::remove(exe);
  if (!QFile::copy(from, program) || !BenchWrite(form, text.toUtf8()) || !QFile::copy(loader, exe)) {
    std::fprintf(stderr, "cannot copy the programs\n");
    return false;
  }
  try {
    TOndxCompress setup(nullptr);
    setup.SetCompressionLevel(colFastest);
    // Members are stored under the keys -b gives them: setup.1's by their
    // file names, files.1's by the script's folder and name.
    setup.FilesToProcess()->Add(program + QStringLiteral(";velmio"));
    setup.FilesToProcess()->Add(form + QStringLiteral(";script.form"));
    setup.SetCompressedFile(build + QStringLiteral("/setup.1"));
    setup.Add(false);
    TOndxCompress files(nullptr);
    files.SetCompressionLevel(colDefault);
    for (const QString& name : names)
      files.FilesToProcess()->Add(src + QLatin1Char('/') + name + QLatin1Char(';') + ArchiveKeyOf(src, name));
    files.SetCompressedFile(build + QStringLiteral("/files.1"));
    files.Add(false);
    WriteSelfExtractingProgram(exe, build + QStringLiteral("/setup.1"), build + QStringLiteral("/files.1"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "build: %s\n", e.what());
    return false;
  }
  return true;
}

// The environment of an install into a fresh XDG tree under home.
inline QProcessEnvironment HomeEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    env.insert(QString::fromLatin1(name), home + QLatin1Char('/') + QString::fromLatin1(name));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("QX_PROGRAM_FILES_DIR"), home + QStringLiteral("/programfiles"));
  env.remove(QStringLiteral("DISPLAY"));
  return env;
}

inline QString InstalledFolder(const QString& home) {
  return home + QStringLiteral("/programfiles/Trovaly/Game");
}

inline bool FreshFolder(const QString& path) {
  QDir(path).removeRecursively();
  return QDir().mkpath(path);
}

// makeself's archive of src as run; empty makeself: not installed.
inline bool BuildMakeself(const QString& src, const QString& run, QString& makeself) {
  makeself = QStandardPaths::findExecutable(QStringLiteral("makeself"));
  if (makeself.isEmpty()) return true;
  return QProcess::execute(makeself, {QStringLiteral("--quiet"), src, run, QStringLiteral("payload"),
                                      QStringLiteral("true")}) == 0;
}

// makeself's extract of run into target; with sync, every file and folder
// extracted is synced after it (the durability an install gives).
inline qint64 TimedMakeself(const QString& run, const QString& target, bool sync,
                            const QProcessEnvironment& env) {
  QString command = QStringLiteral("'%1' --quiet --noexec --nox11 --target '%2' >/dev/null").arg(run, target);
  if (sync) command += QStringLiteral(" && find '%1' -exec sync {} +").arg(target);
  return Timed(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, env);
}
