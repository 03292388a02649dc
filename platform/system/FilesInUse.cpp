#include "platform/system/FilesInUse.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

struct TIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const TIdentity&) const = default;
};

struct TIdentityHash {
  size_t operator()(const TIdentity& id) const {
    return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.ino) * 1000003u ^
                                           static_cast<unsigned long long>(id.dev));
  }
};

bool IdentityOf(const char* path, TIdentity& id) {
  struct stat st {};
  if (::stat(path, &st) != 0)
    return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

struct TDirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using TDir = std::unique_ptr<DIR, TDirCloser>;

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool IsPid(const char* name) {
  if (!*name)
    return false;
  for (const char* c = name; *c; ++c)
    if (*c < '0' || *c > '9')
      return false;
  return true;
}

// Opening a running program's file for writing fails with ETXTBSY; the
// open neither truncates nor writes, and a FIFO or device is never opened.
bool RefusesWriting(const char* path) {
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == ETXTBSY;
}

// The fields of a maps line "start-end perms offset major:minor inode path":
// the file's identity and where its path starts (an empty path for an
// anonymous mapping); false for a line of another form. Read by hand: a scan
// of every process reads many thousands of these.
bool ParseMapsLine(const char* line, TIdentity& id, const char*& path) {
  const char* p = line;
  for (int field = 0; field < 3; ++field) {  // range, perms, offset
    while (*p != '\0' && *p != ' ') ++p;
    if (*p != ' ') return false;
    while (*p == ' ') ++p;
  }
  char* end = nullptr;
  const unsigned long major = std::strtoul(p, &end, 16);
  if (end == p || *end != ':') return false;
  p = end + 1;
  const unsigned long minor = std::strtoul(p, &end, 16);
  if (end == p || *end != ' ') return false;
  p = end;
  const unsigned long long inode = std::strtoull(p, &end, 10);
  if (end == p) return false;
  for (p = end; *p == ' '; ++p) {
  }
  id = {makedev(major, minor), ino_t(inode)};
  path = p;
  return true;
}

// The path of a maps line from its start, without the line's end.
std::string MapsPath(const char* path) {
  std::string text(path);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// A maps line: "start-end perms offset major:minor inode   path". The device
// is the one the mapping's file really lives on, which on stacked file
// systems (overlayfs) differs from what stat reports; a line whose path
// names the file therefore matches too (stacked file systems keep the
// inode number of the file beneath).
bool MapsLineMatches(const char* line, const TIdentity& file) {
  TIdentity id;
  const char* path = nullptr;
  if (!ParseMapsLine(line, id, path) || id.ino != file.ino)
    return false;
  if (id.dev == file.dev)
    return true;
  if (*path != '/')
    return false;
  TIdentity mapped;
  return IdentityOf(MapsPath(path).c_str(), mapped) && mapped == file;
}

bool MapsFile(const std::string& proc, const TIdentity& file) {
  std::unique_ptr<std::FILE, TFileCloser> maps(std::fopen((proc + "/maps").c_str(), "re"));
  if (!maps)
    return false;
  char line[8192];
  while (std::fgets(line, sizeof line, maps.get()))
    if (MapsLineMatches(line, file))
      return true;
  return false;
}

bool OpensFile(const std::string& proc, const TIdentity& file) {
  const std::string fdDir = proc + "/fd";
  TDir dir(::opendir(fdDir.c_str()));
  if (!dir)
    return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!IsPid(entry->d_name))
      continue;
    TIdentity opened;
    if (IdentityOf((fdDir + '/' + entry->d_name).c_str(), opened) && opened == file)
      return true;
  }
  return false;
}

int UsesOf(const std::string& proc, const TIdentity& file) {
  int uses = 0;
  TIdentity exe;
  if (IdentityOf((proc + "/exe").c_str(), exe) && exe == file)
    uses |= int(TFileUse::Runs);
  if (MapsFile(proc, file))
    uses |= int(TFileUse::Maps);
  if (OpensFile(proc, file))
    uses |= int(TFileUse::Opens);
  return uses;
}

}  // namespace

