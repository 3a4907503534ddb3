// Every reason and value the world library names, worded through tr(): Japanese here, English
// in the translation.
#include "app/faultwords.h"

#include <QLocale>
#include <cerrno>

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
    if (plain == "not a number") return tr("非数");
    if (plain == "infinity") return tr("無限大");
    if (plain == "minus infinity") return tr("マイナス無限大");
    return text;
}

QString FaultWords::systemError(int error) {
    switch (error) {
        case ENOENT:
            return tr("ファイルかフォルダがありません");
        case EACCES:
        case EPERM:
            return tr("許可がありません");
        case ENOSPC:
        case EDQUOT:
            return tr("ディスクに空きがありません");
        case EROFS:
            return tr("読み出し専用の場所です");
        case EISDIR:
            return tr("フォルダです");
        case ENOTDIR:
            return tr("とちゅうの名前がフォルダではありません");
        case ENAMETOOLONG:
            return tr("名前が長すぎます");
        case EIO:
            return tr("読み書きのエラーです");
        default:
            return tr("システムのエラー %1").arg(error);
    }
}

QString FaultWords::subject(const Fault& f) {
    using S = Fault::Subject;
    const QString kinds[] = {tr("Blue"), tr("Red"), tr("Yellow")};
    const QString kind = f.x >= 1 && f.x <= 3 ? kinds[f.x - 1] : QLocale().toString(f.x);
    const QString x = QLocale().toString(f.x), y = QLocale().toString(f.y);
    switch (f.subject) {
        case S::None:
            return tr("ワールド");
        case S::Cell:
            return tr("マス (%1, %2)").arg(x, y);
        case S::StageTimer:
            return tr("マス (%1, %2) の成長タイマー").arg(x, y);
        case S::Grass:
            return tr("マス (%1, %2) の草").arg(x, y);
        case S::History:
            return tr("推移の記録 %1 の %2 列目").arg(x, y);
        case S::Aggressiveness:
            return tr("%1 の攻撃性").arg(kind);
        case S::Gregariousness:
            return tr("%1 の集団性").arg(kind);
        case S::Activity:
            return tr("%1 の活動性").arg(kind);
        case S::EggLaying:
            return tr("%1 の産卵率").arg(kind);
        case S::KindCount:
            return tr("%1 の数").arg(kind);
        case S::MutationSwitch:
            return tr("突然変異のスイッチ");
        case S::MeteorSwitch:
            return tr("隕石のスイッチ");
        case S::DayCount:
            return tr("経過日数");
        case S::Population:
            return tr("合計数");
        case S::Food:
            return tr("食物料");
        case S::GrassGrowth:
            return tr("草の伸び");
        case S::GraphOrigin:
            return tr("グラフの始まりの日");
        case S::HistoryColumn:
            return tr("その日の推移の列");
        case S::GraphDrawn:
            return tr("描いたグラフの列");
        case S::PlacingFlag:
            return tr("配置中の印");
        case S::MeteorFrame:
            return tr("隕石の場面");
        case S::ImpactColumn:
            return tr("落下地点の列");
        case S::ImpactRow:
            return tr("落下地点の行");
        case S::RandomMode:
            return tr("乱数の方式");
        case S::RandomPosition:
            return tr("乱数の位置");
    }
    return tr("ワールド");
}

QString FaultWords::describe(const Fault& f) {
    using R = Fault::Reason;
    const QString value = number(f.value), lo = number(f.lo), hi = number(f.hi);
    switch (f.reason) {
        case R::Folder:
            return tr("フォルダで、ファイルではありません。");
        case R::NotRegularFile:
            return tr("ふつうのファイルではありません。");
        case R::CannotOpen:
            return tr("開けません: %1。").arg(systemError(f.error));
        case R::CannotRead:
            return tr("読めません: %1。").arg(systemError(f.error));
        case R::CannotCreate:
            return tr("作れません: %1。").arg(systemError(f.error));
        case R::CannotWrite:
            return tr("書き込めません: %1。").arg(systemError(f.error));
        case R::CannotKeepPermissions:
            return tr("置きかえるファイルと同じ許可を付けられません: %1。")
                .arg(systemError(f.error));
        case R::TooLarge:
            return tr("%1 バイトあり、保存したワールドにしては大きすぎます。").arg(value);
        case R::Empty:
            return tr("空のファイルで、保存したワールドではありません。");
        case R::NotSavedWorld:
            return tr("保存したワールドのファイルではありません。");
        case R::Truncated:
            return tr("ファイルがとちゅうで切れています（%2 バイトのうち %1 バイト）。")
                .arg(value, hi);
        case R::NewerFormat:
            return tr("新しい版で保存されています（形式 %1。この版が読めるのは形式 %2 まで）。")
                .arg(value, hi);
        case R::UnknownFormat:
            return tr("知らない形式 %1 です。").arg(value);
        case R::TrailingBytes:
            return tr("ワールドの終わりのあとに %1 バイト余分にあります。").arg(value);
        case R::Damaged:
            return tr("チェックサムが合いません。ファイルがこわれています。");
        case R::OutOfRange:
            return tr("%1 が %2 で、%3〜%4 の範囲の外です。").arg(subject(f), value, lo, hi);
        case R::NotMultiple:
            return tr("%1 が %2 で、%3 の倍数ではありません。").arg(subject(f), value, hi);
        case R::NotWhole:
            return tr("%1 が %2 で、整数ではありません。").arg(subject(f), value);
        case R::Miscounted:
            return tr("ワールドが決まりに合いません: %1 が %2 ですが、草原では %3 です。")
                .arg(subject(f), value, lo);
        case R::OutsideCount:
            return tr("ワールドが決まりに合いません: %1 が %2 ですが、草原では %3〜%4 です。")
                .arg(subject(f), value, lo, hi);
        case R::PlacingAfterStart:
            return tr("配置中に保存されたはずが、%1 日目になっています。").arg(value);
        case R::PlacingInStrike:
            return tr("配置中に保存されたはずが、隕石の落下中になっています。");
        case R::ImpactWithoutStrike:
            return tr("隕石の落下がないのに、落下地点があります。");
        case R::NotATurtle:
            return tr("ワールドが決まりに合いません: %1 に、ありえない値 %2 があります。")
                .arg(subject(f), value);
        case R::DoneBitLeft:
            return tr("ワールドが決まりに合いません: %1 に処理済みの印が残っています。")
                .arg(subject(f));
    }
    return tr("ワールドが決まりに合いません。");
}

QString FaultWords::describe(const Outcome& outcome) {
    if (outcome.fault()) return describe(*outcome.fault());
    return QString::fromStdString(outcome.message());
}

}  // namespace poko
