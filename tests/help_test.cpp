// The help window and the help document: topics, reopening, a missing document, links, and
// the facts the document states about the game.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextImageFormat>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "dialogs/aboutwindow.h"
#include "dialogs/helpwindow.h"
#include "sim/world.h"
#include "tests/recording_services.h"
#include "ui/assets.h"
#include "ui/language.h"

namespace poko {
namespace {

// The help document of each language, and the heading that opens it.
struct Document {
    Language language;
    const char* path;
    const char* title;
};
// The order matters: later tests take entry 0 as the Japanese document and entry 1 as the English
// one, and DocumentsStateTheDefaultConditions pairs its header rows with these entries by index.
const Document kDocuments[] = {
    {Language::Japanese, ":/help/pokopoko.html", "ぽこぽこどん太 ヘルプ"},
    {Language::English, ":/help/pokopoko_en.html", "Pokopoko Donta Help"},
};

// Counts the calls a URL handler receives, so a test can see that nothing left the program.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    int opened = 0;
  public slots:
    // Called through the string "open" given to QDesktopServices::setUrlHandler, so the name and
    // the slot declaration must stay in step with that call. The URL itself is ignored; only the
    // count matters.
    void open(const QUrl&) { ++opened; }
};

class HelpTest : public ::testing::Test {
  protected:
    // Tests switch the language and do not switch it back, so Japanese is restored here for the
    // next one; an empty string from useLanguage counts as success. Events still queued are then
    // handled while services is alive, since members are destroyed after this body.
    ~HelpTest() override {
        EXPECT_EQ(useLanguage(Language::Japanese), QString());
        QApplication::processEvents();
    }

    // Finds the page by type among the window's children. findChild gives null when there is none,
    // and the callers use the result directly, so a HelpWindow must hold a QTextBrowser.
    static QTextBrowser* browserOf(const HelpWindow& w) { return w.findChild<QTextBrowser*>(); }

    // The block at the top edge of the visible page.
    static QTextBlock topBlock(const HelpWindow& w) {
        // The point is in viewport coordinates, one pixel below the upper edge, so the block found
        // follows the scroll position.
        return browserOf(w)->cursorForPosition(QPoint(10, 1)).block();
    }

    // Anchor names are part of the character format of each text fragment, so a block without
    // fragments gives an empty list, and a name carried by two fragments appears twice.
    static QStringList anchorsIn(const QTextBlock& block) {
        QStringList names;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            names << it.fragment().charFormat().anchorNames();
        return names;
    }

    // Every anchor name the browser knows in its loaded page.
    static QSet<QString> anchorsOfPage(const HelpWindow& w) {
        QSet<QString> names;
        for (QTextBlock b = browserOf(w)->document()->begin(); b.isValid(); b = b.next())
            for (const QString& name : anchorsIn(b)) names.insert(name);
        return names;
    }

    // Clicks the middle of the first link whose target is href.
    static void clickLink(const HelpWindow& w, const QString& href) {
        // The link must already be in view: cursorRect answers in viewport coordinates for the
        // current scroll position, and nothing here scrolls to the link first.
        QTextBrowser* browser = browserOf(w);
        for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                // Compares the target exactly as the document writes it, so "#end" does not match
                // "other.html#end".
                if (f.charFormat().anchorHref() != href) continue;
                QTextCursor cursor(browser->document());
                // Half the length puts the cursor inside the link text: for "down", four
                // characters long, it stands after the second one, and the centre of its rectangle
                // is a point on the link.
                cursor.setPosition(f.position() + f.length() / 2);
                const QPoint at = browser->cursorRect(cursor).center();
                QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        }
        // Reached only when no fragment matched. The failure is not fatal, so the calling test
        // runs on without a click.
        ADD_FAILURE() << "no link to " << href.toStdString();
    }

    static QString writeFile(const QTemporaryDir& dir, const QString& name,
                             const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and its bytes flushed, when the local QFile goes out of scope, so a
        // caller can read the path at once. Empty text leaves a file of zero length.
        file.write(text);
        return path;
    }

    // Qt counts a minimized window as visible, so this finds a second help window even if it is
    // iconified.
    static int visibleHelpWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<HelpWindow*>(w) && w->isVisible()) ++n;
        return n;
    }

    test::RecordingServices services;
    // A reference into services, which must therefore be declared first: members are initialized
    // in order of declaration.
    QStringList& messages = services.messages;
};

// ---- The window ----