std::vector<TFileUser> FileUsers(const QString& path) {
  std::vector<TFileUser> users;
  TIdentity file;
  if (!IdentityOf(QFile::encodeName(path).constData(), file))
    return users;
  TDir proc(::opendir("/proc"));
  if (!proc)
    return users;
  while (const dirent* entry = ::readdir(proc.get())) {
    if (!IsPid(entry->d_name))
      continue;
    // Processes of other users whose entries cannot be read give nothing.
    const int uses = UsesOf(std::string("/proc/") + entry->d_name, file);
    if (uses)
      users.push_back({std::strtoll(entry->d_name, nullptr, 10), uses});
  }
  std::sort(users.begin(), users.end(),
            [](const TFileUser& a, const TFileUser& b) { return a.pid < b.pid; });
  return users;
}

bool IsFileInUse(const QString& path) {
  return RefusesWriting(QFile::encodeName(path).constData()) || !FileUsers(path).empty();
}

// ---------------------------------------------------------------------------
// TOpenFiles.

struct TOpenFiles::TData {
  bool scanned = false;
  std::unordered_set<TIdentity, TIdentityHash> files;
  // Mapped files by inode with the path their mapping names: on stacked
  // file systems the device of a mapping is not the one stat reports.
  std::unordered_multimap<ino_t, std::string> mappedByInode;

  void AddMaps(const std::string& proc) {
    std::unique_ptr<std::FILE, TFileCloser> maps(std::fopen((proc + "/maps").c_str(), "re"));
    if (!maps)
      return;
    char line[8192];
    TIdentity id, last;
    const char* path = nullptr;
    while (std::fgets(line, sizeof line, maps.get())) {
      // A file's mappings follow each other: each file is taken once.
      if (!ParseMapsLine(line, id, path) || id.ino == 0 || id == last)
        continue;
      last = id;
      if (files.insert(id).second && *path == '/')
        mappedByInode.emplace(id.ino, MapsPath(path));
    }
  }

  void AddOpened(const std::string& proc) {
    const std::string fdDir = proc + "/fd";
    TDir dir(::opendir(fdDir.c_str()));
    if (!dir)
      return;
    while (const dirent* entry = ::readdir(dir.get())) {
      if (!IsPid(entry->d_name))
        continue;
      TIdentity opened;
      if (IdentityOf((fdDir + '/' + entry->d_name).c_str(), opened))
        files.insert(opened);
    }
  }

  void Scan() {
    files.clear();
    mappedByInode.clear();
    scanned = true;
    TDir proc(::opendir("/proc"));
    if (!proc)
      return;
    while (const dirent* entry = ::readdir(proc.get())) {
      if (!IsPid(entry->d_name))
        continue;
      // Processes of other users whose entries cannot be read give nothing.
      const std::string dir = std::string("/proc/") + entry->d_name;
      TIdentity exe;
      if (IdentityOf((dir + "/exe").c_str(), exe))
        files.insert(exe);
      AddMaps(dir);
      AddOpened(dir);
    }
  }

  bool Holds(const TIdentity& file) const {
    if (files.count(file) != 0)
      return true;
    const auto [first, last] = mappedByInode.equal_range(file.ino);
    for (auto it = first; it != last; ++it) {
      TIdentity mapped;
      if (IdentityOf(it->second.c_str(), mapped) && mapped == file)
        return true;
    }
    return false;
  }
};

TOpenFiles::TOpenFiles() : data_(std::make_unique<TData>()) {}

TOpenFiles::~TOpenFiles() = default;

void TOpenFiles::Refresh() {
  data_->Scan();
}

bool TOpenFiles::Holds(const QString& path) {
  TIdentity file;
  if (!IdentityOf(QFile::encodeName(path).constData(), file))
    return false;
  if (!data_->scanned)
    data_->Scan();
  return data_->Holds(file);
}

bool IsFileInUse(const QString& path, TOpenFiles& openFiles) {
  if (RefusesWriting(QFile::encodeName(path).constData()))
    return true;
  if (!openFiles.Holds(path))
    return false;
  openFiles.Refresh();
  return openFiles.Holds(path);
}
