// Language choice and the English translation, compiled into the resources under /i18n.
#include "ui/language.h"

#include <QCoreApplication>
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

QString useLanguage(Language language) {
    // One translator for the whole process, like the application's own list of them.
    static QTranslator english;
    QCoreApplication::removeTranslator(&english);
    if (language == Language::Japanese) return {};
    const QString path = QStringLiteral(":/i18n/pokopoko_en.qm");
    if (!english.load(path)) return QStringLiteral("Cannot load the English translation ") + path;
    QCoreApplication::installTranslator(&english);
    return {};
}

}  // namespace poko