TEST_F(HelpTest, WindowsOpenTheDocumentOfTheirLanguage) {
    for (const Document& d : kDocuments) {
        SCOPED_TRACE(d.path);
        ASSERT_EQ(useLanguage(d.language), QString());
        EXPECT_EQ(HelpWindow::languageDocument(), QLatin1String(d.path));
        // No path is passed, so the document has to come from the language chosen just above.
        HelpWindow w(services);
        // 4242 belongs to no topic, which opens the document at its top, where the title heading
        // stands.
        ASSERT_TRUE(w.showTopic(4242));
        EXPECT_EQ(topBlock(w).text(), QString::fromUtf8(d.title));
    }
}

// Every picture the document names is found and shown at the size it asks for.
TEST_F(HelpTest, EveryPictureOfTheDocumentIsShown) {
    for (const Document& d : kDocuments) {
        SCOPED_TRACE(d.path);
        ASSERT_EQ(useLanguage(d.language), QString());
        HelpWindow w(services);
        ASSERT_TRUE(w.showTopic(4242));
        int pictures = 0;
        for (QTextBlock b = browserOf(w)->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat()) continue;
                const QTextImageFormat image = format.toImageFormat();
                SCOPED_TRACE(image.name().toStdString());
                const QVariant loaded =
                    browserOf(w)->loadResource(QTextDocument::ImageResource, QUrl(image.name()));
                // The browser hands a file's bytes over for the document to decode.
                const QImage picture = QImage::fromData(loaded.toByteArray());
                ASSERT_FALSE(picture.isNull());
                // Scales the height asked for by the same factor as the width: a picture 800 wide
                // shown at 400 by 200 must be 800 * 200 / 400 = 400 high. Two pixels are left for
                // rounding. The markup has to give both sizes, because a missing one reads as 0
                // and the check fails.
                EXPECT_NEAR(picture.width() * image.height() / image.width(), picture.height(), 2)
                    << "drawn without distortion";
                ++pictures;
            }
        }
        // Without this, a document with no pictures would pass, since the loops above would check
        // nothing.
        EXPECT_GE(pictures, 1) << "the timeline is shown";
    }
}

TEST_F(HelpTest, EachContextOpensAtItsOwnHeading) {
    const struct {
        int context;
        const char* anchor;
    } cases[] = {{1000, "board"}, {1001, "intro"}};
    for (const auto& c : cases) {
        for (const Document& d : kDocuments) {
            SCOPED_TRACE(c.context);
            SCOPED_TRACE(d.path);
            // The path is given outright, so the language in use plays no part and both documents
            // can be tested in turn.
            HelpWindow w(services, QString::fromLatin1(d.path));
            EXPECT_TRUE(w.showTopic(c.context));
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.context(), c.context);
            // Neither topic is at the start of its document, so a value of 0 would mean that the
            // page never scrolled.
            EXPECT_GT(browserOf(w)->verticalScrollBar()->value(), 0);
            const QTextBlock top = topBlock(w);
            EXPECT_TRUE(anchorsIn(top).contains(QLatin1String(c.anchor)))
                << top.text().toStdString();
            EXPECT_EQ(top.blockFormat().headingLevel(), 2) << top.text().toStdString();
            // The whole heading band shows, not only its line of text.
            const QRectF band = browserOf(w)->document()->documentLayout()->blockBoundingRect(top);
            // Both values are document pixels. With a band starting at 500, a scroll value of 496
            // shows all of it, while 504 would cut off its upper four pixels.
            EXPECT_LE(browserOf(w)->verticalScrollBar()->value(), band.top());
        }
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(HelpTest, OpeningAgainRaisesTheSameWindowAtTheNewTopic) {
    HelpWindow w(services);
    ASSERT_TRUE(w.showTopic(1001));
    // Takes the activation away from the help window, which is then minimized as well, so the
    // second showTopic has to undo both.
    QWidget other;
    other.show();
    other.activateWindow();
    w.showMinimized();
    QApplication::processEvents();

    ASSERT_TRUE(w.showTopic(1000));
    QApplication::processEvents();
    EXPECT_EQ(visibleHelpWindows(), 1);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &w);
    EXPECT_EQ(w.context(), 1000);
    // The window stood at the intro topic before, so finding "board" here proves that the page
    // moved.
    EXPECT_TRUE(anchorsIn(topBlock(w)).contains(QStringLiteral("board")));
}

