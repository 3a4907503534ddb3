// About box: modeless; the game wires the disabling of the board around it.
#include "dialogs/aboutwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "sim/version.h"
#include "ui/accessible.h"
#include "ui/services.h"

namespace poko {

// Lays out the icon, two lines of text and an OK button at fixed places, then joins the ways of
// closing into one path. The button and the Escape key both call close(), and the title bar's
// close box leads to the same closeEvent, which emits closed(). The window deletes itself after
// closing, so whoever opened it must drop or guard its pointer then.
AboutWindow::AboutWindow(const Assets& assets, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmPokoVersion"));
    setAccessibleRole(this, QAccessible::Dialog);
    setWindowTitle(tr("バージョン情報"));
    setWindowIcon(QIcon(QPixmap::fromImage(assets.icon)));
    setAttribute(Qt::WA_DeleteOnClose);
    // The height is the button's bottom edge, its top at 765 plus its height of 330, with 8 added
    // below it.
    resize(twips(4572), twips(765 + 330) + 8);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(QPixmap::fromImage(assets.icon));
    // Only the corner comes from the design; the size is the icon's own, so the picture is neither
    // cut nor padded.
    picture->setGeometry(QRect(twipsRect(270, 135, 0, 0).topLeft(), assets.icon.size()));
    auto* name =
        new QLabel(tr("ぽこぽこどん太    Version %1").arg(QString::fromLatin1(kVersion)), this);
    name->setObjectName(QStringLiteral("Label1"));
    name->setGeometry(twipsRect(756, 144, 3612, 336));
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setFont(windowFont(9));
    auto* maker = new QLabel(tr("© 2026 ぽこぽこ工房"), this);
    maker->setObjectName(QStringLiteral("Label2"));
    maker->setGeometry(twipsRect(720, 360, 3615, 330));
    maker->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    maker->setFont(windowFont(9));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRect(1575, 765, 1725, 330));
    // Enter presses OK, as in any message box; the button holds the focus from the start.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    // Focus given to the window itself passes on to the button.
    setFocusProxy(ok);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes it, as it closes any message box.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    keepOffTaskBar(this);
}

// The deletion asked for by WA_DeleteOnClose comes after this handler, so the window still exists
// while receivers of closed() run.
void AboutWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

}  // namespace poko
