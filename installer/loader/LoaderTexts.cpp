/*
 * Builds and reads the block of loader texts, finds where a program image ends from its 64-bit
 * little-endian ELF header, and fills "%s" slots. The block is the magic, a count, then each text
 * as a length and its bytes, with every number four bytes little-endian.
 */
#include "installer/loader/LoaderTexts.h"

#include <cstring>

namespace selfextract {

namespace {

// For example, 0x01020304 goes out as 04 03 02 01.
void PutUint32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Fails without moving at when fewer than 4 bytes remain.
bool GetUint32(const std::string& in, std::size_t& at, std::uint32_t& value) {
  if (in.size() < at + 4)
    return false;
  value = 0;
  for (int i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])} << (8 * i);
  at += 4;
  return true;
}

std::uint64_t Little(const unsigned char* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= std::uint64_t{p[i]} << (8 * i);
  return value;
}

}  // namespace

std::string EncodeTextBlock(const std::vector<std::string>& texts) {
  std::string out(kTextBlockMagic, sizeof kTextBlockMagic - 1);
  PutUint32(out, static_cast<std::uint32_t>(texts.size()));
  for (const std::string& text : texts) {
    PutUint32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
  }
  return out;
}

bool DecodeTextBlock(const std::string& bytes, std::vector<std::string>& texts) {
  const std::size_t magic = sizeof kTextBlockMagic - 1;
  if (bytes.size() < magic || bytes.compare(0, magic, kTextBlockMagic) != 0)
    return false;
  std::size_t at = magic;
  std::uint32_t count = 0;
  // A count other than the number of TLoaderText values rejects the block.
  if (!GetUint32(bytes, at, count) || count != static_cast<std::uint32_t>(TLoaderText::Count))
    return false;
  std::vector<std::string> read;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    // at never passes the size here, so the subtraction cannot wrap.
    if (!GetUint32(bytes, at, length) || bytes.size() - at < length)
      return false;
    read.push_back(bytes.substr(at, length));
    at += length;
  }
  // texts changes only on full success, so a failure leaves the defaults.
  texts = std::move(read);
  return true;
}

std::int64_t ProgramImageEnd(const unsigned char* header, std::size_t size) {
  // e_ident: 0x7f "ELF", class 2 (64-bit), data 1 (little-endian).
  if (size < 64 || std::memcmp(header, "\x7f" "ELF", 4) != 0 || header[4] != 2 || header[5] != 1)
    return 0;
  // The end is taken as where the section header table ends (e_shoff plus e_shentsize times
  // e_shnum).
  const std::uint64_t sectionHeaders = Little(header + 0x28, 8);
  const std::uint64_t entrySize = Little(header + 0x3a, 2);
  const std::uint64_t entries = Little(header + 0x3c, 2);
  const std::uint64_t end = sectionHeaders + entrySize * entries;
  // Zero entries, a wrapped sum or an end at 2^40 or more give 0; for example, 0x1000 + 64 * 30 =
  // 6016.
  return end > sectionHeaders && end < (std::uint64_t{1} << 40) ? static_cast<std::int64_t>(end) : 0;
}

std::string FormatText(const std::string& text, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each "%s" takes the next argument, and one with none left vanishes; for example, "Cannot
    // read %s" with {"a"} gives "Cannot read a".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
      if (next != args.end())
        out += *next++;
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace selfextract
