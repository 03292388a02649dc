/*
 * Tests the engine's exception families: which base catches which class, the fixed English texts,
 * and the translator that messages of the IException family pass through. A translator is
 * installed with SetExceptionTranslator, and only that family uses it. Formats are translated
 * before their %s arguments are filled in. A translated format that does not fit the arguments
 * falls back to the English one, and ResetProcessState removes the translator.
 */
#include "installer/engine/routines_Exceptions.h"

#include "platform/rtl/ProcessState.h"

#include <QStringList>

#include <gtest/gtest.h>


namespace {

// Whether a handler for Base catches what was thrown: the engine's handlers
// tell an abort from an installer error and an archive error by family.
template <class Base, class Thrown>
bool CaughtAs(const Thrown& thrown) {
  // The value is thrown as a Thrown and caught by reference to Base, so only an accessible base
  // class matches, and anything else falls to the catch-all.
  try {
    throw thrown;
  } catch (const Base&) {
    return true;
  } catch (...) {
    return false;
  }
}

TEST(ExceptionTree, HandlersCatchEachFamilyByItsBase) {
  EXPECT_TRUE(CaughtAs<EOndrixAbnormal>(EocDiskFull()));
  EXPECT_TRUE(CaughtAs<EOndxCompress>(EocAborted()));
  EXPECT_TRUE(CaughtAs<ECustomOndrixAbnormal>(IEInstall(QStringLiteral("x"))));
  EXPECT_TRUE(CaughtAs<IEInstallCDE>(IEcdeCannotFindOndrixPath()));
  EXPECT_TRUE(CaughtAs<EAI>(EAIUserAbort()));
  // A user's abort is no installer error, and an archive error no IE one.
  EXPECT_FALSE(CaughtAs<ECustomOndrixAbnormal>(EAIUserAbort()));
  EXPECT_FALSE(CaughtAs<IException>(EocDiskFull()));
}

TEST(ExceptionTree, FixedTextsAreWordForWord) {
  EXPECT_EQ(EocDiskFull().Message(), QStringLiteral("The disk is full"));
  EXPECT_EQ(EocAborted().Message(), QStringLiteral("Operation aborted by user"));
  EXPECT_EQ(EAIUserAbort().Message(), QStringLiteral("Installation aborted by the user"));
  EXPECT_EQ(IEcdeCannotFindOndrixPath().Message(),
            QStringLiteral("Cannot find the the Ondrix directory on the ZPK library search path"));
}

// With no translator installed the text is used as given, and the format's %s is filled with the
// argument, so Dlg1 lands in front of the fixed rest.
TEST(IExceptionTranslation, WithoutTranslatorTheEnglishTextStands) {
  EXPECT_EQ(IEInstall(QStringLiteral("Disk error")).Message(), QStringLiteral("Disk error"));
  EXPECT_EQ(IEInstall(QStringLiteral("%s got a nil PO parameter"), {QStringLiteral("Dlg1")}).Message(),
            QStringLiteral("Dlg1 got a nil PO parameter"));
}

TEST(IExceptionTranslation, MessageAndFormatPassTheTranslator) {
  QStringList asked;
  SetExceptionTranslator([&asked](const QString& text) {
    asked.append(text);
    return text == QStringLiteral("%s got a nil PO parameter")
               ? QStringLiteral("%s sai tyhjän parametrin")
               : QStringLiteral("[") + text + QStringLiteral("]");
  });
  EXPECT_EQ(IEInstallContainer(QStringLiteral("Oops")).Message(), QStringLiteral("[Oops]"));
  // The format is translated, the argument is not.
  EXPECT_EQ(IException(QStringLiteral("%s got a nil PO parameter"), {QStringLiteral("Oops")}).Message(),
            QStringLiteral("Oops sai tyhjän parametrin"));
  // The translator ran exactly twice and in this order: once on the plain text, then once on the
  // format, and never on the argument.
  EXPECT_EQ(asked, (QStringList{QStringLiteral("Oops"), QStringLiteral("%s got a nil PO parameter")}));
}

TEST(IExceptionTranslation, TranslatedDefaultTextOfTheCdeException) {
  // Default texts go through the translator too; the uppercasing shows it ran on the whole text.
  SetExceptionTranslator([](const QString& text) { return text.toUpper(); });
  EXPECT_EQ(IEcdeCannotFindOndrixPath().Message(),
            QStringLiteral("CANNOT FIND THE THE ONDRIX DIRECTORY ON THE ZPK LIBRARY SEARCH PATH"));
}

TEST(IExceptionTranslation, OtherFamiliesStayEnglish) {
  SetExceptionTranslator([](const QString&) { return QStringLiteral("translated"); });
  // Archive, disk-full and user-abort errors keep their English text, although this translator
  // would replace any text it is given.
  EXPECT_EQ(EOndxCompress(QStringLiteral("Cannot open the file x")).Message(),
            QStringLiteral("Cannot open the file x"));
  EXPECT_EQ(EocDiskFull().Message(), QStringLiteral("The disk is full"));
  EXPECT_EQ(EAIUserAbort().Message(), QStringLiteral("Installation aborted by the user"));
}

TEST(IExceptionTranslation, AMismatchedTranslatedFormatFallsBackToEnglish) {
  // The translated format asks for three numbers but one string is given, so the English format is
  // filled instead, giving Bad <x>.
  SetExceptionTranslator([](const QString&) { return QStringLiteral("%d %d %d"); });
  EXPECT_EQ(IEInstall(QStringLiteral("Bad <%s>"), {QStringLiteral("x")}).Message(),
            QStringLiteral("Bad <x>"));
}

TEST(IExceptionTranslation, ResetProcessStateClearsTheTranslator) {
  SetExceptionTranslator([](const QString&) { return QStringLiteral("translated"); });
  // After the reset, neither messages nor a direct TranslateExceptionText call see the translator.
  ResetProcessState();
  EXPECT_EQ(IEInstall(QStringLiteral("Plain")).Message(), QStringLiteral("Plain"));
  EXPECT_EQ(TranslateExceptionText(QStringLiteral("Plain")), QStringLiteral("Plain"));
}

TEST(IExceptionTranslation, WhatCarriesTheTranslatedText) {
  SetExceptionTranslator([](const QString&) { return QStringLiteral("Käännetty"); });
  const IEPathSpecifier e(QStringLiteral("Anything"));
  // what() gives the translated text, here with non-ASCII letters, not the English text passed to
  // the constructor.
  EXPECT_STREQ(e.what(), "Käännetty");
}

}  // namespace
