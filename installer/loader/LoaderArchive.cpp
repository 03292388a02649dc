/*
 * Reads and unpacks the archive the loader carries. ReadMembers reads a 5-byte block head, then
 * walks the chained 164-byte member headers, checking each one against the archive length and its
 * neighbours before any file is written. ExtractMember inflates one checked member through zlib
 * into a hidden temporary file beside the target and renames it into place only after its size and
 * stream end match. SyncFiles fsyncs the extracted files and their folder in one pass. Every
 * failure is a TLoaderError whose kind tells a damaged archive from a file that cannot be written.
 */
#include "installer/loader/LoaderArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace loader {

namespace {

constexpr int kHeaderSize = 164;
// A 4-byte member count followed by one layout byte, which must be 0.
constexpr int kBlockHead = 5;
constexpr int kMaxName = 100;
constexpr int kMaxVersion = 20;
constexpr size_t kChunk = 65536;

constexpr char kCannotReadCount[] = "Could not read the file header count for the compressed file";
constexpr char kCorrupt[] =
    "Could not read the file headers for the compressed file. The Archive file could possible "
    "be corrupt";
constexpr char kSizeMismatch[] =
    "The decompressed file's size does not match with the actual size of the file.  The file "
    "is ";
constexpr char kCannotCreate[] = "Cannot create the file ";

// Little-endian: the bytes 10 00 00 00 give 16, and FF FF FF FF give -1 through the signed cast.
std::int32_t Int32(const unsigned char* p) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= std::uint32_t{p[i]} << (8 * i);
  return static_cast<std::int32_t>(bits);
}

// Reads exactly size bytes at position without moving the file offset. A short read continues
// where it stopped, an interrupted one is retried, and end of file or an error gives false.
bool ReadAt(int fd, void* buffer, size_t size, std::int64_t position) {
  auto* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, size, position);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    out += got;
    size -= static_cast<size_t>(got);
    position += got;
  }
  return true;
}

// A stored name's last component, refused unless it can only name a file
// inside the folder.
bool SafeName(const std::string& stored, std::string& name) {
  // Both slash kinds count as separators, so ..\dir\a.txt gives a.txt, while dir/ gives an empty
  // name, which is refused.
  const size_t cut = stored.find_last_of("/\\");
  name = cut == std::string::npos ? stored : stored.substr(cut + 1);
  if (name.empty() || name == "." || name == "..")
    return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f)
      return false;
  return true;
}

TMember ParseHeader(const unsigned char* h, std::int64_t position, std::int64_t length,
                    std::int64_t& next) {
  TMember m;
  // Offsets are relative to the header; the name starts at 21, so at most 100 bytes fit before the
  // next-header field at 124.
  const int endDisk = h[12];
  const std::int32_t lastByte = Int32(h + 16);
  const int nameLength = h[20];
  const std::int32_t nextHeader = Int32(h + 124);
  m.FileSize = Int32(h + 128);
  m.DataStart = Int32(h + 132);
  m.CompressedSize = Int32(h + 136);
  const int startDisk = h[140];
  const int versionLength = h[141];
  // The chain must be exact. For a header at 5, data starts at 169; with 100 compressed bytes the
  // last byte is 268 and the next header is at 269, which may not pass the archive's length.
  if (endDisk != 0 || startDisk != 0 || nameLength > kMaxName || versionLength > kMaxVersion ||
      m.FileSize < 0 || m.CompressedSize < 0 || m.DataStart != position + kHeaderSize ||
      std::int64_t{lastByte} != std::int64_t{m.DataStart} + m.CompressedSize - 1 ||
      std::int64_t{nextHeader} != std::int64_t{lastByte} + 1 || nextHeader > length)
    throw TLoaderError(kCorrupt, TLoaderError::kDamaged);
  if (!SafeName(std::string(reinterpret_cast<const char*>(h + 21), nameLength), m.Name))
    throw TLoaderError(kCorrupt, TLoaderError::kDamaged);
  // Set only after every check passes, since the caller passes its own position variable here.
  next = nextHeader;
  return m;
}

class TInflater {
 public:
  TInflater() {
    // inflateInit expects zlib-wrapped data, not raw deflate.
    if (inflateInit(&stream_) != Z_OK)
      throw TLoaderError(zError(Z_MEM_ERROR));
  }
  ~TInflater() { inflateEnd(&stream_); }
  // A copy would share the stream's internal state, and both destructors would end it.
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
};

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR)
      continue;
    // A write that reports zero bytes ends the loop as a failure rather than retrying forever.
    if (put <= 0)
      return false;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

