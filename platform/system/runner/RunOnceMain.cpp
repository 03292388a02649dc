// The runner of pending restart work (RestartService.h), started from its
// XDG autostart entry at login. Prints what it took back of killed
// installations, each step that failed, was skipped or waits, and exits
// with 1 when anything failed, 0 otherwise.
#include "platform/system/RestartService.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void PrintTakenBack(const TUndoReport& undo) {
  if (!undo.Empty())
    std::fprintf(stderr,
                 "%s: took back an unfinished installation of %s - files: %d, folders: %d, "
                 "registry values: %d, registry keys: %d\n",
                 kRestartRunnerName, qPrintable(undo.products.join(QStringLiteral(", "))), undo.files,
                 undo.folders, undo.registryValues, undo.registryKeys);
  for (const QString& line : undo.failed)
    std::fprintf(stderr, "%s: could not be taken back: %s\n", kRestartRunnerName, qPrintable(line));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const TRestartReport report = RunRestartWork();
  PrintTakenBack(report.takenBack);
  for (const TRestartStep& step : report.steps) {
    if (!step.done)
      std::fprintf(stderr, "%s: %s%s\n", kRestartRunnerName,
                   step.skipped ? "skipped: " : (step.waiting ? "waiting: " : ""), qPrintable(step.error));
  }
  return report.AllDone() ? 0 : 1;
}
