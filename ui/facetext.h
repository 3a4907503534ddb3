// The face model's texts in the interface's language, through the translations.
#pragma once

#include <QString>
#include <vector>

#include "play/facemodel.h"

namespace poko {

QString faceText(const Text& text);
// Lines, one under the other.
QString faceLines(const std::vector<Text>& lines);

}  // namespace poko