std::vector<TMember> ReadMembers(int fd, std::int64_t start, std::int64_t length) {
  unsigned char head[kBlockHead];
  if (length < kBlockHead || !ReadAt(fd, head, sizeof head, start))
    throw TLoaderError(kCannotReadCount, TLoaderError::kDamaged);
  const std::int32_t count = Int32(head);
  // Layout 0 only: the setup archive is never split.
  if (head[4] != 0 || count < 1 || count > (length - kBlockHead) / kHeaderSize)
    throw TLoaderError(kCorrupt, TLoaderError::kDamaged);
  std::vector<TMember> members;
  std::int64_t position = kBlockHead;
  for (std::int32_t i = 0; i < count; ++i) {
    unsigned char header[kHeaderSize];
    if (position + kHeaderSize > length || !ReadAt(fd, header, sizeof header, start + position))
      throw TLoaderError(kCorrupt, TLoaderError::kDamaged);
    // position enters as this header's offset and comes back as the next header's offset.
    members.push_back(ParseHeader(header, position, length, position));
  }
  return members;
}

std::string TemporaryName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  // /tmp/a/setup.bin becomes /tmp/a/.setup.bin.part, and a bare x becomes .x.part.
  return path.substr(0, name) + "." + path.substr(name) + ".part";
}

bool SyncFiles(const std::vector<std::string>& files, const std::string& folder) {
  std::vector<std::string> all = files;
  // The folder is synced after the files, so the directory entries made by the renames are flushed
  // too.
  all.push_back(folder);
  for (const std::string& path : all) {
    TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0 || ::fsync(fd.Get()) != 0)
      return false;
  }
  return true;
}

void ExtractMember(int fd, std::int64_t start, const TMember& member, const std::string& path,
                   unsigned mode) {
  const std::string temporary = TemporaryName(path);
  // O_EXCL turns a leftover temporary of the same name into a write failure instead of reusing it.
  TFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (out.Get() < 0)
    throw TLoaderError(kCannotCreate + path, TLoaderError::kWrite);
  TInflater inflater;
  z_stream& z = inflater.Stream();
  std::vector<unsigned char> in(kChunk);
  std::vector<unsigned char> outBuffer(kChunk);
  std::int64_t position = start + member.DataStart;
  std::int64_t left = member.CompressedSize;
  std::int64_t written = 0;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    // Input is refilled only once zlib has used all of it. If no compressed bytes remain while the
    // stream has not ended, the data is cut short; a compressed size of 0 fails here on the first
    // pass.
    if (z.avail_in == 0) {
      if (left == 0)
        throw TLoaderError(kSizeMismatch + member.Name, TLoaderError::kDamaged);  // the stream is cut short
      const size_t take = static_cast<size_t>(std::min<std::int64_t>(left, kChunk));
      if (!ReadAt(fd, in.data(), take, position))
        throw TLoaderError(kCorrupt, TLoaderError::kDamaged);
      position += static_cast<std::int64_t>(take);
      left -= static_cast<std::int64_t>(take);
      z.next_in = in.data();
      z.avail_in = static_cast<uInt>(take);
    }
    z.next_out = outBuffer.data();
    z.avail_out = static_cast<uInt>(outBuffer.size());
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END)
      throw TLoaderError(zError(result == Z_BUF_ERROR ? Z_DATA_ERROR : result), TLoaderError::kDamaged);
    const size_t produced = outBuffer.size() - z.avail_out;
    // A program the setup carries (the first member, a runner) stays one.
    if (written == 0 && produced >= 2 &&
        (std::memcmp(outBuffer.data(), "#!", 2) == 0 ||
         (produced >= 4 && std::memcmp(outBuffer.data(), "\x7f" "ELF", 4) == 0)) &&
        ::fchmod(out.Get(), static_cast<mode_t>(mode | S_IXUSR)) != 0)
      throw TLoaderError(kCannotCreate + path, TLoaderError::kWrite);
    written += static_cast<std::int64_t>(produced);
    // Checked before writing, so no more than FileSize bytes ever reach the file.
    if (written > member.FileSize)
      throw TLoaderError(kSizeMismatch + member.Name, TLoaderError::kDamaged);
    if (!WriteAll(out.Get(), outBuffer.data(), produced))
      throw TLoaderError(kCannotCreate + path, TLoaderError::kWrite);
  }
  // The stream must end at exactly the member's size and use every compressed byte; input left
  // over after the stream end counts as damage.
  if (written != member.FileSize || left != 0 || z.avail_in != 0)
    throw TLoaderError(kSizeMismatch + member.Name, TLoaderError::kDamaged);
  // Never over another member of the same name.
  if (!out.Close() ||
      ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
    throw TLoaderError(kCannotCreate + path, TLoaderError::kWrite);
}

}  // namespace loader
