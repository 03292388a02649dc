/*
 * Builds a self-extracting setup by copying the loader into a new file, appending setup.1 and any
 * files.1 after it, and ending it with an encoded trailer that ReadSelfExtractInfo reads back. The
 * rest manages the loader's private folder, which is recognised only under the cache root or the
 * resume root and only when its marker file names the folder's own canonical path.
 * MoveToResumeRoot rewrites that marker to name the new place before it moves the folder.
 * SweepResumeFolders later removes recognised resume folders that no RunOnce command names and
 * that nothing holds locked.
 */
#include "installer/engine/cmp_TInstall_SelfExtract.h"

#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Registry.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/ChangeRecorder.h"
#include "platform/system/SafeMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each read asks for at most this many bytes, so a large part is copied in 64 KiB pieces.
constexpr qint64 kCopyBlock = 65536;

// Copies the whole of source into out; false when it cannot be read whole.
bool AppendFile(const QString& source, TAtomicFile& out) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  const qint64 size = in.size();
  qint64 copied = 0;
  // Copies exactly the size seen at open; an empty read before that point (a read error or a
  // shrunken file) returns false, so a short copy never passes as whole.
  while (copied < size) {
    const QByteArray block = in.read(std::min(kCopyBlock, size - copied));
    if (block.isEmpty())
      return false;
    out.Write(block);
    copied += block.size();
  }
  return true;
}

}  // namespace

void WriteSelfExtractingProgram(const QString& setupExe, const QString& setup1,
                                const QString& files1) {
  // The exception names the part that could not be added and the program being written.
  const auto fail = [&setupExe](const QString& part) {
    return IEInstall(QString::fromLatin1(kTextCannotCreateSelfExtract), {part, setupExe});
  };
  const qint64 loader = QFileInfo(setupExe).size();
  const qint64 setupSize = QFileInfo(setup1).size();
  const bool withFiles = QFileInfo(files1).isFile();
  const qint64 filesSize = withFiles ? QFileInfo(files1).size() : 0;
  // A missing setup1 has size 0 here, so it fails the same way an empty one does.
  if (!QFileInfo(setupExe).isFile() || setupSize < 1)
    throw fail(setup1);
  // The trailer keeps offsets as 32-bit integers, so the whole output, trailer included, must fit
  // in INT32_MAX; the error blames files1 when it is present, else setup1.
  if (loader + setupSize + filesSize + selfextract::kTrailerSize > INT32_MAX)
    throw fail(withFiles ? files1 : setup1);

  TAtomicFile out(setupExe);
  // The loader is copied from its own path into the output, then its size is checked again so a
  // loader that changed during the copy is refused.
  if (!AppendFile(setupExe, out) || QFileInfo(setupExe).size() != loader)
    throw fail(setupExe);
  TSelfExtractInfo info;
  // Offsets are inclusive: with a 1000-byte loader, a 500-byte setup1 and a 200-byte files1,
  // setup1 spans 1000..1499 and files1 spans 1500..1699.
  info.Setup1Start = static_cast<std::int32_t>(loader);
  if (!AppendFile(setup1, out))
    throw fail(setup1);
  info.Setup1End = static_cast<std::int32_t>(loader + setupSize - 1);
  if (withFiles) {
    info.Files1Start = info.Setup1End + 1;
    if (!AppendFile(files1, out))
      throw fail(files1);
    info.Files1End = static_cast<std::int32_t>(info.Files1Start + filesSize - 1);
  }
  const selfextract::TTrailer trailer = selfextract::EncodeTrailer(info);
  // The trailer goes last, where ReadSelfExtractInfo looks for it in the final kTrailerSize bytes.
  out.Write(reinterpret_cast<const char*>(trailer.data()), static_cast<qint64>(trailer.size()));
  out.Commit();
}

TSelfExtractInfo ReadSelfExtractInfo(const QString& path) {
  QFile file(path);
  selfextract::TTrailer trailer{};
  TSelfExtractInfo info;
  // A file that cannot be opened gets size -1, which then fails the size check.
  const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : -1;
  const bool read = size >= selfextract::kTrailerSize && file.seek(size - selfextract::kTrailerSize) &&
                    file.read(reinterpret_cast<char*>(trailer.data()), selfextract::kTrailerSize) ==
                        selfextract::kTrailerSize;
  // A file shorter than the trailer, a failed seek or read, or a trailer that does not decode all
  // throw the same error naming path.
  if (!read || !selfextract::DecodeTrailer(trailer, size, info))
    throw IEInstall(QString::fromLatin1(selfextract::kTextNoExtractionInfo), {path});
  return info;
}

QString ResumeRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/qx/resume");
}

