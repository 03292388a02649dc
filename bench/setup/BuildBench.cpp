// The build of the product's setup: "velmio -b" from a copy of the build's
// setup folder and programs' folder (in a fresh home, without a display),
// against "tar -c -I 'gzip -9'" of the same files: those setup.1 and files.1
// hold and the loader. Side by side (see SideBySide.h), "--runs N" rounds
// (5): the ratio of the times; and the ratio of the sizes (the setup.exe
// made and the tarball).
#include "bench/setup/SideBySide.h"
#include "installer/engine/cmp_TOndxCompress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool CopyFiles(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files))
    if (!QFile::copy(f.filePath(), to + QLatin1Char('/') + f.fileName())) return false;
  return true;
}

// The members of archive, each as folder + "/" + its key.
bool AddMembers(const QString& archive, const QString& folder, QStringList& carried) {
  try {
    TOndxCompress files(nullptr);
    files.SetCompressedFile(archive);
    for (int i = 0; i < files.FileCount(); ++i) {
      TlzhFileStats stats;
      files.GetFileStats(i, stats);
      carried << QDir::cleanPath(folder + QLatin1Char('/') + stats.FileName);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(archive), e.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = BenchRuns(argc, argv);
  QTemporaryDir temp;
  if (!temp.isValid()) return 1;
  const QString root = temp.path();
  const QString setup = QFileInfo(QStringLiteral(QX_BENCH_VELMIO)).absolutePath();
  const QString games = QStringLiteral(QX_PROGRAM_DIR);
  const QString rel = QDir(QFileInfo(setup).absolutePath()).relativeFilePath(games);
  if (!CopyFiles(setup, root + QStringLiteral("/tree/setup")) ||
      !CopyFiles(setup + QStringLiteral("/library"), root + QStringLiteral("/tree/setup/library")) ||
      !CopyFiles(games, root + QStringLiteral("/tree/") + rel)) {
    std::fprintf(stderr, "cannot copy the setup folder\n");
    return 1;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString home = root + QStringLiteral("/home");
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    env.insert(QString::fromLatin1(name), home + QLatin1Char('/') + QString::fromLatin1(name));
  env.insert(QStringLiteral("HOME"), home);
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  QDir().mkpath(home);

  const QString dist = root + QStringLiteral("/tree/setup/dist");
  const QString exe = dist + QStringLiteral("/setup.exe");
  TBenchSide build{[&] { return QDir(dist).removeRecursively(); },
                   [&] {
                     const qint64 ms = Timed(root + QStringLiteral("/tree/setup/velmio"), {QStringLiteral("-b")},
                                             env, root, QProcess::ForwardedChannels);
                     return QFileInfo::exists(exe) ? ms : -1;
                   }};
  // A first build tells what the setup carries: setup.1's members (the
  // program and the runner, by their names in the setup folder), files.1's
  // (by their paths from the setup folder) and the loader.
  if (!build.prepare() || build.run() < 0) {
    std::fprintf(stderr, "velmio -b failed\n");
    return 1;
  }
  QStringList carried{QStringLiteral("setup/library/OndrixLoadProgram")};
  if (!AddMembers(dist + QStringLiteral("/setup.1"), QStringLiteral("setup"), carried) ||
      !AddMembers(dist + QStringLiteral("/files.1"), QStringLiteral("setup"), carried))
    return 1;
  const QString tarball = root + QStringLiteral("/peer.tar.gz");
  TBenchSide tar{[&] { return !QFileInfo::exists(tarball) || QFile::remove(tarball); },
                 [&] {
                   return Timed(QStringLiteral("tar"),
                                QStringList{QStringLiteral("-c"), QStringLiteral("-I"), QStringLiteral("gzip -9"),
                                            QStringLiteral("-f"), tarball, QStringLiteral("-C"),
                                            root + QStringLiteral("/tree")} +
                                    carried,
                                env, root, QProcess::ForwardedChannels);
                 }};
  TBenchRatio ratio;
  if (!CompareSides("build", build, tar, runs, ratio)) return 1;
  PrintRatio("build_vs_tar_time_ratio", ratio);
  std::printf("files carried: %lld\n", static_cast<long long>(carried.size()));
  std::printf("setup_size_vs_tgz_ratio %.3f\n",
              static_cast<double>(QFileInfo(exe).size()) / static_cast<double>(std::max<qint64>(QFileInfo(tarball).size(), 1)));
  return 0;
}
