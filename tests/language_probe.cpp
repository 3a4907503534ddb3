// Prints the language the game would choose in this environment: ja or en.
#include <QCoreApplication>
#include <QLocale>
#include <cstdio>

#include "ui/language.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const poko::Language l = poko::languageFor(QLocale::system().uiLanguages());
    std::puts(l == poko::Language::Japanese ? "ja" : "en");
    return 0;
}