TEST_F(HelpTest, UnknownContextOpensAtTheTopOfTheDocument) {
    HelpWindow w(services);
    // Scrolls away from the top first; otherwise the value of 0 checked below would hold even if
    // the unknown context did nothing.
    ASSERT_TRUE(w.showTopic(1000));
    EXPECT_TRUE(w.showTopic(4242));
    EXPECT_EQ(w.context(), 4242);
    EXPECT_EQ(browserOf(w)->verticalScrollBar()->value(), 0);
    EXPECT_EQ(topBlock(w).blockFormat().headingLevel(), 1);
}

TEST_F(HelpTest, HelpAndAboutCloseFromTheKeyboardAsDesktopWindowsDo) {
    // Keys on the widget that has the keyboard in each window (the page, the OK button).
    enum class Window { Help, About };
    const struct {
        Window window;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {Window::Help, Qt::Key_Escape, Qt::NoModifier, true},
        {Window::Help, Qt::Key_W, Qt::ControlModifier, true},
        {Window::Help, Qt::Key_W, Qt::NoModifier, false},
        {Window::Help, Qt::Key_Down, Qt::NoModifier, false},
        {Window::About, Qt::Key_Escape, Qt::NoModifier, true},
        {Window::About, Qt::Key_W, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.window == Window::Help ? "help" : "about") << " key " << c.key
                     << " modifiers " << c.modifiers.toInt());
        // Becomes null by itself when the window is destroyed, which is how the closing of the
        // About window can be seen without touching a dead object.
        QPointer<QWidget> window;
        std::unique_ptr<HelpWindow> help;
        if (c.window == Window::Help) {
            help = std::make_unique<HelpWindow>(services);
            ASSERT_TRUE(help->showTopic(HelpWindow::kBoardContext));
            window = help.get();
        } else {
            window = new AboutWindow(Assets::get());  // deletes itself when closed
            window->show();
            window->activateWindow();
        }
        // The focus widget is only settled once the window is active; the key is sent after that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Falls back to the window itself when no widget has the focus. The check that follows
        // makes sure the key goes to the window under test and not to another one.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
        ASSERT_EQ(target->window(), window.data());
        QTest::keyClick(target, c.key, c.modifiers);
        QApplication::processEvents();
        // The null test comes first, so a window that has deleted itself is not dereferenced.
        const bool closed = window.isNull() || !window->isVisible();
        EXPECT_EQ(closed, c.closes);
        // An About window that still exists, as after a plain W, has no other owner here. The help
        // window belongs to the unique_ptr, and deleting it here would destroy it twice.
        if (!window.isNull() && c.window == Window::About) delete window.data();
    }
}

TEST_F(HelpTest, DocumentThatCannotBeLoadedGivesOneMessageAndNoWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString paths[] = {
        dir.filePath(QStringLiteral("missing.html")),      // no such file
        QStringLiteral(":/help/missing.html"),             // no such resource
        writeFile(dir, QStringLiteral("empty.html"), {}),  // nothing in it
        dir.path(),                                        // a directory
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // The list is shared by the windows of the whole test, so it is emptied to count the
        // messages of each path alone.
        messages.clear();
        HelpWindow w(services, path);
        EXPECT_FALSE(w.showTopic(1001));
        EXPECT_EQ(messages.size(), 1);
        EXPECT_FALSE(w.isVisible());
        // A failed opening leaves the context at 0 and does not record the 1001 asked for.
        EXPECT_EQ(w.context(), 0);
    }
}

TEST_F(HelpTest, OnlyLinksToTheDocumentsOwnAnchorsAreFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray filler;
    // The filler goes on both sides of the target heading: before it, to push the heading below
    // the first screen, and after it, so that enough page remains to scroll the heading up to the
    // top edge.
    for (int i = 0; i < 80; ++i) filler += "<p>...</p>";
    const QString path =
        writeFile(dir, QStringLiteral("page.html"),
                  "<html><body><h1>Page</h1><p><a href=\"https://example.com/#end\">web</a> "
                  "<a href=\"other.html#end\">file</a> <a href=\"#end\">down</a></p>" +
                      filler + "<h2 id=\"end\">End</h2>" + filler + "</body></html>");
    UrlCatcher catcher;
    // From here on, https addresses passed to QDesktopServices::openUrl go to the catcher and not
    // to the desktop's browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");

    HelpWindow w(services, path);
    ASSERT_TRUE(w.showTopic(0));
    const QString text = browserOf(w)->toPlainText();
    // Both targets end in "#end", an anchor this page has too. A browser that dropped the rest of
    // the address and followed the fragment would scroll, and the check for 0 would notice.
    for (const char* away : {"https://example.com/#end", "other.html#end"}) {
        SCOPED_TRACE(away);
        clickLink(w, QLatin1String(away));
        EXPECT_EQ(browserOf(w)->verticalScrollBar()->value(), 0);
        EXPECT_EQ(browserOf(w)->toPlainText(), text);
    }
    EXPECT_EQ(catcher.opened, 0);
    // The registration holds for the whole process, so it is removed once the count has been
    // checked.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    clickLink(w, QStringLiteral("#end"));
    EXPECT_TRUE(anchorsIn(topBlock(w)).contains(QStringLiteral("end")));
}

