// A registry whose disk fills up in the middle of a run: the run ends with
// the room check's words, naming the registry's folder and the bytes it
// lacks, not a key of the uninstall log that was never the point.

#include "BuiltSetupTestSupport.h"
#include "platform/registry/RegistryApi.h"

#include <gtest/gtest.h>

namespace {

class RegistryFullDiskTest : public qxtest::TBuiltSetup {};

TEST_F(RegistryFullDiskTest, AFullRegistryDiskIsToldByItsFolderAndTheBytesItLacks) {
  BuildProduct();
  const qxtest::TSetupRun run =
      RunSetup(Exe(), {}, {{"QX_TEST_FAIL_AT_CHANGE", QStringLiteral("~Trovaly\\Files \"File1\":ENOSPC")}});
  EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(QStringLiteral("The disk is full: ") + RegistryFolder() + QStringLiteral(" needs ")))
      << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains(QStringLiteral(" more bytes of free space. Free that much space and run the setup again.")))
      << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains(QStringLiteral("Files99"))) << run.errors.toStdString();
  EXPECT_FALSE(run.errors.contains(QStringLiteral("Cannot install into registry"))) << run.errors.toStdString();
}

}  // namespace
