/*
 * Checks the TextFile routines: the EInOutError codes raised by misuse and by failing devices,
 * integer parsing with its range and error cases, line splitting at CRLF, LF or CR, reads past the
 * end, Windows-1252 decoding and encoding, and how Rewrite, Append, Reset, AssignFile and
 * destruction flush and close. Each test writes a fixture with the qxtest helpers and calls the
 * routines in the order a caller would.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The code of the EInOutError op raises, or 0 when it raises none; other exceptions pass through
// to the test.
int CodeOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const EInOutError& e) {
    return e.ErrorCode();
  }
  return 0;
}

QString Temp(const char* name) { return qxtest::TempPath(QString::fromLatin1(name)); }

// ---- I/O result codes

TEST(TextFileCodes, OpenAndUseFailures) {
  const QString existing = Temp("exists.txt");
  qxtest::WriteBytes(existing, "1\r\n");
  struct Row {
    const char* what;
    int code;
    std::function<void()> op;
  };
  // Each row gives a description, the expected code and the operations that must raise it.
  const Row rows[] = {
      {"Reset of a missing file", 2, [] { TextFile f; AssignFile(f, Temp("none.txt")); Reset(f); }},
      {"Append to a missing file", 2, [] { TextFile f; AssignFile(f, Temp("none.txt")); Append(f); }},
      {"Reset in a missing folder", 3, [] { TextFile f; AssignFile(f, Temp("no/none.txt")); Reset(f); }},
      {"Rewrite in a missing folder", 3, [] { TextFile f; AssignFile(f, Temp("no/x.txt")); Rewrite(f); }},
      {"path through a file", 3,
       [&] { TextFile f; AssignFile(f, existing + QStringLiteral("/x")); Reset(f); }},
      {"Reset of a folder", 5, [] { TextFile f; AssignFile(f, qxtest::TempRoot()); Reset(f); }},
      {"Rewrite of a folder", 5, [] { TextFile f; AssignFile(f, qxtest::TempRoot()); Rewrite(f); }},
      {"read failure", 100,
       [] { TextFile f; AssignFile(f, QStringLiteral("/proc/self/mem")); Reset(f); ReadLn(f); }},
      {"write failure at close", 101,
       [] { TextFile f; AssignFile(f, QStringLiteral("/dev/full")); Rewrite(f); WriteLn(f, 1); CloseFile(f); }},
      {"write failure of a long line", 101,
       [] {
         // No CloseFile here: the 200000-character line must raise 101 within the lambda, in
         // WriteLn or when f is destroyed.
         TextFile f;
         AssignFile(f, QStringLiteral("/dev/full"));
         Rewrite(f);
         WriteLn(f, QString(200000, QLatin1Char('x')));
       }},
      {"Reset without a name", 102, [] { TextFile f; Reset(f); }},
      {"Rewrite without a name", 102, [] { TextFile f; Rewrite(f); }},
      {"ReadLn of a closed file", 103, [&] { TextFile f; AssignFile(f, existing); ReadLn(f); }},
      {"WriteLn to a closed file", 103, [&] { TextFile f; AssignFile(f, existing); WriteLn(f); }},
      {"Eof of a closed file", 103, [&] { TextFile f; AssignFile(f, existing); Eof(f); }},
      {"CloseFile twice", 103, [&] { TextFile f; AssignFile(f, existing); Reset(f); CloseFile(f); CloseFile(f); }},
      {"ReadLn of an output file", 104,
       [] { TextFile f; AssignFile(f, Temp("o.txt")); Rewrite(f); QString s; ReadLn(f, s); }},
      {"WriteLn to an input file", 105,
       [&] { TextFile f; AssignFile(f, existing); Reset(f); WriteLn(f, QStringLiteral("x")); }},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CodeOf(r.op), r.code) << r.what;
}

TEST(TextFileCodes, NoPermissionToRead) {
  const QString path = Temp("secret.txt");
  qxtest::WriteBytes(path, "x\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
  // Root ignores permission bits, so the open runs as an ordinary user to get 5.
  qxtest::AsOrdinaryUser([&] { EXPECT_EQ(CodeOf([&] { TextFile f; AssignFile(f, path); Reset(f); }), 5); });
}

TEST(TextFileCodes, NumbersThatAreNotNumbers) {
  struct Row {
    const char* text;
    int code;
    int value;
  };
  // Leading whitespace and line breaks are skipped, blank input reads 0, both int32 limits are
  // accepted (the minimum spelled as an expression because 2147483648 is not an int), and
  // overflow, a trailing non-digit, a lone sign or a decimal point raise 106.
  const Row rows[] = {
      {"12\r\n", 0, 12},          {"  \t\r\n -7 rest\r\n", 0, -7}, {"+5", 0, 5},
      {"", 0, 0},                 {" \r\n \r\n", 0, 0},            {"2147483647", 0, 2147483647},
      {"-2147483648", 0, -2147483647 - 1},
      {"abc\r\n", 106, 0},        {"12x\r\n", 106, 0},             {"-\r\n", 106, 0},
      {"2147483648", 106, 0},     {"99999999999999999999", 106, 0}, {"1.5", 106, 0},
  };
  for (const Row& r : rows) {
    const QString path = Temp("n.txt");
    qxtest::WriteBytes(path, r.text);
    TextFile f;
    AssignFile(f, path);
    Reset(f);
    // -99 would show a Read that left value untouched.
    int value = -99;
    EXPECT_EQ(CodeOf([&] { Read(f, value); }), r.code) << r.text;
    if (r.code == 0) {
      EXPECT_EQ(value, r.value) << r.text;
    }
  }
}

// ---- reading

TEST(TextFileRead, LinesEndAtCrLfLfOrCr) {
  const QString path = Temp("lines.txt");
  // "\r\n\r\n" gives one empty line, and "last", with no terminator, is still a line.
  qxtest::WriteBytes(path, "a\r\nb\nc\rd\r\n\r\nlast");
  TextFile f;
  AssignFile(f, path);
  Reset(f);
  QStringList lines;
  while (!Eof(f)) {
    QString s;
    ReadLn(f, s);
    lines << s;
  }
  EXPECT_EQ(lines, QStringList({"a", "b", "c", "d", "", "last"}));
  CloseFile(f);
}

TEST(TextFileRead, AtTheEndLinesAreEmptyAndNumbersZero) {
  const QString path = Temp("short.txt");
  // cols 3 and rows 2 ask for 6 cells; only "A" exists, so the five reads past the end give "".
  qxtest::WriteBytes(path, "3\r\n2\r\nA\r\n");
  TextFile f;
  AssignFile(f, path);
  Reset(f);
  int cols = 0, rows = 0;
  ReadLn(f, cols);
  ReadLn(f, rows);
  QStringList cells;
  for (int i = 0; i < cols * rows; ++i) {
    // Preset so a ReadLn that left s unchanged would show as "unset".
    QString s = QStringLiteral("unset");
    ReadLn(f, s);
    cells << s;
  }
  EXPECT_EQ(cells, QStringList({"A", "", "", "", "", ""}));
  EXPECT_TRUE(Eof(f));
  EXPECT_TRUE(Eoln(f));
  int n = -1;
  // A number read at end of file gives 0 without raising.
  Read(f, n);
  EXPECT_EQ(n, 0);
  CloseFile(f);
}

TEST(TextFileRead, NumberThenRestOfLine) {
  const QString path = Temp("num.txt");
  // Read skips the leading empty line and the spaces to find 12.
  qxtest::WriteBytes(path, "\r\n  12 trailing words\r\nnext\r\n");
  TextFile f;
  AssignFile(f, path);
  Reset(f);
  int n = 0;
  Read(f, n);
  EXPECT_EQ(n, 12);
  // " trailing words" still waits on the line; ReadLn drops it.
  EXPECT_FALSE(Eoln(f));
  ReadLn(f);
  QString s;
  ReadLn(f, s);
  EXPECT_EQ(s, QStringLiteral("next"));
  EXPECT_TRUE(Eof(f));
}

TEST(TextFileRead, DecodesWindows1252AndLongLines) {
  const QString path = Temp("long.txt");
  // High bytes on the first line; the 300000-byte second line has no terminator and must come back
  // whole.
  QByteArray bytes("\xC5\xC4\xD6\x80\r\n");
  bytes += QByteArray(300000, 'z');
  qxtest::WriteBytes(path, bytes);
  TextFile f;
  AssignFile(f, path);
  Reset(f);
  QString s;
  ReadLn(f, s);
  EXPECT_EQ(s, QStringLiteral("ÅÄÖ€"));
  ReadLn(f, s);
  EXPECT_EQ(s, QString(300000, QLatin1Char('z')));
}

// ---- writing

TEST(TextFileWrite, CrLfLinesInWindows1252) {
  const QString path = Temp("grid.vrb");
  TextFile f;
  AssignFile(f, path);
  Rewrite(f);
  WriteLn(f, 12);
  Write(f, QStringLiteral("Å"));
  Write(f, -3);
  WriteLn(f);
  WriteLn(f, QStringLiteral("AB"));
  WriteLn(f, QStringLiteral("€日"));
  CloseFile(f);
  // Write leaves the line open, so "Å" and -3 share a line; a character Windows-1252 lacks is
  // written as '?'.
  EXPECT_EQ(qxtest::ReadBytes(path), QByteArray("12\r\n\xC5-3\r\nAB\r\n\x80?\r\n"));
}

TEST(TextFileWrite, RewriteTruncatesAndAppendAdds) {
  const QString path = Temp("log.txt");
  qxtest::WriteBytes(path, "old old old\r\n");
  TextFile f;
  AssignFile(f, path);
  // Rewrite truncates the old content before "one".
  Rewrite(f);
  WriteLn(f, QStringLiteral("one"));
  CloseFile(f);
  // Append reuses the name given to AssignFile after CloseFile and adds at the end.
  Append(f);
  WriteLn(f, QStringLiteral("two"));
  CloseFile(f);
  EXPECT_EQ(qxtest::ReadBytes(path), QByteArray("one\r\ntwo\r\n"));
}

TEST(TextFileWrite, ReopeningClosesAndAssigningAnOpenFileFlushes) {
  const QString a = Temp("a.txt");
  const QString b = Temp("b.txt");
  TextFile f;
  AssignFile(f, a);
  Rewrite(f);
  WriteLn(f, QStringLiteral("first"));
  // The line read back proves Reset wrote the output before reopening for input.
  Reset(f);  // closes the output (writing it) and reads from the start
  QString s;
  ReadLn(f, s);
  EXPECT_EQ(s, QStringLiteral("first"));
  // Rewrite empties a again, so only "second" ends up in it.
  Rewrite(f);
  WriteLn(f, QStringLiteral("second"));
  // Reassigning an open output file writes out its buffered line before the name changes.
  AssignFile(f, b);
  EXPECT_EQ(qxtest::ReadBytes(a), QByteArray("second\r\n"));
  EXPECT_EQ(f.FileName(), b);
}

TEST(TextFileWrite, DestroyingAnOpenFileKeepsWhatWasWritten) {
  const QString path = Temp("d.txt");
  {
    TextFile f;
    AssignFile(f, path);
    Rewrite(f);
    WriteLn(f, QStringLiteral("kept"));
  }
  // Destruction without CloseFile still wrote the buffered line.
  EXPECT_EQ(qxtest::ReadBytes(path), QByteArray("kept\r\n"));
}

TEST(TextFileWrite, LargeOutputRoundTrips) {
  const QString path = Temp("big.txt");
  TextFile f;
  AssignFile(f, path);
  Rewrite(f);
  for (int i = 0; i < 20000; ++i)
    WriteLn(f, i);
  CloseFile(f);
  Reset(f);
  for (int i = 0; i < 20000; ++i) {
    int n = -1;
    ReadLn(f, n);
    // ASSERT stops at the first mismatch rather than reporting every later line.
    ASSERT_EQ(n, i);
  }
  // After the last line's CRLF the file is at its end.
  EXPECT_TRUE(Eof(f));
}

}  // namespace
