// A whole headless install from setup.exe (the loader extracting the
// installation program, which installs a 50 MiB payload from the archive
// appended to setup.exe into a fresh XDG tree) against makeself's extract
// of the same files, side by side (see SideBySide.h): the ratio of the
// install's time to makeself's, and to makeself's followed by a sync of
// the files it wrote. "--runs N" sets the rounds (5). Without makeself the
// peer is skipped with a message.
#include "bench/setup/SetupPackage.h"
#include "bench/setup/SideBySide.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int kFiles = 10;
constexpr int kFileSize = 5 << 20;  // 50 MiB in all

// Half text-like, half noise: an archive that compresses as a program's
// files do.
QByteArray Payload(int seed) {
  QByteArray bytes(kFileSize, '\0');
  std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed);
  for (int i = 0; i < kFileSize; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = (i / 4096) % 2 == 0 ? static_cast<char>('a' + (x % 8)) : static_cast<char>(x);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = BenchRuns(argc, argv);
  QTemporaryDir temp;
  if (!temp.isValid()) return 1;
  const QString root = temp.path();
  const QString src = root + QStringLiteral("/src");
  QDir().mkpath(src);
  QStringList names;
  for (int i = 0; i < kFiles; ++i) {
    names << QStringLiteral("part%1.bin").arg(i);
    if (!BenchWrite(src + QLatin1Char('/') + names.back(), Payload(i))) return 1;
  }
  if (!BuildSetupExe(root + QStringLiteral("/build"), src, names)) return 1;
  const QString exe = root + QStringLiteral("/build/setup.exe");
  QString makeself;
  const QString run = root + QStringLiteral("/payload.run");
  if (!BuildMakeself(src, run, makeself)) {
    std::fprintf(stderr, "makeself failed\n");
    return 1;
  }
  if (makeself.isEmpty()) {
    std::printf("makeself not found: peer skipped (apt-get install makeself)\n");
    return 0;
  }
  const QString home = root + QStringLiteral("/home");
  const QString peer = root + QStringLiteral("/peer");
  const QProcessEnvironment env = HomeEnvironment(home);
  TBenchSide install{[&] { return FreshFolder(home); },
                     [&] {
                       const qint64 ms = Timed(exe, {}, env);
                       return QFile::exists(InstalledFolder(home) + QLatin1Char('/') + names.back()) ? ms : -1;
                     }};
  for (const bool sync : {false, true}) {
    TBenchSide extract{[&] { return QDir(peer).removeRecursively(); },
                       [&] { return TimedMakeself(run, peer, sync, env); }};
    TBenchRatio ratio;
    if (!CompareSides("50 MiB", install, extract, runs, ratio)) return 1;
    PrintRatio(sync ? "setup_vs_makeself_sync_time_ratio" : "setup_vs_makeself_time_ratio", ratio);
  }
  return 0;
}
