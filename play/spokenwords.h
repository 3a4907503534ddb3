// What a screen reader is told besides what the windows show: the field's name and the news of
// a run (started, paused, a strike, a kind dying out). Both faces say these words, translated
// under poko::Spoken, as the face model hands them over.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace poko::spoken {

inline constexpr const char* kField = QT_TRANSLATE_NOOP("poko::Spoken", "フィールド");
inline constexpr const char* kStarted = QT_TRANSLATE_NOOP("poko::Spoken", "スタートしました");
inline constexpr const char* kPaused = QT_TRANSLATE_NOOP("poko::Spoken", "一時停止しました");
inline constexpr const char* kStrike = QT_TRANSLATE_NOOP("poko::Spoken", "隕石が落ちてきます");
// %1: the kind's name.
inline constexpr const char* kDiedOut = QT_TRANSLATE_NOOP("poko::Spoken", "%1 が絶滅しました");

}  // namespace poko::spoken
