/*
 * Works out the language for user messages from the POSIX locale variables and, for Finnish only,
 * installs a translator that adds the application's own Finnish texts and a few missing Qt texts
 * on top of Qt's qtbase catalogue. UserMessageLanguage reads LC_ALL, LC_MESSAGES and LANG, and
 * lets LANGUAGE override them only when they name a real language. InstallQtTranslations takes
 * that code. QtText and PlatformText look texts up through QCoreApplication, so they give Finnish
 * only while the returned translator is alive and installed. Destroying the translator removes it
 * from the application.
 */
#include "platform/controls/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// "fi_FI.UTF-8@euro" -> "fi"; C and POSIX have no language.
QString LanguageOf(const QString& locale) {
  // The codeset is cut first, then the modifier, then the territory, so "fi_FI@euro" without a
  // codeset is also handled by the '@' step.
  QString language = locale.section(u'.', 0, 0).section(u'@', 0, 0).section(u'_', 0, 0);
  // Also takes tags like "fi-FI" and lower-cases them, so "FI" matches "fi"; an empty or blank
  // locale yields an empty language.
  language = language.section(u'-', 0, 0).trimmed().toLower();
  if (language == QLatin1String("c") || language == QLatin1String("posix")) return {};
  return language;
}

// translate() answers this context from kFinnish alone, never from Qt's loaded catalogue.
constexpr char kPlatformContext[] = "QxPlatform";

// Our dialogs' own texts that Qt's catalogue has no words for.
constexpr struct {
  // Matched byte for byte against the source text with qstrcmp.
  const char* english;
  // UTF-8 text, converted with QString::fromUtf8 when returned.
  const char* finnish;
} kFinnish[] = {
    {"Black", "Musta"},
    {"Maroon", "Viininpunainen"},
    {"Green", "Vihreä"},
    {"Olive", "Oliivinvihreä"},
    {"Navy", "Laivastonsininen"},
    {"Purple", "Purppura"},
    {"Teal", "Sinivihreä"},
    {"Gray", "Harmaa"},
    {"Silver", "Hopea"},
    {"Red", "Punainen"},
    {"Lime", "Limetinvihreä"},
    {"Yellow", "Keltainen"},
    {"Blue", "Sininen"},
    {"Fuchsia", "Fuksianpunainen"},
    {"Aqua", "Vaaleansininen"},
    {"White", "Valkoinen"},
    {"There is no font with that name.\nChoose a font from the list of fonts.",
     "Tämännimistä fonttia ei ole.\nValitse fontti fonttien luettelosta."},
    {"Size must be a number.", "Koon on oltava luku."},
    {"Size must be between %1 and %2 points.", "Koon on oltava %1–%2 pistettä."},
    {"Warning", "Varoitus"},
    {"Error", "Virhe"},
    {"Information", "Ilmoitus"},
    {"Confirm", "Vahvista"},
    {"&All", "&Kaikki"},
};

// Texts of Qt's that its Finnish catalogue lacks: the kinds in a file
// dialog's type column.
constexpr struct {
  // Must equal the context Qt passes; the same English text in another context is left
  // untranslated.
  const char* context;
  const char* english;
  const char* finnish;
} kQtGaps[] = {
    {"QAbstractFileIconProvider", "Folder", "Kansio"},
    {"QAbstractFileIconProvider", "Drive", "Asema"},
    {"QAbstractFileIconProvider", "File", "Tiedosto"},
    {"QAbstractFileIconProvider", "%1 File", "%1-tiedosto"},
};

// Qt's catalogue and our own texts; removed from the application before
// it is freed.
class TInstalledTranslator : public QTranslator {
 public:
  // The check is needed because removeTranslator needs a live application; if the application is
  // already gone there is nothing to remove the translator from.
  ~TInstalledTranslator() override {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::removeTranslator(this);
  }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    // Other contexts go to the loaded qtbase catalogue first. kQtGaps fills in only when that
    // lookup returned empty, and the first matching row wins because later rows then see non-empty
    // text.
    if (qstrcmp(context, kPlatformContext) != 0) {
      QString text = QTranslator::translate(context, source, disambiguation, n);
      for (const auto& row : kQtGaps)
        if (text.isEmpty() && qstrcmp(context, row.context) == 0 && qstrcmp(source, row.english) == 0)
          text = QString::fromUtf8(row.finnish);
      return text;
    }
    // Platform texts ignore disambiguation and n. A source not in the table gives an empty result,
    // and QCoreApplication::translate then falls back to the source text.
    for (const auto& row : kFinnish)
      if (qstrcmp(source, row.english) == 0) return QString::fromUtf8(row.finnish);
    return {};
  }
  // Reported as never empty, because the built-in tables answer even where the loaded file has no
  // entry.
  bool isEmpty() const override { return false; }
};

}  // namespace

// The environment lookup is passed in so that tests can supply their own variables. The first
// non-empty value of LC_ALL, LC_MESSAGES and LANG is used.
QString UserMessageLanguage(const std::function<QString(const char* name)>& environment) {
  QString messages;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    messages = environment(name);
    if (!messages.isEmpty()) break;
  }
  const QString language = LanguageOf(messages);
  // With C, POSIX or nothing set, the result is empty even if LANGUAGE is set.
  if (language.isEmpty()) return {};
  // The first LANGUAGE entry that names a language wins. For example, LANG=en_US.UTF-8 with
  // LANGUAGE="C::fi:en" skips "C" and the empty entry and returns "fi".
  for (const QString& entry : environment("LANGUAGE").split(u':', Qt::SkipEmptyParts)) {
    const QString preferred = LanguageOf(entry);
    if (!preferred.isEmpty()) return preferred;
  }
  return language;
}

QString UserMessageLanguage() {
  // Reads the real process environment.
  return UserMessageLanguage([](const char* name) { return qEnvironmentVariable(name); });
}

std::unique_ptr<QTranslator> InstallQtTranslations(const QString& language) {
  // Returns null for any language but "fi", when there is no application, when qtbase_fi cannot be
  // loaded from Qt's translations folder, or when installation fails. In each of those cases the
  // new translator is destroyed at once.
  if (language != QLatin1String("fi") || QCoreApplication::instance() == nullptr) return nullptr;
  auto translator = std::make_unique<TInstalledTranslator>();
  if (!translator->load(QStringLiteral("qtbase_fi"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return nullptr;
  if (!QCoreApplication::installTranslator(translator.get())) return nullptr;
  return translator;
}

// Takes a text from Qt's catalogue. When the lookup gives back qtSource unchanged, because no
// translator or entry answered, the caller's english wording is used instead.
QString QtText(const char* context, const char* qtSource, const QString& english) {
  const QString translated = QCoreApplication::translate(context, qtSource);
  return translated == QLatin1String(qtSource) ? english : translated;
}

// Gives the kFinnish text while the translator is installed; otherwise it gives english itself.
QString PlatformText(const char* english) { return QCoreApplication::translate(kPlatformContext, english); }
