// Every reason and value the world library names, as the source texts of the translations:
// Japanese here, English in translations/pokopoko_en.ts (context poko::FaultWords).
#include "play/faultphrase.h"

#include <cerrno>

// The translation scanner reads the texts from this marker; without Qt it is the text itself.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace poko {
namespace {

// The source doubles as the lookup key of the translation, so it has to be the very literal marked
// with QT_TRANSLATE_NOOP. The args fill %1, %2, ... by position, and each is a phrase of its own
// that is worded the same way.
Phrase text(const char* source, std::vector<Phrase> args = {}) {
    return Phrase::of(source, std::move(args));
}

// Goes through the plain form, so that the face groups the digits as its language does.
Phrase whole(long long n) {
    return Phrase::numeral(plainNumber(n));
}

// A number as the library writes it plainly; the words it uses where there is no number.
Phrase number(const std::string& plain) {
    // The comparison is exact: a word spelled differently here than in the library would fall
    // through and be passed on as a numeral.
    if (plain == "not a number") return text(QT_TRANSLATE_NOOP("poko::FaultWords", "非数"));
    if (plain == "infinity") return text(QT_TRANSLATE_NOOP("poko::FaultWords", "無限大"));
    if (plain == "minus infinity")
        return text(QT_TRANSLATE_NOOP("poko::FaultWords", "マイナス無限大"));
    // Left without a text, which is how a face tells a number to be formatted from a text to be
    // translated.
    return Phrase::numeral(plain);
}

// Gives a fragment without a full stop, because it fills the %1 of a sentence that brings its own,
// as in "開けません: %1。".
Phrase systemError(int error) {
    switch (error) {
        case ENOENT:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "ファイルかフォルダがありません"));
        case EACCES:
        case EPERM:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "許可がありません"));
        case ENOSPC:
        // A used-up quota is told as a full disk, though the disk itself may still have room.
        case EDQUOT:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "ディスクに空きがありません"));
        case EROFS:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "読み出し専用の場所です"));
        case EISDIR:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "フォルダです"));
        case ENOTDIR:
            return text(
                QT_TRANSLATE_NOOP("poko::FaultWords", "とちゅうの名前がフォルダではありません"));
        case ENAMETOOLONG:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "名前が長すぎます"));
        case EIO:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "読み書きのエラーです"));
        default:
            // An error without wording of its own keeps its number, so that it can still be looked
            // up: 24 gives "システムのエラー 24".
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "システムのエラー %1"),
                        {whole(error)});
    }
}

// What a world fault's values belong to.
Phrase subject(const Fault& f) {
    using S = Fault::Subject;
    // In the order of the kinds 1 to 3, so kind k stands at k - 1. A further entry here also needs
    // the range check below widened.
    static const char* const kinds[] = {QT_TRANSLATE_NOOP("poko::FaultWords", "Blue"),
                                        QT_TRANSLATE_NOOP("poko::FaultWords", "Red"),
                                        QT_TRANSLATE_NOOP("poko::FaultWords", "Yellow")};
    // Worked out before the subject is looked at, so x may be a cell's coordinate here; the range
    // check keeps that from indexing past the table. Kind 2 gives "Red", while a kind of 7 is
    // shown as the number 7.
    const Phrase kind = f.x >= 1 && f.x <= 3 ? text(kinds[f.x - 1]) : whole(f.x);
    const Phrase x = whole(f.x), y = whole(f.y);
    // Without a default label, a compiler that checks switches over enums can point out a subject
    // added without a case.
    switch (f.subject) {
        case S::None:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "ワールド"));
        case S::Cell:
            // These markers are the fragment's own. The whole phrase then fills a single marker of
            // the sentence round it, so the two numberings do not clash.
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "マス (%1, %2)"), {x, y});
        case S::StageTimer:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "マス (%1, %2) の成長タイマー"),
                        {x, y});
        case S::Grass:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "マス (%1, %2) の草"), {x, y});
        case S::History:
            // Here x and y are no place on the field: x picks the record and y the column in it.
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "推移の記録 %1 の %2 列目"), {x, y});
        case S::Aggressiveness:
            // From here to the count of a kind, x holds the kind and y is not used.
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "%1 の攻撃性"), {kind});
        case S::Gregariousness:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "%1 の集団性"), {kind});
        case S::Activity:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "%1 の活動性"), {kind});
        case S::EggLaying:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "%1 の産卵率"), {kind});
        case S::KindCount:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "%1 の数"), {kind});
        case S::MutationSwitch:
            // The subjects from here on exist once in a world, so neither x nor y is read.
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "突然変異のスイッチ"));
        case S::MeteorSwitch:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "隕石のスイッチ"));
        case S::DayCount:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "経過日数"));
        case S::Population:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "合計数"));
        case S::Food:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "食物料"));
        case S::GrassGrowth:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "草の伸び"));
        case S::GraphOrigin:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "グラフの始まりの日"));
        case S::HistoryColumn:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "その日の推移の列"));
        case S::GraphDrawn:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "描いたグラフの列"));
        case S::PlacingFlag:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "配置中の印"));
        case S::MeteorFrame:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "隕石の場面"));
        case S::ImpactColumn:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "落下地点の列"));
        case S::ImpactRow:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "落下地点の行"));
        case S::RandomMode:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "乱数の方式"));
        case S::RandomPosition:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "乱数の位置"));
    }
    // Reached only by a value that matches no case; it is then worded like a fault of the world as
    // a whole.
    return text(QT_TRANSLATE_NOOP("poko::FaultWords", "ワールド"));
}

}  // namespace

