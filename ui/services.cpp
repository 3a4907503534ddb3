// Window services: conversions, the window font, the beep and the OK/Cancel box.
#include "ui/services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace poko {
int twips(int t) {
    return static_cast<int>(std::lround(t / 15.0));
}

QRect twipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

QColor qcolor(Rgb rgb) {
    return QColor::fromRgb(0xFF000000u | rgb);
}

QFont windowFont(double points, bool bold, bool italic) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                      QStringLiteral("IPAGothic")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void fitFont(QLabel* label) {
    QFont font = label->font();
    while (font.pointSizeF() > 6 &&
           QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    if (font != label->font()) label->setFont(font);
}

void setUpToolWindow(QWidget* window, Rgb background, double fontPoints) {
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setFont(windowFont(fontPoints));
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, qcolor(background));
    window->setPalette(palette);
}

void Services::beep() {
    QApplication::beep();
}

void Services::showMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

bool Services::askOkCancel(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

Services& Services::desktop() {
    static Services services;
    return services;
}

}  // namespace poko