// ---- The document ----

struct Parsed {
    // Empty when the whole document was read; otherwise the other fields hold only what came
    // before the error.
    QString error;
    QStringList anchors;             // ids and <a name>s, in order
    QStringList links;               // targets of "#name" links
    QList<QStringList> defaultRows;  // the cells of the table of default conditions
};

Parsed parseDocument(const QString& path) {
    Parsed p;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        p.error = QStringLiteral("cannot open");
        return p;
    }
    QXmlStreamReader xml(&file);
    // True from the start tag of the table with the id "defaults" until the next table end tag.
    bool inDefaults = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Has to come before the line that skips everything but start tags, or the end of the
        // table would go unnoticed.
        if (xml.isEndElement() && xml.name() == QLatin1String("table")) inDefaults = false;
        if (!xml.isStartElement()) continue;
        const auto attributes = xml.attributes();
        const QString id = attributes.value(QLatin1String("id")).toString();
        if (!id.isEmpty()) p.anchors << id;
        // An <a> that carries both an id and a name adds two entries, so equal values there count
        // as an anchor defined twice.
        if (xml.name() == QLatin1String("a") && attributes.hasAttribute(QLatin1String("name")))
            p.anchors << attributes.value(QLatin1String("name")).toString();
        const QString href = attributes.value(QLatin1String("href")).toString();
        // Keeps the name without its "#": "#board" is stored as "board". Links to other places are
        // left out.
        if (href.startsWith(QLatin1Char('#'))) p.links << href.mid(1);
        if (xml.name() == QLatin1String("table")) inDefaults = id == QLatin1String("defaults");
        if (!inDefaults) continue;
        if (xml.name() == QLatin1String("tr")) p.defaultRows.append(QStringList());
        // readElementText moves the reader to the end of the cell, so ids and links nested inside
        // a cell of this table are not collected. A cell before the first row is skipped, as there
        // is no list to add it to.
        if ((xml.name() == QLatin1String("td") || xml.name() == QLatin1String("th")) &&
            !p.defaultRows.isEmpty())
            p.defaultRows.last()
                << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    if (xml.hasError()) p.error = xml.errorString();
    return p;
}

TEST_F(HelpTest, DocumentsAreWellFormedAndEveryLinkFindsItsAnchor) {
    for (const Document& d : kDocuments) {
        SCOPED_TRACE(d.path);
        const Parsed p = parseDocument(QLatin1String(d.path));
        ASSERT_EQ(p.error, QString());
        // An empty list would let the loop over the links pass without checking anything.
        ASSERT_FALSE(p.links.isEmpty());
        EXPECT_EQ(QSet<QString>(p.anchors.begin(), p.anchors.end()).size(), p.anchors.size())
            << "an anchor is defined twice";

        HelpWindow w(services, QLatin1String(d.path));
        ASSERT_TRUE(w.showTopic(0));
        // The browser parses the page on its own, apart from the XML reader, so an anchor can be
        // present in the file and still be unknown to the browser. Each link is checked against
        // both.
        const QSet<QString> known = anchorsOfPage(w);
        for (const QString& link : p.links) {
            SCOPED_TRACE(link.toStdString());
            EXPECT_TRUE(p.anchors.contains(link));
            EXPECT_TRUE(known.contains(link)) << "the browser does not see this anchor";
        }
    }
}

// A translation covers every topic, in the same order, and links the same way.
TEST_F(HelpTest, DocumentsHaveTheSameTopicsAndLinks) {
    const Parsed japanese = parseDocument(QLatin1String(kDocuments[0].path));
    const Parsed english = parseDocument(QLatin1String(kDocuments[1].path));
    ASSERT_EQ(japanese.error, QString());
    ASSERT_EQ(english.error, QString());
    EXPECT_EQ(english.anchors, japanese.anchors);
    EXPECT_EQ(english.links, japanese.links);
}

