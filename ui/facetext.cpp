// The face model's texts through the translations; numbers are written plainly, as the page
// writes them.
#include "ui/facetext.h"

#include <QCoreApplication>
#include <QStringList>

namespace poko {

// A text that carries a number ends here, and its source and arguments are not looked at.
// Otherwise the arguments are worded first by the same function, so an argument may itself be a
// sentence with arguments of its own.
QString faceText(const Text& text) {
    if (text.number) return QString::number(*text.number);
    const QString sentence = QCoreApplication::translate(text.context, text.source);
    QStringList args;
    for (const Text& arg : text.args) args.push_back(faceText(arg));
    return filled(sentence, args);
}

QString filled(const QString& sentence, const QStringList& args) {
    // Each count needs its own call because arg() takes its strings as separate parameters. The
    // last branch reads args[4], so it serves exactly five.
    switch (args.size()) {
        case 0:
            return sentence;
        case 1:
            return sentence.arg(args[0]);
        case 2:
            return sentence.arg(args[0], args[1]);
        case 3:
            return sentence.arg(args[0], args[1], args[2]);
        case 4:
            return sentence.arg(args[0], args[1], args[2], args[3]);
        default:
            return sentence.arg(args[0], args[1], args[2], args[3], args[4]);
    }
}

QString faceLines(const std::vector<Text>& lines) {
    QStringList words;
    for (const Text& line : lines) words.push_back(faceText(line));
    return words.join(QLatin1Char('\n'));
}

}  // namespace poko
