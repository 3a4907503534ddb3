// Trend graph window: its controls, the axis and the load routine; the renderer draws the plot.
#include "graph/graphwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "play/facemodel.h"
#include "play/trendview.h"
#include "ui/facetext.h"
#include "ui/services.h"
#include "ui/spritebox.h"

namespace poko {
namespace {

QLabel* label(QWidget* parent, const QString& name, QRect geometry, const QString& text,
              const QFont& font, Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(align);
    fitFont(l);
    return l;
}

QLabel* legend(QWidget* parent, const char* name, QRect geometry, const QString& text,
               double points, Rgb background, Qt::Alignment align = Qt::AlignHCenter) {
    QLabel* l = label(parent, QLatin1String(name), geometry, text, windowFont(points, true, true),
                      align | Qt::AlignTop);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, qcolor(background));
    l->setPalette(palette);
    return l;
}

}  // namespace

GraphWindow::GraphWindow(const WorldState& s, TrendView& trend, const DroppedFuture& dropped,
                         const Assets& assets, QWidget* parent)
    : QWidget(parent, Qt::Window), s_(s), dropped_(dropped), trend_(trend) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("Gragh"));
    setWindowIcon(QIcon(QPixmap::fromImage(assets.icon)));
    setUpToolWindow(this, kBackground, 9);
    // The design's outer size, taken as the client area: the axis labels reach further down
    // than the design's client area and would be cut off.
    resize(twips(7296), twips(5712));

    label(this, QStringLiteral("Label1"), twipsRect(1230, 210, 3765, 435), tr("ぽこぽこ推移グラフ"),
          windowFont(20.4, false, true), Qt::AlignLeft | Qt::AlignTop);
    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->setObjectName(QStringLiteral("Command1"));
    okButton_->setGeometry(twipsRect(5355, 210, 1590, 435));
    okButton_->setFont(windowFont(9, true));
    connect(okButton_, &QPushButton::clicked, this, &GraphWindow::close);

    auto* picPoko = new SpriteBox(this, assets.icon, kBackground);
    picPoko->setObjectName(QStringLiteral("picPoko_1"));
    picPoko->setGeometry(twipsRect(420, 210, 540, 540));
    picPoko->setAttribute(Qt::WA_TransparentForMouseEvents);

    plot_ = new Surface(this, rgb(0, 0, 0));
    plot_->setObjectName(QStringLiteral("picGragh"));
    plot_->move(twipsRect(945, 945, 6105, 4215).topLeft());
    plot_->showCanvas(plotPicture_.canvas());
    plot_->setMouseTracking(false);
    plot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    plot_->setAccessibleName(tr("ぽこぽこ推移グラフ"));
    describePlot();

    legend(this, "Label7_1", twipsRect(90, 1485, 750, 255), tr("食物料"), 9.6, kLegendColour[1]);
    legend(this, "Label7_0", twipsRect(105, 2205, 750, 255), tr("合計数"), 9.6, kLegendColour[0]);
    legend(this, "Label7_2", twipsRect(105, 2940, 750, 255), tr("Blue"), 12, kLegendColour[2]);
    legend(this, "Label8_1", twipsRect(105, 3675, 750, 255), tr("Red"), 12, kLegendColour[3]);
    legend(this, "Label9_1", twipsRect(105, 4410, 750, 255), tr("Yellow"), 12, kLegendColour[4],
           Qt::AlignLeft);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const QFont scaleFont = windowFont(9);
    axisLabels_[1] = label(this, QStringLiteral("lblScale_1"), twipsRect(765, 5220, 855, 225),
                           QStringLiteral("０"), scaleFont, centred);
    axisLabels_[2] = label(this, QStringLiteral("lblScale_2"), twipsRect(3570, 5220, 855, 225),
                           QStringLiteral("２００"), scaleFont, centred);
    axisLabels_[3] = label(this, QStringLiteral("lblScale_3"), twipsRect(6345, 5220, 855, 225),
                           QStringLiteral("４００"), scaleFont, centred);
    axisLabels_[0] = label(this, QStringLiteral("lblScale_0"), twipsRect(3360, 5445, 1275, 225),
                           tr("経過日数"), windowFont(9.6), centred);
    for (QLabel* l : axisLabels_) l->setEnabled(false);  // greyed, as the design shows them
}

GraphWindow::~GraphWindow() {
    delete plot_;  // it shows the plot's canvas, which goes first
}

void GraphWindow::load() {
    trend_.open();
    labelAxis();
    plotPicture_.load(s_, dropped_);
    describePlot();
}

void GraphWindow::restart() {
    plotPicture_.clear(s_, dropped_);
    labelAxis();
}

void GraphWindow::labelAxis() {
    const std::array<int, 3> days = graphAxisDays(s_.GraphOrigin);
    for (int i = 1; i <= 3; ++i) axisLabels_[i]->setNum(days[static_cast<std::size_t>(i) - 1]);
}

void GraphWindow::drawColumns(int first, int last) {
    // The loop runs on the event thread in one go, so no input can reach the window while it
    // draws; disabling the window around it would only repaint every control and take the
    // keyboard focus off OK each day.
    plotPicture_.drawColumns(s_, first, last);
    describePlot();
}

void GraphWindow::describePlot() {
    plot_->setAccessibleDescription(faceText(FaceModel::trendValues(s_)));
}

void GraphWindow::closeEvent(QCloseEvent* event) {
    trend_.stopFeeding();
    event->accept();
    emit closed();
}

}  // namespace poko
