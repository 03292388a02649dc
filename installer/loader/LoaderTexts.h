#pragma once
// The loader's texts. Their English is here and is also the key of each in
// the setup's language tables; the build writes them, in the setup's
// language as its translator gives them, into setup.exe right after the
// loader's program image (the text block), so that the loader speaks the
// setup's language without a toolkit or a table of its own. The block:
//   "QXTEXTS1", a little-endian uint32 count, then per text a uint32
//   length and that many bytes of UTF-8, in TLoaderText's order.
// Without a block (or with a damaged one) the loader speaks English.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace selfextract {

enum class TLoaderText : int {
  Damaged,         // %s the setup file, %s the part of it
  CannotWrite,     // %s the file, %s the part of the setup, %s the setup file
  NotFound,        // %s the setup file, %s the part of it
  NoCacheFolder,
  CacheNotUtf8,    // %s the folder
  NameNotUtf8,     // %s the file or folder
  CannotStart,     // %s the program, %s the system's reason
  Count
};

inline constexpr const char* kLoaderTexts[] = {
    "The setup file %s is damaged or incomplete: %s cannot be unpacked from it. Get a new copy of the setup "
    "and run it again.",
    "The file %s could not be written. It is %s from the setup file %s. Check that you may write in that "
    "folder, then run the setup again.",
    "The setup file %s was not found, so %s could not be unpacked. Run the setup again and insert the right "
    "disk, or give the folder that holds that file, when the setup asks for it.",
    "The setup has no folder to unpack into: neither XDG_CACHE_HOME nor HOME is set. Set HOME and run the "
    "setup again.",
    "The setup cannot unpack into %s: the name of that folder is not UTF-8. Set XDG_CACHE_HOME to a folder "
    "whose name is, and run the setup again.",
    "The setup cannot start from %s: the name is not UTF-8. Give the setup and its folder names that are, "
    "and start it again.",
    "The setup could not start its installation program %s (%s). Check that programs may run from that "
    "folder, then run the setup again.",
};
static_assert(sizeof kLoaderTexts / sizeof kLoaderTexts[0] == static_cast<int>(TLoaderText::Count));

inline constexpr char kTextBlockMagic[] = "QXTEXTS1";

std::string EncodeTextBlock(const std::vector<std::string>& texts);
// The texts of a block at the start of bytes; false when there is none or
// it is damaged (texts is then left as it was).
bool DecodeTextBlock(const std::string& bytes, std::vector<std::string>& texts);

// Where a program image ends: the end of its ELF section header table,
// which a linked and stripped program has last; 0 when bytes (its start)
// are not a 64-bit ELF header.
std::int64_t ProgramImageEnd(const unsigned char* header, std::size_t size);

// text with each "%s" replaced by the next argument.
std::string FormatText(const std::string& text, std::initializer_list<std::string> args);

}  // namespace selfextract
