// Many small files. Side by side (see SideBySide.h), "--runs N" rounds (5):
//   files_<n>: a headless install from setup.exe of n files of 4-8 KiB into
//     a fresh XDG tree against makeself's extract of the same files
//     followed by a sync of every file and folder it wrote (the durability
//     an install gives); per_file_<n>: the install's median time per file.
//     Then the time per file at the most files over that at the fewest.
//   reinstall_52: an install of 52 files (8-512 KiB) over the same files
//     already installed, against a fresh install of them, while a few
//     hundred processes run (the bench starts them and stops them; "--processes N", 500).
// "--files N,M" sets the counts (1000,10000).
#include "bench/BenchContent.h"
#include "bench/setup/SetupPackage.h"
#include "bench/setup/SideBySide.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

QString Option(int argc, char** argv, const char* name, const QString& fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return QString::fromLocal8Bit(argv[i + 1]);
  return fallback;
}

// Processes that only wait, as a desktop's do; stopped when this goes.
class TIdleProcesses {
 public:
  explicit TIdleProcesses(int count) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    char sleep[] = "sleep";
    char seconds[] = "3600";
    char* args[] = {sleep, seconds, nullptr};
    for (int i = 0; i < count; ++i) {
      pid_t pid = 0;
      if (posix_spawnp(&pid, "sleep", &actions, nullptr, args, environ) == 0) pids_.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TIdleProcesses() {
    for (pid_t pid : pids_) ::kill(pid, SIGTERM);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  int Count() const { return static_cast<int>(pids_.size()); }

 private:
  std::vector<pid_t> pids_;
};

struct TPayload {
  QString src;
  QStringList names;
};

bool MakePayload(const QString& src, int count, const std::function<int(int)>& size, TPayload& payload) {
  payload.src = src;
  if (!FreshFolder(src)) return false;
  for (int i = 0; i < count; ++i) {
    payload.names << QStringLiteral("f%1.dat").arg(i, 5, 10, QLatin1Char('0'));
    if (!BenchWrite(src + QLatin1Char('/') + payload.names.back(), BenchContent(size(i), static_cast<std::uint32_t>(i))))
      return false;
  }
  return true;
}

// A side that installs into home: a fresh one, or over what is there.
TBenchSide InstallSide(const QString& exe, const QString& home, const QString& last, bool fresh) {
  return {[home, fresh] { return fresh ? FreshFolder(home) : QDir(home).exists(); },
          [exe, home, last] {
            const qint64 ms = Timed(exe, {}, HomeEnvironment(home));
            return QFile::exists(InstalledFolder(home) + QLatin1Char('/') + last) ? ms : -1;
          }};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = BenchRuns(argc, argv);
  QList<int> counts;
  for (const QString& n : Option(argc, argv, "--files", QStringLiteral("1000,10000")).split(QLatin1Char(',')))
    counts << n.toInt();
  const int processes = Option(argc, argv, "--processes", QStringLiteral("500")).toInt();
  QTemporaryDir temp;
  if (!temp.isValid()) return 1;
  const QString root = temp.path();
  const QProcessEnvironment env = HomeEnvironment(root + QStringLiteral("/peerhome"));

  std::vector<double> perFile;
  for (const int count : counts) {
    TPayload payload;
    const QString dir = root + QStringLiteral("/n%1").arg(count);
    if (!MakePayload(dir + QStringLiteral("/src"), count, [](int i) { return 4096 + (i * 2654435761u) % 4097; },
                     payload) ||
        !BuildSetupExe(dir + QStringLiteral("/build"), payload.src, payload.names))
      return 1;
    QString makeself;
    const QString run = dir + QStringLiteral("/payload.run");
    if (!BuildMakeself(payload.src, run, makeself) || makeself.isEmpty()) {
      std::fprintf(stderr, "makeself failed or is not installed\n");
      return 1;
    }
    TBenchSide install =
        InstallSide(dir + QStringLiteral("/build/setup.exe"), dir + QStringLiteral("/home"), payload.names.back(), true);
    const QString peer = dir + QStringLiteral("/peer");
    TBenchSide extract{[peer] { return QDir(peer).removeRecursively(); },
                       [run, peer, env] { return TimedMakeself(run, peer, true, env); }};
    TBenchRatio ratio;
    if (!CompareSides("many files", install, extract, runs, ratio)) return 1;
    PrintRatio(qPrintable(QStringLiteral("files_%1_vs_makeself_sync_time_ratio").arg(count)), ratio);
    perFile.push_back(BenchMedian(ratio.a) / count);
    std::printf("per_file_%d_ms %.3f\n", count, perFile.back());
    QDir(dir).removeRecursively();
  }
  if (perFile.size() >= 2)
    std::printf("per_file_time_ratio_%d_vs_%d %.2f\n", counts.back(), counts.front(), perFile.back() / perFile.front());

  // The reinstall while processes run.
  TPayload product;
  const QString dir = root + QStringLiteral("/product");
  if (!MakePayload(dir + QStringLiteral("/src"), 52, [](int i) { return 8192 << (i % 7); }, product) ||
      !BuildSetupExe(dir + QStringLiteral("/build"), product.src, product.names))
    return 1;
  const QString exe = dir + QStringLiteral("/build/setup.exe");
  const QString again = dir + QStringLiteral("/again");
  TBenchSide first = InstallSide(exe, again, product.names.back(), true);
  if (!first.prepare() || first.run() < 0) {
    std::fprintf(stderr, "the first install failed\n");
    return 1;
  }
  const TIdleProcesses idle(processes);
  std::printf("processes running: %d\n", idle.Count());
  TBenchSide reinstall = InstallSide(exe, again, product.names.back(), false);
  TBenchSide fresh = InstallSide(exe, dir + QStringLiteral("/fresh"), product.names.back(), true);
  TBenchRatio ratio;
  if (!CompareSides("reinstall", reinstall, fresh, runs, ratio)) return 1;
  PrintRatio("reinstall_52_vs_fresh_time_ratio", ratio);
  return 0;
}
