// Language choice and the English translation, compiled into the resources under /i18n; Qt's
// own Japanese from the system's Qt translations.
#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace poko {

Language languageFor(const QStringList& uiLanguages) {
    if (uiLanguages.isEmpty()) return Language::Japanese;
    for (const QString& name : uiLanguages) {
        if (name == QLatin1String("C") || name == QLatin1String("POSIX")) return Language::Japanese;
        const QString language =
            name.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
        if (language == QLatin1String("ja")) return Language::Japanese;
        if (language == QLatin1String("en")) return Language::English;
    }
    return Language::English;
}

std::optional<Language> languageNamed(const QString& code) {
    if (code == QLatin1String("ja")) return Language::Japanese;
    if (code == QLatin1String("en")) return Language::English;
    return std::nullopt;
}

QLocale localeOf(Language language) {
    return language == Language::Japanese ? QLocale(QLocale::Japanese, QLocale::Japan)
                                          : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString useLanguage(Language language) {
    // One translator each for the whole process, like the application's own list of them:
    // the game's English, and Qt's Japanese for the texts of its own dialogs (file dialogs,
    // message box buttons), which are English without it.
    static QTranslator english;
    static QTranslator qtJapanese;
    QCoreApplication::removeTranslator(&english);
    QCoreApplication::removeTranslator(&qtJapanese);
    QLocale::setDefault(localeOf(language));
    if (language == Language::Japanese) {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!qtJapanese.load(QStringLiteral("qtbase_ja"), folder)) {
            return QCoreApplication::translate("poko::Language",
                                               "Qt の日本語訳 qtbase_ja.qm が %1 にありません。")
                .arg(folder);
        }
        QCoreApplication::installTranslator(&qtJapanese);
        return {};
    }
    const QString path = QStringLiteral(":/i18n/pokopoko_en.qm");
    if (!english.load(path)) return QStringLiteral("Cannot load the English translation ") + path;
    QCoreApplication::installTranslator(&english);
    return {};
}

}  // namespace poko
