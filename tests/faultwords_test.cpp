// The reasons a file is refused, worded in the language of the windows: every reason and value
// in Japanese and in English, numbers as the interface language writes them.
#include "app/faultwords.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <cerrno>

#include "ui/language.h"

namespace poko {
namespace {

// Each test runs with German as Qt's default locale, so a number formatted by the default instead
// of the chosen language shows up as a wrong separator.
class FaultWordsTest : public ::testing::Test {
  protected:
    // The environment's locale must not leak into the numbers: a German desktop writes 1,5.
    FaultWordsTest() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The language outlives a test, so Japanese is put back for whatever runs next; an empty
    // string from useLanguage counts as success.
    ~FaultWordsTest() override { EXPECT_EQ(useLanguage(Language::Japanese), QString()); }

    // describe() takes no language and words the fault in the one last chosen, so the switch has
    // to come first. The language stays switched afterwards.
    static std::string words(Language language, const Fault& f) {
        EXPECT_EQ(useLanguage(language), QString());
        return FaultWords::describe(f).toStdString();
    }
};

TEST_F(FaultWordsTest, ReasonsAndValuesInEachLanguage) {
    // The system errors cover both paths: EACCES and ENOENT have words of their own, while EXDEV
    // falls back to its number, 18 on Linux.
    const struct {
        Fault fault;
        const char* japanese;
        const char* english;
    } cases[] = {
        {Fault::count(Fault::Reason::Truncated, 5000, 11578),
         "ファイルがとちゅうで切れています（11,578 バイトのうち 5,000 バイト）。",
         "The file is cut short: 5,000 of 11,578 bytes."},
        {Fault::fractionOutOfRange(Fault::Subject::Aggressiveness, 1.5f, 0.0f, 1.0f, 2),
         "Red の攻撃性 が 1.5 で、0〜1 の範囲の外です。",
         "Out of range: Red aggressiveness is 1.5, not 0 to 1."},
        {Fault::outOfRange(Fault::Subject::StageTimer, 7, 0, 3, 40, -5),
         "マス (40, -5) の成長タイマー が 7 で、0〜3 の範囲の外です。",
         "Out of range: the stage timer in (40, -5) is 7, not 0 to 3."},
        {Fault::system(Fault::Reason::CannotWrite, EACCES), "書き込めません: 許可がありません。",
         "Cannot write it: permission denied."},
        {Fault::system(Fault::Reason::CannotOpen, ENOENT),
         "開けません: ファイルかフォルダがありません。", "Cannot open it: no such file or folder."},
        {Fault::system(Fault::Reason::CannotCreate, EXDEV), "作れません: システムのエラー 18。",
         "Cannot create it: system error 18."},
        {Fault::of(Fault::Reason::Damaged), "チェックサムが合いません。ファイルがこわれています。",
         "The checksum does not match: the file is damaged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.fault));
        EXPECT_EQ(words(Language::Japanese, c.fault), c.japanese);
        EXPECT_EQ(words(Language::English, c.fault), c.english);
    }
}

// Every reason about every subject, with a value of each sort: the Japanese has no English in
// it but the kind names, the English no Japanese, and neither leaves a placeholder.
TEST_F(FaultWordsTest, EveryReasonAndSubjectIsWordedInBothLanguages) {
    // Three Latin letters in a row count as English, so even "Red" would match; that is why the
    // kind names are taken out of the Japanese before this is tried.
    const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    const QRegularExpression japanese(QStringLiteral("[\\x{3000}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    // Finds a %1 or the like that no argument filled.
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    const QStringList kinds = {QStringLiteral("Blue"), QStringLiteral("Red"),
                               QStringLiteral("Yellow")};
    int worded = 0;
    // Both loops end at a named enumerator and step through the numbers between, so a reason or
    // subject added after these is covered only when the bound moves with it.
    for (int r = 0; r <= static_cast<int>(Fault::Reason::DoneBitLeft); ++r) {
        for (int s = 0; s <= static_cast<int>(Fault::Subject::RandomPosition); ++s) {
            // One whole number long enough to be grouped, one long fraction and one value that is
            // words rather than digits.
            for (const char* value : {"-32768", "0.699999988", "not a number"}) {
                Fault f = Fault::of(static_cast<Fault::Reason>(r));
                f.subject = static_cast<Fault::Subject>(s);
                // Stays within 1 to 3, so a subject that reads x as a kind gets a real one:
                // subject 4 gives 1 + 1 = 2.
                f.x = 1 + s % 3;
                f.y = -2;
                f.value = value;
                f.lo = "0";
                f.hi = "235";
                // Odd reasons carry a system error and even ones carry none, so wording is tried
                // with and without it.
                f.error = r % 2 ? ENOSPC : 0;
                SCOPED_TRACE(describe(f));
                QString ja = QString::fromStdString(words(Language::Japanese, f));
                const QString en = QString::fromStdString(words(Language::English, f));
                for (const QString& kind : kinds) ja.remove(kind);
                EXPECT_FALSE(ja.contains(english)) << ja.toStdString();
                EXPECT_FALSE(en.contains(japanese)) << en.toStdString();
                EXPECT_FALSE(ja.contains(placeholder) || en.contains(placeholder));
                // Fails only when the bare digits appear without the grouped form; a sentence that
                // leaves the value out passes.
                EXPECT_FALSE(ja.contains(QLatin1String("32768")) &&
                             !ja.contains(QLatin1String("32,768")))
                    << "a value the locale does not group: " << ja.toStdString();
                ++worded;
            }
        }
    }
    // Guards against loops that never ran, which would otherwise pass with nothing checked.
    EXPECT_GT(worded, 0);
}

}  // namespace
}  // namespace poko
