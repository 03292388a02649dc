// The loader speaks the texts the build wrote after its program image, and
// English without them: the real loader, started on a setup.exe made of it.
#include "installer/loader/LoaderTexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

QByteArray Loader() {
  QFile file(QStringLiteral(QX_LOADER_PROGRAM));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the program without a display; its exit code and stderr.
int RunLoader(const QString& program, const QString& cache, QString& said) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
  process.setProcessEnvironment(env);
  process.start(program, {});
  if (!process.waitForFinished(30000)) return -1;
  said = QString::fromUtf8(process.readAllStandardError());
  return process.exitCode();
}

QString Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

TEST(LoaderTexts, TheLoaderSaysItsErrorsInTheTextsAfterItsImageElseInEnglish) {
  const QByteArray loader = Loader();
  ASSERT_GE(loader.size(), 64);
  EXPECT_EQ(selfextract::ProgramImageEnd(reinterpret_cast<const unsigned char*>(loader.constData()), 64),
            loader.size());
  std::vector<std::string> texts(std::begin(selfextract::kLoaderTexts), std::end(selfextract::kLoaderTexts));
  texts[static_cast<int>(selfextract::TLoaderText::Damaged)] = "Asennustiedosto %s on vioittunut: %s ei purkaudu.";
  texts[static_cast<int>(selfextract::TLoaderText::NotFound)] = "Asennustiedostoa %s ei löytynyt (%s).";
  const QByteArray block = QByteArray::fromStdString(selfextract::EncodeTextBlock(texts));
  std::vector<std::string> read;
  ASSERT_TRUE(selfextract::DecodeTextBlock(block.toStdString() + "tail", read));
  EXPECT_EQ(read, texts);
  EXPECT_FALSE(selfextract::DecodeTextBlock(block.left(block.size() - 1).toStdString(), read));

  QTemporaryDir dir;
  const QString cache = dir.filePath(QStringLiteral("cache"));
  QString said;
  // A setup.exe with more after the loader and its texts, but no trailer:
  // damaged, in the block's words.
  QDir().mkpath(dir.filePath(QStringLiteral("a")));
  const QString damaged = Write(dir.filePath(QStringLiteral("a/setup.exe")), loader + block + QByteArray(4000, 'x'));
  EXPECT_EQ(RunLoader(damaged, cache, said), 1);
  EXPECT_TRUE(said.contains(QStringLiteral("Asennustiedosto %1 on vioittunut: setup.1 ei purkaudu.").arg(damaged)))
      << said.toStdString();
  // Disk 1's setup.exe (the loader and its texts) without its setup.1.
  QDir().mkpath(dir.filePath(QStringLiteral("b")));
  const QString disk = Write(dir.filePath(QStringLiteral("b/setup.exe")), loader + block);
  EXPECT_EQ(RunLoader(disk, cache, said), 1);
  EXPECT_TRUE(said.contains(QString::fromUtf8("Asennustiedostoa %1 ei löytynyt (setup.1).")
                                .arg(dir.filePath(QStringLiteral("b/setup.1")))))
      << said.toStdString();
  // Without texts: English.
  QDir().mkpath(dir.filePath(QStringLiteral("c")));
  const QString bare = Write(dir.filePath(QStringLiteral("c/setup.exe")), loader + QByteArray(4000, 'x'));
  EXPECT_EQ(RunLoader(bare, cache, said), 1);
  EXPECT_TRUE(said.contains(QString::fromStdString(selfextract::FormatText(
                  selfextract::kLoaderTexts[static_cast<int>(selfextract::TLoaderText::Damaged)],
                  {bare.toStdString(), "setup.1"}))))
      << said.toStdString();
}

}  // namespace
