#pragma once
// The undo journal of an install run: everything the run changes, kept on
// disk ahead of the change, so that every end but the good one leaves the
// machine as it was.
//
// While a run records, the journal is the change recorder of files
// (platform/rtl/ChangeRecorder.h) and of the registry
// (platform/registry/RegistryChanges.h): folders made, files written where
// there was none, files replaced or removed (their old contents kept under
// a second name beside them, a hard link or else a copy, until the run
// ends), registry values written or deleted with their old data, keys made
// and keys deleted with everything they held. Each change reaches the
// journal file, synced, before it is made; a value or file changed twice
// is journaled once (the first record holds what was there before the run).
//
// A good end (or a restart end) commits: a commit mark is synced, then the
// kept old contents and the journal go. A bad end or a cancel plays the
// journal back, newest first. A run that was killed leaves its journal; the
// next run of a setup of the same product plays it back (or, when it was
// committed, only removes what the commit had still to remove). The owner
// of a journal holds a lock on it, so a journal nobody holds is a dead
// run's.
//
// The journal's file and its playback are the platform's
// (platform/system/UndoJournal.h, UndoPlayback.h), which the login runner
// shares. Old contents are kept under unpredictable names (".~qxundo" and
// 16 hex digits) made exclusively; a copy being made is journaled first.
//
// Test builds (QX_TEST_HOOKS) read at the start of a run:
//   QX_TEST_KILL_AT_CHANGE=n    SIGKILL when change n is about to be
//                               recorded ("n+": once its record is synced,
//                               before the change is made);
//   QX_TEST_FAIL_AT_CHANGE=n:E  change n fails with errno E (ENOSPC, EACCES);
//   QX_TEST_CHANGE_LOG=file     each change appended to file as a line;
//   QX_TEST_FAIL_COMMIT=1       the commit mark cannot be written, nor the
//                               journal emptied.
// A change given as "~text" is the first whose line (as in the change log)
// holds text.

#include "platform/system/UndoPlayback.h"

#include <QString>

// A run of product starts recording: a new journal is made and put in
// place as the recorder of files and the registry. Raises EChangeRefused
// when the journal cannot be made (nothing is changed then).
void BeginInstallUndo(const QString& product);
// Whether a run records now.
bool InstallUndoRecording();
// The folders the recording run has made so far, outermost first.
QStringList InstallRunFoldersMade();
// The run keeps what it did: committed, the kept old contents go. When
// the commit mark cannot be written the journal is emptied and removed
// instead, so the run stays finished; what could not be done is returned
// (empty: committed).
QString KeepInstallRun() noexcept;
// Takes back what the run recorded, newest first; failures are reported,
// the rest is still taken back.
TUndoReport UndoInstallRun() noexcept;
// Plays back the journals that runs of product left when they were killed
// (the caller keeps the product's other runs away meanwhile).
TUndoReport UndoKilledRuns(const QString& product) noexcept;
// The folder of the journals.
QString InstallUndoFolder();