// An ASSERT in here leaves only this function, so the caller goes on to the next document.
void checkDefaultConditions(const QString& path, const QStringList& header) {
    WorldState s;
    condDefault(s);
    const std::map<QString, int> kinds = {
        {QStringLiteral("Blue"), 1}, {QStringLiteral("Red"), 2}, {QStringLiteral("Yellow"), 3}};
    const Parsed p = parseDocument(path);
    ASSERT_EQ(p.error, QString());
    ASSERT_EQ(p.defaultRows.size(), 4);  // a header and one row a kind
    EXPECT_EQ(p.defaultRows[0], header);
    QSet<int> seen;
    for (int r = 1; r < 4; ++r) {
        const QStringList& row = p.defaultRows[r];
        ASSERT_EQ(row.size(), 5);
        // Both documents name the kinds by these same keys. Stopping here on an unknown name also
        // keeps the at() below from throwing.
        ASSERT_TRUE(kinds.contains(row[0])) << row[0].toStdString();
        const int k = kinds.at(row[0]);
        seen.insert(k);
        SCOPED_TRACE(row[0].toStdString());
        // The document states whole percentages. Rounding is needed because a fraction such as
        // 0.29 times 100 can come out just under 29 and would be cut to 28. A cell must hold bare
        // digits, since toInt turns text like "29%" into 0.
        EXPECT_EQ(row[1].toInt(), std::lround(s.prmAt[k] * 100));
        EXPECT_EQ(row[2].toInt(), std::lround(s.prmGr[k] * 100));
        EXPECT_EQ(row[3].toInt(), std::lround(s.prmMv[k] * 100));
        EXPECT_EQ(row[4].toInt(), std::lround(s.prmBir[k] * 100));
    }
    // Three rows that repeated a kind would leave fewer than three entries, so this proves that
    // every kind has its row.
    EXPECT_EQ(seen.size(), 3);
}

TEST_F(HelpTest, DocumentsStateTheDefaultConditions) {
    const QStringList headers[] = {{"種類", "攻撃性", "集団性", "活動性", "産卵率"},
                                   {"Kind", "Aggression", "Grouping", "Activity", "Egg rate"}};
    for (int d = 0; d < 2; ++d) {
        SCOPED_TRACE(kDocuments[d].path);
        checkDefaultConditions(QLatin1String(kDocuments[d].path), headers[d]);
    }
}

// The document of each language names the controls as its windows spell them: the Japanese
// as written, the English as translated, without their access keys.
TEST_F(HelpTest, DocumentsNameTheControlsAsTheGameSpellsThem) {
    // Menu items, buttons and labels a player is told to look for, by the window that shows them.
    const std::pair<const char*, const char*> controls[] = {
        {"poko::BoardWindow", "ﾌｧｲﾙ(&F)"},
        {"poko::BoardWindow", "始めから(&N)"},
        {"poko::BoardWindow", "開く(&O)..."},
        {"poko::BoardWindow", "保存(&S)..."},
        {"poko::BoardWindow", "表示ｻｲｽﾞ(&S)"},
        {"poko::BoardWindow", "推移グラフ(&G)"},
        {"poko::BoardWindow", "条件設定(&C)"},
        {"poko::BoardWindow", "ｹﾞｰﾑの紹介(&G)"},
        {"poko::BoardWindow", "再配置"},
        {"poko::ConditionWindow", "初期設定"},
        {"poko::ConditionWindow", "カメの突然変異"},
        {"poko::ConditionWindow", "隕石の落下"},
        {"poko::GraphWindow", "合計数"},
        {"poko::GraphWindow", "食物料"},
        {"poko::GraphWindow", "経過日数"},
    };
    // Strips the access key in either style and the closing dots: "開く(&O)..." becomes "開く", and a
    // translation written like "&Open..." would become "Open".
    const QRegularExpression accessKey(QStringLiteral("\\(&.\\)|&|\\.\\.\\.$"));
    for (const Document& d : kDocuments) {
        SCOPED_TRACE(d.path);
        ASSERT_EQ(useLanguage(d.language), QString());
        QFile file(QLatin1String(d.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& [context, source] : controls) {
            // The first argument is the class name the translation is filed under. Where no
            // translation is found, translate returns the source text, which is the Japanese
            // spelling.
            const QString shown = QCoreApplication::translate(context, source).remove(accessKey);
            // The search runs over the raw markup, so a control name broken up by a tag or written
            // with character entities is not found.
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
        }
        // Where the saved worlds come from and how to open one without the menus.
        for (const char* word : {".poko", "pokopoko --open", "--mini", "--run"})
            EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
    }
}

}  // namespace
}  // namespace poko

#include "help_test.moc"
