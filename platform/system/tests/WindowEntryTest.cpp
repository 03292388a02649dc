/*
 * Tests the window entry format: writing an entry to a file and reading it back, the errors for a
 * missing file or folder, rejection of malformed or oversized input, and that the wire fuzz seeds
 * decode. Encoding, decoding and the file routines are checked against each other, so each test
 * relies on equality of decoded entries.
 */
#include "platform/system/WindowEntry.h"
#include "platform/system/MessageWire.h"

#include "platform/rtl/Exceptions.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The second window covers the edges of a title and id: quotes, a backslash and non-ASCII letters,
// and the largest unsigned 32-bit id; the two visible flags differ so both values are exercised.
const TWindowEntry Sample{4242, QStringLiteral("4242.sock"),
                          {{1, QStringLiteral("Muokkain"), true},
                           {0xFFFFFFFFu, QStringLiteral("Ääni \"x\" \\ Ö"), false}}};

TEST(WindowEntry, RoundTripsThroughTheFile) {
  const QString path = qxtest::TempPath(QStringLiteral("4242.entry"));
  WriteWindowEntry(path, Sample);
  EXPECT_EQ(ReadWindowEntry(path), Sample);

  // Writing a shorter entry over the same path must replace the file, not merge or append: the
  // reread has one window, not two.
  TWindowEntry changed = Sample;
  changed.windows.pop_back();
  WriteWindowEntry(path, changed);
  EXPECT_EQ(ReadWindowEntry(path), changed);
}

TEST(WindowEntry, MissingFileIsNoEntry) {
  EXPECT_FALSE(ReadWindowEntry(qxtest::TempPath(QStringLiteral("none.entry"))).has_value());
}

TEST(WindowEntry, UnwritableFolderRaisesAndLeavesNothing) {
  const QString path = qxtest::TempPath(QStringLiteral("no/such/folder/1.entry"));
  // The folder does not exist, so creating the file fails; the check after it shows no partial
  // file is left at the path.
  EXPECT_THROW(WriteWindowEntry(path, Sample), EFCreateError);
  EXPECT_FALSE(QFile::exists(path));
}

class BadWindowEntry : public testing::TestWithParam<const char*> {};

TEST_P(BadWindowEntry, IsIgnoredWhole) {
  EXPECT_FALSE(DecodeWindowEntry(QByteArray(GetParam())).has_value()) << GetParam();
}

// Each input must yield no entry at all, never a partial one: a format other than 1, a pid that is
// zero, negative, fractional, past the signed 32-bit range or a string, a socket name that is
// empty, not a string or climbs out of its folder, windows missing or not an array, and window ids
// of 0 or 2^32, a non-string title, a missing visible flag or a non-object element.
INSTANTIATE_TEST_SUITE_P(
    Hostile, BadWindowEntry,
    testing::Values(
        "", "not json", "[]", "{}",
        R"({"format":2,"pid":5,"socket":"5.sock","windows":[]})",
        R"({"format":1,"pid":0,"socket":"5.sock","windows":[]})",
        R"({"format":1,"pid":-5,"socket":"5.sock","windows":[]})",
        R"({"format":1,"pid":5.5,"socket":"5.sock","windows":[]})",
        R"({"format":1,"pid":3000000000,"socket":"5.sock","windows":[]})",
        R"({"format":1,"pid":"5","socket":"5.sock","windows":[]})",
        R"({"format":1,"pid":5,"socket":"../5.sock","windows":[]})",
        R"({"format":1,"pid":5,"socket":"..","windows":[]})",
        R"({"format":1,"pid":5,"socket":"","windows":[]})",
        R"({"format":1,"pid":5,"socket":7,"windows":[]})",
        R"({"format":1,"pid":5,"socket":"5.sock"})",
        R"({"format":1,"pid":5,"socket":"5.sock","windows":{}})",
        R"({"format":1,"pid":5,"socket":"5.sock","windows":[{"id":0,"title":"a","visible":true}]})",
        R"({"format":1,"pid":5,"socket":"5.sock","windows":[{"id":4294967296,"title":"a","visible":true}]})",
        R"({"format":1,"pid":5,"socket":"5.sock","windows":[{"id":1,"title":3,"visible":true}]})",
        R"({"format":1,"pid":5,"socket":"5.sock","windows":[{"id":1,"title":"a"}]})",
        R"({"format":1,"pid":5,"socket":"5.sock","windows":[1]})"));

TEST(WindowEntry, OversizedFileIsIgnored) {
  // The padding is spaces after valid JSON, which a JSON parser accepts, so only the size bound
  // can reject it.
  QByteArray big = EncodeWindowEntry(Sample);
  big.append(QByteArray(int(MaxWindowEntrySize), ' '));
  EXPECT_FALSE(DecodeWindowEntry(big).has_value());
}

}  // namespace

namespace {

// The wire fuzz target starts from these seeds: each must reach its decoder
// and come back from an encode whole, or the fuzzer never gets past the
// format's first check.
TEST(WindowWireSeeds, EachSeedDecodesAndRoundTrips) {
  const QDir corpus(qxtest::DataPath(QStringLiteral("../../fuzz/corpus")));
  int entries = 0;
  int messages = 0;
  // Names starting with wire_entry_ go to the entry decoder, every other wire_ file to the message
  // decoder.
  for (const QString& name : corpus.entryList({QStringLiteral("wire_*")}, QDir::Files)) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray bytes = qxtest::ReadBytes(corpus.filePath(name));
    if (name.startsWith(QStringLiteral("wire_entry_"))) {
      const auto entry = DecodeWindowEntry(bytes);
      ASSERT_TRUE(entry);
      EXPECT_EQ(DecodeWindowEntry(EncodeWindowEntry(*entry)), entry);
      ++entries;
    } else {
      const auto message = DecodeWireMessage(bytes);
      ASSERT_TRUE(message);
      EXPECT_EQ(DecodeWireMessage(EncodeWireMessage(*message)), message);
      ++messages;
    }
  }
  // The minimum counts keep a wrong corpus path, which leaves an empty list, from passing with
  // nothing checked.
  EXPECT_GE(entries, 3);
  EXPECT_GE(messages, 2);
}

}  // namespace