// The reason alone picks the sentence and decides which fields of the fault are read. The result
// is a tree: a sentence may hold a subject, which may in turn hold a kind's name.
Phrase phraseOf(const Fault& f) {
    using R = Fault::Reason;
    // All three are converted whatever the reason. What lo and hi mean changes from case to case,
    // so check the case before reusing one.
    const Phrase value = number(f.value), lo = number(f.lo), hi = number(f.hi);
    switch (f.reason) {
        case R::Folder:
            return text(
                QT_TRANSLATE_NOOP("poko::FaultWords", "フォルダで、ファイルではありません。"));
        case R::NotRegularFile:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "ふつうのファイルではありません。"));
        case R::CannotOpen:
            // The code comes from the fault, not from errno, which later calls may have changed by
            // the time the sentence is built.
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "開けません: %1。"),
                        {systemError(f.error)});
        case R::CannotRead:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "読めません: %1。"),
                        {systemError(f.error)});
        case R::CannotCreate:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "作れません: %1。"),
                        {systemError(f.error)});
        case R::CannotWrite:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "書き込めません: %1。"),
                        {systemError(f.error)});
        case R::CannotKeepPermissions:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "置きかえるファイルと同じ許可を付けられません: %1。"),
                        {systemError(f.error)});
        case R::TooLarge:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "%1 バイトあり、保存したワールドにしては大きすぎます。"),
                        {value});
        case R::Empty:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "空のファイルで、保存したワールドではありません。"));
        case R::NotSavedWorld:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "保存したワールドのファイルではありません。"));
        case R::Truncated:
            // Args go by marker number, not by place in the text: %2 comes first here. With value
            // 100 and hi 400 it reads "400 バイトのうち 100 バイト".
            return text(QT_TRANSLATE_NOOP(
                            "poko::FaultWords",
                            "ファイルがとちゅうで切れています（%2 バイトのうち %1 バイト）。"),
                        {value, hi});
        case R::NewerFormat:
            // hi carries the newest format that can be read.
            return text(
                QT_TRANSLATE_NOOP(
                    "poko::FaultWords",
                    "新しい版で保存されています（形式 %1。この版が読めるのは形式 %2 まで）。"),
                {value, hi});
        case R::UnknownFormat:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "知らない形式 %1 です。"), {value});
        case R::TrailingBytes:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "ワールドの終わりのあとに %1 バイト余分にあります。"),
                        {value});
        case R::Damaged:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "チェックサムが合いません。ファイルがこわれています。"));
        case R::OutOfRange:
            // For cell (3, 4) with value 300, lo 0 and hi 255 this reads "マス (3, 4) が 300 で、0〜255
            // の範囲の外です。".
            return text(
                QT_TRANSLATE_NOOP("poko::FaultWords", "%1 が %2 で、%3〜%4 の範囲の外です。"),
                {subject(f), value, lo, hi});
        case R::NotMultiple:
            // hi is the divisor here, not an upper bound, and lo is not used.
            return text(
                QT_TRANSLATE_NOOP("poko::FaultWords", "%1 が %2 で、%3 の倍数ではありません。"),
                {subject(f), value, hi});
        case R::NotWhole:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords", "%1 が %2 で、整数ではありません。"),
                        {subject(f), value});
        case R::Miscounted:
            // lo alone holds the count found on the field; the next case needs both ends, as the
            // field there allows a range.
            return text(QT_TRANSLATE_NOOP(
                            "poko::FaultWords",
                            "ワールドが決まりに合いません: %1 が %2 ですが、草原では %3 です。"),
                        {subject(f), value, lo});
        case R::OutsideCount:
            return text(
                QT_TRANSLATE_NOOP(
                    "poko::FaultWords",
                    "ワールドが決まりに合いません: %1 が %2 ですが、草原では %3〜%4 です。"),
                {subject(f), value, lo, hi});
        case R::PlacingAfterStart:
            // The value is the day the world has reached, so no subject is named.
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "配置中に保存されたはずが、%1 日目になっています。"),
                        {value});
        case R::PlacingInStrike:
            return text(QT_TRANSLATE_NOOP(
                "poko::FaultWords", "配置中に保存されたはずが、隕石の落下中になっています。"));
        case R::ImpactWithoutStrike:
            return text(QT_TRANSLATE_NOOP("poko::FaultWords",
                                          "隕石の落下がないのに、落下地点があります。"));
        case R::NotATurtle:
            return text(QT_TRANSLATE_NOOP(
                            "poko::FaultWords",
                            "ワールドが決まりに合いません: %1 に、ありえない値 %2 があります。"),
                        {subject(f), value});
        case R::DoneBitLeft:
            // Only the place is named; the value found there is left out.
            return text(QT_TRANSLATE_NOOP(
                            "poko::FaultWords",
                            "ワールドが決まりに合いません: %1 に処理済みの印が残っています。"),
                        {subject(f)});
    }
    // Catches a reason that matches no case, so that a caller still gets a full sentence.
    return text(QT_TRANSLATE_NOOP("poko::FaultWords", "ワールドが決まりに合いません。"));
}

}  // namespace poko