namespace {

QString Canonical(const QString& folder) {
  // canonicalPath is empty when the folder does not exist, so an empty result also means missing.
  return folder.isEmpty() ? QString() : QDir(folder).canonicalPath();
}

// The marker's name of its folder; empty when it cannot be read.
QString MarkerName(const QString& folder) {
  const QFileInfo marker(folder + QLatin1Char('/') + QLatin1String(selfextract::kMarkerName));
  // A marker that is a link, not a regular file, or over 4096 bytes names nothing.
  if (marker.isSymLink() || !marker.isFile() || marker.size() > 4096)
    return QString();
  QFile file(marker.filePath());
  if (!file.open(QIODevice::ReadOnly))
    return QString();
  const QByteArray content = file.readAll();
  // WriteMarker always ends the content with a newline, so content without one is taken as
  // unreadable; the name is made canonical to compare with canonical folders.
  if (!content.endsWith('\n'))
    return QString();
  return QFileInfo(QFile::decodeName(content.chopped(1))).canonicalFilePath();
}

QByteArray Native(const QString& path) {
  return QFile::encodeName(path);
}

// The folders of path that are missing, made private to the user.
bool MakePrivatePath(const QString& path) {
  const QByteArray native = Native(path);
  // Makes each prefix at a '/' from index 1 on, so the root is skipped: "/a/b" makes "/a", then
  // "/a/b". Folders that already exist keep their own modes.
  for (qsizetype at = native.indexOf('/', 1);; at = native.indexOf('/', at + 1)) {
    const QByteArray part = at < 0 ? native : native.left(at);
    if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
      return false;
    if (at < 0)
      break;
  }
  // EEXIST is also returned when a plain file has the name, so the result checks that a folder
  // stands there.
  return QFileInfo(path).isDir();
}

bool SyncFolder(const QString& folder) {
  const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Syncing the folder itself makes entries renamed or made in it last.
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0)
    ::close(fd);
  return synced;
}

// Writes the marker of folder naming place: beside it, synced, renamed
// over it. The errno value, or 0.
int WriteMarker(const QString& folder, const QString& place) {
  const QString marker = folder + QLatin1Char('/') + QLatin1String(selfextract::kMarkerName);
  const QByteArray temporary = Native(marker + QStringLiteral(".new"));
  const QByteArray content = Native(place) + '\n';
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return errno;
  const bool written = ::write(fd, content.constData(), static_cast<size_t>(content.size())) == content.size() &&
                       ::fsync(fd) == 0;
  // errno is saved before close can change it; after a failed rename, the rename's errno is
  // returned instead.
  const int code = errno;
  ::close(fd);
  // The temporary file is removed on any failure, so the marker is only ever replaced whole.
  if (!written || ::rename(temporary.constData(), Native(marker).constData()) != 0) {
    const int failed = written ? errno : code;
    ::unlink(temporary.constData());
    return failed;
  }
  return 0;
}

// Copies the entries of folder into target (a link as a link), each file
// synced, then target itself. The errno value, or 0.
int CopyEntries(const QString& folder, const QString& target, const QStringList& entries) {
  for (const QString& entry : entries) {
    const QString from = folder + QLatin1Char('/') + entry;
    const QString to = target + QLatin1Char('/') + entry;
    struct stat st {};
    if (::lstat(Native(from).constData(), &st) != 0)
      return errno;
    if (S_ISLNK(st.st_mode)) {
      // The buffer is one byte longer than the size lstat gave, so a read that fills it shows the
      // link grew, and the copy stops with ENAMETOOLONG.
      QByteArray link(static_cast<qsizetype>(st.st_size) + 1, '\0');
      const ssize_t got = ::readlink(Native(from).constData(), link.data(), static_cast<size_t>(link.size()));
      if (got < 0 || got >= link.size())
        return got < 0 ? errno : ENAMETOOLONG;
      link.truncate(got);
      if (::symlink(link.constData(), Native(to).constData()) != 0)
        return errno;
    } else if (S_ISREG(st.st_mode)) {
      const TCopyResult copied = CopyFileAtomically(from, to, false);
      if (copied.code != 0)
        return copied.code;
    } else {
      // Any entry that is neither a link nor a regular file stops the copy.
      return EINVAL;
    }
  }
  return SyncFolder(target) ? 0 : errno;
}

}  // namespace

QString LoaderFolderOf(const QString& programPath) {
  // Three checks: the folder's name carries the prefix, its parent is the cache root or the resume
  // root, and its marker names the folder itself. While a move is under way the marker names the
  // target, so the old place is not recognised.
  const QString folder = QFileInfo(programPath).absoluteDir().canonicalPath();
  if (folder.isEmpty() || !QFileInfo(folder).fileName().startsWith(QLatin1String(selfextract::kFolderPrefix)))
    return QString();
  const QString parent = QFileInfo(folder).dir().canonicalPath();
  const QString cache = Canonical(QString::fromStdString(selfextract::CacheRoot()));
  const QString resume = Canonical(ResumeRoot());
  if (parent.isEmpty() || (parent != cache && parent != resume))
    return QString();
  return MarkerName(folder) == folder ? folder : QString();
}

