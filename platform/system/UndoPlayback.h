#pragma once
// Playing an undo journal (UndoJournal.h) back: each change taken back,
// newest first. A step that cannot be taken back is reported (the path or
// the key and value, and why) and the rest still taken back; a journal is
// removed only once every step of it was taken back or reported, so a
// playback that is killed half-way leaves it for the next one, which takes
// back what is left (every step can be taken twice).
//
// Test builds (QX_TEST_HOOKS): QX_TEST_KILL_AT_UNDO=n kills the process
// with SIGKILL before the n-th step of a playback.

#include "platform/system/UndoJournal.h"

#include <QList>
#include <QString>

#include <memory>
#include <QStringList>

// What taking back a run (or a killed run found later) did.
struct TUndoReport {
  int files = 0;           // files removed, or given back their old contents
  int folders = 0;         // folders removed
  int registryValues = 0;  // registry values removed, or given back their old data
  int registryKeys = 0;    // registry keys removed, or made again
  // Changes that could not be taken back, one line each (the path or the
  // key and value, and why).
  QStringList failed;
  // The changes were those of an earlier run that was killed.
  bool earlierRun = false;
  // The products whose killed runs were taken back.
  QStringList products;
  bool Empty() const {
    return files == 0 && folders == 0 && registryValues == 0 && registryKeys == 0 && failed.isEmpty();
  }
  // Everything was taken back.
  bool Whole() const { return failed.isEmpty(); }
  void Add(const TUndoReport& other);
};

// Takes back the changes of records, newest first; then the temporaries
// that the run named in its header and left in the folders it touched go.
// Never raises.
TUndoReport PlayBackUndoRecords(const QList<TUndoRecord>& records) noexcept;

// After a commit: the kept old contents (only those that are still the
// ones the run kept) and any copy the run was making go.
void DropKeptContents(const QList<TUndoRecord>& records) noexcept;

// Plays back the journals that runs left when they were killed: those of
// product (the caller keeps the product's other runs away), or of every
// product when product is empty (each product's journals are then taken
// back under a TTakeBackHold of it). A committed journal only loses its
// kept contents. A journal whose run still lives is passed over. Never
// raises.
TUndoReport UndoKilledJournals(const QString& product) noexcept;

// Keeps the other runs of product (setups, the uninstaller, the runner)
// away while a killed run of it is taken back.
class TProductLock;

class TTakeBackHold {
 public:
  explicit TTakeBackHold(const QString& product);
  ~TTakeBackHold();
  TTakeBackHold(const TTakeBackHold&) = delete;
  TTakeBackHold& operator=(const TTakeBackHold&) = delete;
  // False when another run of the product holds it: its journals wait.
  bool Held() const { return held_; }

 private:
  std::unique_ptr<TProductLock> lock_;
  bool held_ = false;
};
