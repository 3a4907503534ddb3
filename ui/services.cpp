// Window services: conversions, the window font, the beep and the OK/Cancel box.
#include "ui/services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QShortcut>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ui/accessible.h"
#if POKO_HAVE_XCB
#include <xcb/xcb.h>

#include <QGuiApplication>
#endif

namespace poko {
// Dividing by 15.0 keeps the fraction for rounding to the nearest pixel: 100 twips are 6.67, so 7,
// where integer division would give 6.
int twips(int t) {
    return static_cast<int>(std::lround(t / 15.0));
}

// Position and size are rounded separately, so the right edge can differ from the rounded sum:
// left 20 and width 20 give 1 + 1 = 2, while twips(40) is 3.
QRect twipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

QColor qcolor(Rgb rgb) {
    return QColor::fromRgb(0xFF000000u | rgb);
}

// The screen's own origin is added, so a second monitor works too. On a screen 1080 high, a window
// of 600 starts 192 below the top instead of the centred 240.
QPoint designPosition(const QRect& screen, QSize window) {
    return {screen.x() + (screen.width() - window.width()) / 2,
            screen.y() + static_cast<int>((screen.height() - window.height()) / 2.0 * 0.8)};
}

void keepOffTaskBar(QWidget* window) {
#if POKO_HAVE_XCB
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Other platforms (offscreen among them) may offer the interface without a connection.
    if (!x11 || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    xcb_connection_t* c = x11->connection();
    if (!c) return;
    auto intern = [c](const char* name) {
        // The 0 asks the server to create the atom if it does not exist yet.
        const auto cookie =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        // Waits for the server's answer. The reply is null on failure, and otherwise belongs to
        // the caller, hence the free() below.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    // Qt merges what it sets into a state already on the window when it maps it.
    const xcb_atom_t skip = intern("_NET_WM_STATE_SKIP_TASKBAR");
    // winId() creates the native window if there is none yet, so the property can be set before
    // the window is shown. Appending leaves states already listed in place.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()),
                        intern("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &skip);
    // xcb buffers requests; without the flush this one could wait there until something else sends
    // it.
    xcb_flush(c);
#else
    (void)window;
#endif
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

void fitFont(QWidget* widget, const QString& text) {
    QFont font = widget->font();
    // Starts from the widget's current font and only shrinks, so a shorter text later does not
    // bring the larger size back. The widget needs its final width by now. A font sized in pixels
    // reports -1 points and is left alone.
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > widget->width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != widget->font()) widget->setFont(font);
}

void fitFont(QLabel* label) {
    fitFont(label, label->text());
}

void setUpToolWindow(QWidget* window, Rgb background, double fontPoints) {
    // CustomizeWindowHint drops the default title bar buttons, so just those listed appear.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setFont(windowFont(fontPoints));
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, qcolor(background));
    window->setPalette(palette);
    // Screen readers read it as a dialog, not as a filler; Escape closes it, as it closes any
    // dialog.
    setAccessibleRole(window, QAccessible::Dialog);
    // The window owns the shortcut and deletes it with itself. Going through close() runs the same
    // close event as the title bar's button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

void Services::beep() {
    QApplication::beep();
}

void Services::showMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

bool Services::askOkCancel(QWidget* parent, const QString& title, const QString& text) {
    // The second Ok makes OK the default button, so Enter accepts; Escape or closing the box
    // counts as Cancel and gives false.
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

Services& Services::desktop() {
    // Made at the first call and kept until the program ends, so callers may hold the reference
    // but must not delete it.
    static Services services;
    return services;
}

}  // namespace poko
