/*
 * Encodes and decodes the archive's 164-byte member headers and the header block, and keeps the
 * in-memory list of headers. Every number is written and read one byte at a time, least
 * significant byte first, so the bytes do not depend on the host's byte order. TFileHeaders keeps
 * headers in the order they were added. It builds a name index that ignores ASCII case on the
 * first IndexOf, and Add extends it afterwards. It caches the size totals until Add, Clear or the
 * non-const FileHeaders makes them stale. EncodeHeaderBlock sets each header's NextHeader in the
 * list itself before encoding, so the list and the written bytes agree.
 */
#include "installer/engine/cmp_TOndxCompress_Format.h"

#include "installer/engine/cmp_TOndxCompress_Texts.h"
#include "installer/engine/routines_Exceptions.h"
#include "platform/rtl/Streams.h"

#include <cmath>
#include <cstring>

namespace {

void PutInt32(char* p, std::int32_t v) {
  // The value is cast to unsigned so that the shifts are well defined for negative values: -1
  // becomes FF FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int32_t GetInt32(const char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

void PutDouble(char* p, double v) {
  std::uint64_t u = 0;
  // memcpy moves the double's bit pattern into an integer without breaking aliasing rules, so the
  // 8 bytes can be stored in the same order as the int32 fields.
  std::memcpy(&u, &v, sizeof u);
  for (int i = 0; i < 8; ++i)
    p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

double GetDouble(const char* p) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i)
    u |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  double v = 0;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// A length byte and the text's bytes; the field is zero filled.
void PutShortString(char* p, const QByteArray& bytes) {
  // This relies on CheckHeaderFits having limited the text to 100 or 20 bytes, so the length fits
  // in one byte and the copy stays inside its field. The rest of the field keeps the caller's
  // zeros.
  p[0] = static_cast<char>(bytes.size());
  std::memcpy(p + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString GetShortString(const char* p, int maxLen) {
  const int len = static_cast<unsigned char>(p[0]);
  // The length byte reads as 0 to 255. A length above the field's maximum, for example 150 in the
  // 100-byte name field, is rejected as corrupt instead of reading into the fields that follow.
  if (len > maxLen)
    throw EocDamaged(QString::fromLatin1(kOcCorrupt));
  return QString::fromUtf8(p + 1, len);
}

}  // namespace

QByteArray EncodeFileHeader(const TFileHeaderRec& rec) {
  // The check runs first, so a name or version that is too long raises EOndxCompress before any
  // byte is produced.
  CheckHeaderFits(rec);
  // The buffer starts zeroed, so the padding at offsets 13-15, 121-123 and 162-163 and the unused
  // tails of both strings stay zero.
  QByteArray out(kOcHeaderSize, '\0');
  char* p = out.data();
  PutInt32(p + 0, rec.Number);
  PutDouble(p + 4, rec.FileDate);
  p[12] = static_cast<char>(rec.EndDisk);
  PutInt32(p + 16, rec.LastByte);
  PutShortString(p + 20, rec.SourceName.toUtf8());
  PutInt32(p + 124, rec.NextHeader);
  PutInt32(p + 128, rec.FileSize);
  PutInt32(p + 132, rec.DataStart);
  PutInt32(p + 136, rec.CompressedSize);
  p[140] = static_cast<char>(rec.StartDisk);
  PutShortString(p + 141, rec.Version.toUtf8());
  return out;
}

TFileHeaderRec DecodeFileHeader(const QByteArray& bytes) {
  // Any length other than 164 counts as corrupt, so every fixed offset below lies inside the
  // buffer.
  if (bytes.size() != kOcHeaderSize)
    throw EocDamaged(QString::fromLatin1(kOcCorrupt));
  const char* p = bytes.constData();
  TFileHeaderRec rec;
  rec.Number = GetInt32(p + 0);
  rec.FileDate = GetDouble(p + 4);
  rec.EndDisk = static_cast<std::uint8_t>(p[12]);
  rec.LastByte = GetInt32(p + 16);
  rec.SourceName = GetShortString(p + 20, kOcMaxSourceName);
  rec.NextHeader = GetInt32(p + 124);
  rec.FileSize = GetInt32(p + 128);
  rec.DataStart = GetInt32(p + 132);
  rec.CompressedSize = GetInt32(p + 136);
  rec.StartDisk = static_cast<std::uint8_t>(p[140]);
  rec.Version = GetShortString(p + 141, kOcMaxVersion);
  return rec;
}

void CheckHeaderFits(const TFileHeaderRec& rec) {
  // The length is measured in UTF-8 bytes, not characters: 60 two-byte characters make 120 bytes,
  // which is refused.
  if (rec.SourceName.toUtf8().size() > kOcMaxSourceName)
    throw EOndxCompress(QString::fromLatin1(kOcNameTooLong), {rec.SourceName});
  if (rec.Version.toUtf8().size() > kOcMaxVersion)
    throw EOndxCompress(QString::fromLatin1(kOcVersionTooLong), {rec.Version, rec.SourceName});
}

bool IsValidFileDate(TDateTime date) {
  // Before 1899-12-30 the whole part counts the day and the fraction still
  // adds a time: -693593.5 is noon on 0001-01-01.
  constexpr TDateTime kDayBeforeFirst = -693594.0;  // 0000-12-31
  constexpr TDateTime kDayAfterLast = 2958466.0;    // 10000-01-01
  // Both bounds are exclusive, and NaN and infinities fail isfinite, so the range is a half-open
  // span of days.
  return std::isfinite(date) && date > kDayBeforeFirst && date < kDayAfterLast;
}

QString MemberFileName(const QString& storedName) {
  // With neither separator both searches return -1, so cut + 1 is 0 and the whole name comes back.
  // "a\b/c" gives "c", and "dir/" gives an empty string.
  const qsizetype cut = std::max(storedName.lastIndexOf(QLatin1Char('/')),
                                 storedName.lastIndexOf(QLatin1Char('\\')));
  return storedName.mid(cut + 1);
}

bool IsSafeFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
      return false;
  return true;
}

namespace {

// The key of a name that matches without regard to ASCII case.
QString NameKey(const QString& name) {
  QString key = name;
  for (QChar& c : key)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 'a' + 'A');
  return key;
}

}  // namespace

void TFileHeaders::Add(bool readFromArchive, const TFileHeaderRec& rec) {
  // The name is trimmed first, so a name of only spaces is refused as well.
  if (rec.SourceName.trimmed().isEmpty())
    throw EOndxCompress(QString::fromLatin1(kOcInvalidHeader));
  list_.push_back(std::make_unique<TFileHeader>(readFromArchive, rec));
  // The index is updated only once it exists; otherwise the first IndexOf builds it from the whole
  // list.
  if (named_) {
    const QString key = NameKey(rec.SourceName);
    if (!byName_.contains(key))
      byName_.insert(key, Count() - 1);  // a name twice: the first is found
  }
  // The new header's sizes are not in the cached totals yet.
  totalled_ = false;
}

void TFileHeaders::Clear() {
  list_.clear();
  byName_.clear();
  named_ = false;
  totalled_ = false;
}

TFileHeader& TFileHeaders::FileHeaders(int index) {
  if (index < 0 || index >= Count())
    throw EOndxCompress(QString::fromLatin1(kOcBadHeaderIndex), {index});
  // The caller may change the sizes through the returned reference, so the totals are recomputed
  // on the next Totals call.
  totalled_ = false;  // its sizes may change
  return *list_[static_cast<size_t>(index)];
}

const TFileHeader& TFileHeaders::FileHeaders(int index) const {
  if (index < 0 || index >= Count())
    throw EOndxCompress(QString::fromLatin1(kOcBadHeaderIndex), {index});
  return *list_[static_cast<size_t>(index)];
}

int TFileHeaders::IndexOf(const QString& name) const {
  if (!named_) {
    byName_.clear();
    // The walk runs from the end so that, for a duplicate name, the lower index is inserted last
    // and wins. This matches Add's rule that the first header is the one found.
    for (int i = Count() - 1; i >= 0; --i)
      byName_.insert(NameKey(list_[static_cast<size_t>(i)]->Rec().SourceName), i);
    named_ = true;
  }
  return byName_.value(NameKey(name), -1);
}

void TFileHeaders::Totals(std::int64_t& size, std::int64_t& compressed) const {
  if (!totalled_) {
    totalSize_ = 0;
    totalCompressed_ = 0;
    for (const auto& header : list_) {
      // The int32 sizes are summed into int64, so many large members cannot overflow the totals.
      totalSize_ += header->Rec().FileSize;
      totalCompressed_ += header->Rec().CompressedSize;
    }
    totalled_ = true;
  }
  size = totalSize_;
  compressed = totalCompressed_;
}

QByteArray EncodeHeaderBlock(TFileHeaders& headers) {
  QByteArray block(kOcBlockHeadSize, '\0');
  PutInt32(block.data(), headers.Count());
  block[4] = static_cast<char>(headers.Layout());
  // In layout 0 each header sits before its member's data, so the block is only the 5-byte count
  // and layout.
  if (headers.Layout() != 1)
    return block;
  std::int32_t pos = kOcBlockHeadSize;
  for (int i = 0; i < headers.Count(); ++i) {
    TFileHeaderRec& rec = headers.FileHeaders(i).Rec();
    // Headers follow the 5-byte head back to back: the first sits at 5 with NextHeader 169, the
    // second at 169 with NextHeader 333.
    rec.NextHeader = pos + kOcHeaderSize;
    block += EncodeFileHeader(rec);
    pos += kOcHeaderSize;
  }
  return block;
}

void WriteHeaderBlock(TStream& stream, TFileHeaders& headers) {
  const QByteArray block = EncodeHeaderBlock(headers);
  // The block always goes at position 0 of the stream it is given; a short write raises.
  stream.Seek(0, soBeginning);
  if (stream.Write(block.constData(), block.size()) != block.size())
    throw EOndxCompress(QString::fromLatin1(kOcCannotWriteHeaders));
}
