// Help window: a read-only browser over the help document, a close button, nothing else.
#include "dialogs/helpwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "ui/accessible.h"
#include "ui/assets.h"
#include "ui/services.h"

namespace poko {
namespace {

// Where each help context opens. Unknown contexts open at the top.
QString anchorOf(int context) {
    switch (context) {
        case HelpWindow::kBoardContext:
            return QStringLiteral("board");
        case HelpWindow::kStartContext:
            return QStringLiteral("intro");
        default:
            return {};
    }
}

}  // namespace

HelpWindow::HelpWindow(Services& services, QString documentPath, QWidget* parent)
    : QWidget(parent, Qt::Window),
      services_(services),
      documentPath_(documentPath.isEmpty() ? languageDocument() : std::move(documentPath)),
      browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setAccessibleRole(this, QAccessible::Dialog);
    setWindowTitle(tr("ぽこぽこどん太 ヘルプ"));
    if (!Assets::get().icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(Assets::get().icon)));
    setFont(windowFont(10.5));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qcolor(kBackground));
    setPalette(palette);
    setAutoFillBackground(true);

    // Links are handled here, so that only the document's own anchors are ever followed.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    QPalette page = browser_->palette();
    page.setColor(QPalette::Base, qcolor(rgb(255, 255, 248)));
    browser_->setPalette(page);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);

    auto* close = new QPushButton(tr("閉じる"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setFont(windowFont(10.5, true));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Closed from the keyboard as a desktop window is: Escape, and Ctrl+W as a document window.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(browser_);
    layout->addLayout(buttons);
    resize(560, 480);
}

QString HelpWindow::languageDocument() {
    //: The help document written in the language of this translation.
    return tr(":/help/pokopoko.html");
}

bool HelpWindow::loadDocument() {
    QFile file(documentPath_);
    const QByteArray html = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (html.isEmpty()) {
        hide();
        services_.showMessage(parentWidget(), windowTitle(),
                              tr("ヘルプの文書を開けませんでした。\n%1").arg(documentPath_));
        return false;
    }
    // Its pictures lie beside it.
    browser_->setSearchPaths({QFileInfo(documentPath_).path()});
    browser_->setHtml(QString::fromUtf8(html));
    loaded_ = true;
    return true;
}

bool HelpWindow::showTopic(int context) {
    if (!loaded_ && !loadDocument()) return false;
    context_ = context;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    // Scroll after showing: the page is laid out for the width it is shown at.
    const QString anchor = anchorOf(context);
    if (anchor.isEmpty())
        browser_->verticalScrollBar()->setValue(0);
    else
        scrollToTopic(anchor);
    return true;
}

void HelpWindow::scrollToTopic(const QString& anchor) {
    browser_->scrollToAnchor(anchor);
    // The browser brings the anchor's line to the top edge, which cuts off the top of the
    // heading's band: bring the whole block there instead.
    const QTextBlock block = browser_->cursorForPosition(QPoint(4, 1)).block();
    const QRectF r = browser_->document()->documentLayout()->blockBoundingRect(block);
    browser_->verticalScrollBar()->setValue(static_cast<int>(std::floor(r.top())));
}

void HelpWindow::followLink(const QUrl& url) {
    // Only "#name" links inside this document; anything that would leave it is ignored.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment())
        scrollToTopic(url.fragment());
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

}  // namespace poko
