// Every reason and value the world library names, worded through the translations: the texts
// are play/faultphrase.cpp's, Japanese there, English in the translation.
#include "app/faultwords.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "ui/facetext.h"

namespace poko {

QString FaultWords::number(const std::string& plain) {
    // The library writes numbers plainly ("-5", "1.5"); the locale of the interface groups
    // and points them as its language does.
    const QString text = QString::fromStdString(plain);
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    if (whole) return QLocale().toString(n);
    bool fraction = false;
    const double v = text.toDouble(&fraction);
    if (fraction) return QLocale().toString(v, 'g', QLocale::FloatingPointShortest);
    return text;
}

QString FaultWords::words(const Phrase& phrase) {
    if (phrase.text.empty()) return number(phrase.number);
    QString sentence = QCoreApplication::translate(Phrase::kContext, phrase.text.c_str());
    QStringList args;
    for (const Phrase& arg : phrase.args) args.push_back(words(arg));
    return filled(sentence, args);
}

QString FaultWords::describe(const Fault& f) {
    return words(phraseOf(f));
}

QString FaultWords::describe(const Outcome& outcome) {
    if (outcome.fault()) return describe(*outcome.fault());
    return QString::fromStdString(outcome.message());
}

}  // namespace poko