bool RemoveLoaderFolder(const QString& programPath) {
  const QString folder = LoaderFolderOf(programPath);
  // Only a recognised loader folder is removed; the rmdir of its parent succeeds only when nothing
  // else is left in it.
  if (folder.isEmpty() || !QDir(folder).removeRecursively())
    return false;
  // The last folder of them takes the folder of them along (a loader
  // making its folder meanwhile makes it again).
  QDir().rmdir(QFileInfo(folder).absolutePath());
  return true;
}

QString StartedSetupOf(const QString& programPath) {
  const QString folder = LoaderFolderOf(programPath);
  if (folder.isEmpty())
    return QString();
  const QString link = folder + QLatin1Char('/') + QLatin1String(selfextract::kStartedLinkName);
  // isFile follows the link, so a link whose file is gone gives an empty result.
  return QFileInfo(link).isSymLink() && QFileInfo(link).isFile() ? link : QString();
}

QString MoveToResumeRoot(const QString& folder) {
  const QString root = ResumeRoot();
  QString target;
  // Random base-36 names are drawn until one is free under the root.
  do {
    target = root + QStringLiteral("/") + QLatin1String(selfextract::kFolderPrefix) +
             QString::number(QRandomGenerator::global()->generate(), 36);
  } while (QFileInfo::exists(target));
  const QStringList entries =
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  RecordFoldersToMake(target);
  for (const QString& entry : entries)
    RecordFileToWrite(target + QLatin1Char('/') + entry);
  if (!MakePrivatePath(target))
    throw EAtomicFileError(target, errno);
  // The marker names the new place before the move: the folder is the
  // loader's again only once it is there.
  int code = WriteMarker(folder, target);
  if (code == 0) {
    // Onto the new folder, which is empty: a rename replaces it.
    if (::rename(Native(folder).constData(), Native(target).constData()) == 0) {
      if (!SyncFolder(root))
        throw EAtomicFileError(target, errno);
      return target;
    }
    code = errno;
  }
  if (code == EXDEV)
    code = CopyEntries(folder, target, entries);
  if (code == 0) {
    QDir(folder).removeRecursively();
    return target;
  }
  // On failure the marker names the old folder again, so it is recognised where it stands, and the
  // partial target is removed.
  WriteMarker(folder, folder);
  QDir(target).removeRecursively();
  throw EAtomicFileError(target, code);
}

namespace {

// The commands waiting in the RunOnce keys.
QStringList RunOnceCommands() {
  QStringList commands;
  // Both the machine's and the user's RunOnce values are gathered; an exception stops only the
  // rest of that root's values.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    TRegistry registry;
    registry.SetRootKey(root);
    try {
      if (!registry.OpenKeyReadOnly(QString::fromLatin1(kRunOnceKey))) continue;
      TStringList names;
      registry.GetValueNames(&names);
      for (int i = 0; i < names.Count(); ++i) commands << registry.ReadString(names.Strings(i));
    } catch (const Exception&) {
      // A value of another type names no folder.
    }
  }
  return commands;
}

}  // namespace

void SweepResumeFolders(const QString& ownProgram) {
  const QString root = Canonical(ResumeRoot());
  if (root.isEmpty()) return;
  const QString own = LoaderFolderOf(ownProgram);
  const QStringList commands = RunOnceCommands();
  const QStringList names = QDir(root).entryList({QLatin1String(selfextract::kFolderPrefix) + u'*'},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
  for (const QString& name : names) {
    const QString folder = root + u'/' + name;
    // The loader's own folder, and folders whose marker does not name them, are left alone.
    if (folder == own || MarkerName(folder) != folder) continue;
    // A command names the folder as the run that moved it there did.
    const QString moved = ResumeRoot() + u'/' + name + u'/';
    // Commands are checked for the canonical path and for the path built from ResumeRoot, since
    // either form may appear in them.
    if (std::any_of(commands.begin(), commands.end(), [&](const QString& command) {
          return command.contains(folder + u'/') || command.contains(moved);
        }))
      continue;
    const QString marker = folder + QLatin1Char('/') + QLatin1String(selfextract::kMarkerName);
    // O_NOFOLLOW keeps a linked marker from being opened; a marker another process holds locked
    // keeps its folder.
    const int fd = ::open(Native(marker).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // The lock is held while the folder goes: no run can take it meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) QDir(folder).removeRecursively();
    ::close(fd);
  }
  // Succeeds only once the resume root is empty.
  QDir().rmdir(root);
}
