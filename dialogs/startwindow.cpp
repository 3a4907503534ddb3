// Start screen: centred a little above the middle, "Start" hands over to the board.
#include "dialogs/startwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include "ui/services.h"

namespace poko {

QImage StartWindow::titlePicture(const Assets& assets) {
    QImage image(357, 234, QImage::Format_RGB32);
    QPainter p(&image);
    // Sky in flat bands, as pixel art would have it, then the grass.
    const QColor sky[4] = {QColor(118, 186, 242), QColor(136, 198, 246), QColor(156, 210, 250),
                           QColor(178, 222, 252)};
    for (int i = 0; i < 4; ++i) p.fillRect(0, i * 40, 357, 40, sky[i]);
    p.fillRect(0, 150, 357, 84, QColor(120, 200, 72));
    p.fillRect(0, 150, 357, 6, QColor(96, 176, 56));
    for (int x = 6; x < 357; x += 23) p.fillRect(x, 170 + (x * 7) % 50, 3, 3, QColor(86, 160, 48));
    // Sun and two clouds.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 120));
    p.drawEllipse(QPoint(318, 30), 18, 18);
    p.setBrush(Qt::white);
    for (QPoint c : {QPoint(60, 118), QPoint(250, 128)}) {
        p.drawEllipse(c, 22, 10);
        p.drawEllipse(c + QPoint(18, -6), 16, 10);
        p.drawEllipse(c + QPoint(-18, 2), 14, 8);
    }

    // The name, outlined so it stands out on the sky.
    // A name longer than the Japanese one steps down until it fits with a margin.
    QFont font = windowFont(34, true);
    font.setPixelSize(46);
    QPainterPath text;
    const QString name = tr("ぽこぽこどん太");
    while (QFontMetrics(font).horizontalAdvance(name) > 357 - 24 && font.pixelSize() > 12)
        font.setPixelSize(font.pixelSize() - 2);
    const int width = QFontMetrics(font).horizontalAdvance(name);
    text.addText((357 - width) / 2.0, 78, font, name);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 140), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 220));
    p.drawPath(text);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The three adults, three times their size, pixel for pixel.
    for (int k = 1; k <= 3; ++k) {
        const QImage sprite = assets.sprites[k].copy(0, 0, 16, 17).scaled(48, 51);
        p.drawImage(52 + (k - 1) * 100, 162 + (k == 2 ? -8 : 0), sprite);
    }
    // And an egg of each kind between them.
    for (int k = 1; k <= 3; ++k) {
        const QImage egg = assets.sprites[3 + k].copy(0, 0, 16, 17).scaled(32, 34);
        p.drawImage(110 + (k - 1) * 34, 196, egg);
    }
    return image;
}

StartWindow::StartWindow(const Assets& assets, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      title_(titlePicture(assets)) {
    setObjectName(QStringLiteral("frmStart"));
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
    start->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(255, 192, 128); border: 1px solid rgb(96, 96, 96);"
        " border-radius: 2px; }"
        "QPushButton:focus { border: 2px solid rgb(64, 64, 64); }"
        "QPushButton:pressed { border: 2px inset rgb(96, 96, 96); }"));

    connect(intro, &QPushButton::clicked, this, [this] { emit helpChosen(1001); });
    connect(start, &QPushButton::clicked, this, [this] {
        starting_ = true;
        close();
        emit startChosen();
    });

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
