// The face model's texts in the interface's language, through the translations.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "play/facemodel.h"

namespace poko {

QString faceText(const Text& text);
// A translated sentence with its markers %1..%4 filled in one pass, so that a value holding
// "%2" is never filled again.
QString filled(const QString& sentence, const QStringList& args);
// Lines, one under the other.
QString faceLines(const std::vector<Text>& lines);

}  // namespace poko
