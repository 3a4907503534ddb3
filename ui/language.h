// The language of the windows: which one the user's environment asks for, and the translation
// that shows it.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace poko {

// The windows are written in Japanese; English comes from the translation compiled in.
enum class Language { Japanese, English };

// The language for the UI languages the system lists, most preferred first (as
// QLocale::uiLanguages() gives them): the first one the game has wins. "C" and "POSIX" (or no
// list at all), an environment that asks for no language, count as Japanese, the game's own;
// a list that names neither Japanese nor English gives English, which more players read.
Language languageFor(const QStringList& uiLanguages);

// The language of a --lang value, "ja" or "en"; nothing for anything else.
std::optional<Language> languageNamed(const QString& code);

// The locale the windows word numbers in: that of their language.
QLocale localeOf(Language language);

// Makes the windows created from now on speak the language, by installing or removing the
// English translation on the application, with Qt's own Japanese for its dialogs, and making
// the language's locale the default. On failure returns a message to show.
QString useLanguage(Language language);

}  // namespace poko
