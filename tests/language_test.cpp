// Which language the windows speak: the rule over the system's UI languages, the real
// environment variables as Qt reads them, and the English translation switched on and off.
#include "ui/language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace poko {
namespace {

const char* nameOf(Language l) {
    return l == Language::Japanese ? "ja" : "en";
}

TEST(LanguageTest, FirstLanguageTheGameHasWinsAndNoLanguageMeansJapanese) {
    const struct {
        QStringList uiLanguages;
        Language expected;
    } cases[] = {
        {{"C"}, Language::Japanese},
        {{"POSIX"}, Language::Japanese},
        {{}, Language::Japanese},
        {{"ja-JP", "ja-Jpan-JP", "ja"}, Language::Japanese},
        {{"en-US", "en-Latn-US", "en"}, Language::English},
        {{"en_GB"}, Language::English},
        {{"de-DE", "de-Latn-DE", "de"}, Language::English},  // a language the game lacks
        {{"de", "de-Latn-DE", "de-DE", "ja", "ja-Jpan-JP", "ja-JP"}, Language::Japanese},
        {{"fr", "en", "ja"}, Language::English},
        {{"jam"}, Language::English},  // Jamaican Creole is not Japanese
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uiLanguages.join(',').toStdString());
        EXPECT_EQ(nameOf(languageFor(c.uiLanguages)), nameOf(c.expected));
    }
}

TEST(LanguageTest, OnlyJaAndEnNameALanguage) {
    EXPECT_EQ(languageNamed(QStringLiteral("ja")), Language::Japanese);
    EXPECT_EQ(languageNamed(QStringLiteral("en")), Language::English);
    for (const char* bad : {"", "JA", "fr", "english", "en_US", "ja "})
        EXPECT_FALSE(languageNamed(QLatin1String(bad)).has_value()) << bad;
}

// The variables a desktop sets, read by Qt in a fresh process as the game reads them.
TEST(LanguageTest, EnvironmentChoosesLikeAnyQtProgram) {
    const struct {
        const char* variables;  // NAME=value pairs, blank-separated
        const char* expected;
    } cases[] = {
        {"LANG=C", "ja"},
        {"LANG=POSIX", "ja"},
        {"LANG=C.UTF-8", "ja"},
        {"", "ja"},
        {"LANG=ja_JP.UTF-8", "ja"},
        {"LANG=en_US.UTF-8", "en"},
        {"LANG=de_DE.UTF-8", "en"},
        {"LANG=en_US.UTF-8 LC_ALL=C", "ja"},
        {"LANG=en_US.UTF-8 LC_MESSAGES=ja_JP.UTF-8", "ja"},
        {"LANG=ja_JP.UTF-8 LANGUAGE=en", "en"},
        {"LANG=ja_JP.UTF-8 LANGUAGE=de:ja", "ja"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variables);
        QProcessEnvironment env;  // nothing inherited: only the variables of the case
        for (const QString& pair : QString::fromLatin1(c.variables).split(' ', Qt::SkipEmptyParts))
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(LANGUAGE_PROBE_PATH), {});
        ASSERT_TRUE(probe.waitForFinished(10000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        EXPECT_EQ(probe.readAllStandardOutput().trimmed().toStdString(), c.expected);
    }
}

TEST(LanguageTest, EnglishTranslationComesAndGoes) {
    const auto close = [] { return QCoreApplication::translate("poko::HelpWindow", "閉じる"); };
    ASSERT_EQ(useLanguage(Language::English), QString());
    EXPECT_EQ(close(), QStringLiteral("Close"));
    ASSERT_EQ(useLanguage(Language::English), QString());  // twice is still one translation
    EXPECT_EQ(close(), QStringLiteral("Close"));
    ASSERT_EQ(useLanguage(Language::Japanese), QString());
    EXPECT_EQ(close(), QStringLiteral("閉じる"));
}

// Qt's own texts (the buttons of its message boxes, its file dialogs and their overwrite
// question) and the numbers follow the interface language, whatever the environment's.
TEST(LanguageTest, QtsOwnTextsAndNumbersSpeakTheLanguageOfTheWindows) {
    const auto qt = [](const char* context, const char* text) {
        return QCoreApplication::translate(context, text).toStdString();
    };
    const char* const overwrite = "%1 already exists.\nDo you want to replace it?";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // as LC_ALL=de_DE.UTF-8
    ASSERT_EQ(useLanguage(Language::Japanese), QString());
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "キャンセル");
    EXPECT_NE(qt("QFileDialog", overwrite), overwrite);
    EXPECT_EQ(QLocale().toString(1.5), "1.5");
    EXPECT_EQ(QLocale().toString(11578), "11,578");
    ASSERT_EQ(useLanguage(Language::English), QString());
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), "Cancel");
    EXPECT_EQ(qt("QFileDialog", overwrite), overwrite);
    EXPECT_EQ(QLocale().toString(1.5), "1.5");
    ASSERT_EQ(useLanguage(Language::Japanese), QString());
}

}  // namespace
}  // namespace poko
