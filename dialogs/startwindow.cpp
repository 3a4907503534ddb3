// Start screen: centred a little above the middle, "Start" hands over to the board. The
// picture is the renderer's, with the name written over it in the window's fonts.
#include "dialogs/startwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "render/canvas.h"
#include "render/startpicture.h"
#include "ui/accessible.h"
#include "ui/services.h"

namespace poko {

QImage StartWindow::titlePicture(const QString& name) {
    Canvas canvas(rgb(0, 0, 0));
    startpicture::draw(canvas);
    QImage image = QImage(reinterpret_cast<const uchar*>(canvas.pixels()), canvas.width(),
                          canvas.height(), QImage::Format_RGB32)
                       .copy();
    // The name, outlined so it stands out on the sky; a name longer than the Japanese one
    // steps down until it fits with a margin.
    QPainter p(&image);
    QFont font = windowFont(34, true);
    font.setPixelSize(startpicture::kNamePixels);
    while (QFontMetrics(font).horizontalAdvance(name) >
               startpicture::kWidth - startpicture::kNameMargin &&
           font.pixelSize() > 12)
        font.setPixelSize(font.pixelSize() - 2);
    const int width = QFontMetrics(font).horizontalAdvance(name);
    QPainterPath text;
    text.addText((startpicture::kWidth - width) / 2.0, startpicture::kNameBaseline, font, name);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qcolor(kNameOutline), startpicture::kNameOutline, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(qcolor(kNameFill));
    p.drawPath(text);
    return image;
}

StartWindow::StartWindow(const Assets& assets, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      title_(titlePicture(tr("ぽこぽこどん太"))) {
    setObjectName(QStringLiteral("frmStart"));
    setAccessibleRole(this, QAccessible::Dialog);
    setWindowTitle(tr("ぽこぽこどん太"));
    setWindowIcon(QIcon(QPixmap::fromImage(assets.icon)));
    resize(twips(6648), twips(4080 + 375) + 8);

    auto* intro = new QPushButton(tr("ｹﾞｰﾑ紹介"), this);
    intro->setObjectName(QStringLiteral("Command2"));
    intro->setGeometry(twipsRect(3870, 4080, 1140, 375));
    intro->setFont(windowFont(9.6, true, true));
    auto* start = new QPushButton(tr("Start"), this);
    start->setObjectName(QStringLiteral("Command1"));
    start->setGeometry(twipsRect(5250, 4080, 1140, 375));
    start->setFont(windowFont(9.6, true, true));
    // A flat face in the design's colour, focused or not; the style would draw a gradient.
    start->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid rgb(96, 96, 96);"
                       " border-radius: 2px; }"
                       "QPushButton:focus { border: 2px solid rgb(64, 64, 64); }"
                       "QPushButton:pressed { border: 2px inset rgb(96, 96, 96); }")
            .arg(qcolor(kStartButton).name()));

    connect(intro, &QPushButton::clicked, this, [this] { emit helpChosen(1001); });
    connect(start, &QPushButton::clicked, this, [this] {
        starting_ = true;
        close();
        emit startChosen();
    });
    // Start is the default: Enter starts wherever the focus is, without drawing the button as
    // focused.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, start, &QPushButton::click);
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(designPosition(area, size()));
    }
    keepOffTaskBar(this);
}

void StartWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, title_);
}

void StartWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!starting_) emit closedByUser();
}

}  // namespace poko
