// A factory of Qt's accessibility that gives a widget marked with a role an interface in it,
// and a bar marked with a value text an interface that reads it.
#include "ui/accessible.h"

#include <QAbstractSlider>
#include <QAccessibleWidget>
#include <QWidget>

namespace poko {
namespace {

// These dynamic properties, kept on the widget itself, link the setters to the interfaces: the
// setters write them, the factory picks an interface by which are present, and the interfaces read
// the checked state and value text afresh on each query. The setters for the role and the value
// text also register the factory.
constexpr const char* kRole = "pokoAccessibleRole";
constexpr const char* kChecked = "pokoAccessibleChecked";
constexpr const char* kValueText = "pokoAccessibleValueText";

class RoleInterface : public QAccessibleWidget {
  public:
    RoleInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // A widget whose checked property was never set stays uncheckable; one set to false is
    // checkable but unchecked.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QVariant checked = widget()->property(kChecked);
        if (checked.isValid()) {
            s.checkable = true;
            s.checked = checked.toBool();
        }
        return s;
    }
};

// A scroll bar whose value is read as its text, its number still there for moving it.
class ValueTextInterface : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit ValueTextInterface(QAbstractSlider* bar)
        : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return widget()->property(kValueText).toString();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant& value) override { bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

  private:
    // The static cast holds because the constructor takes only a QAbstractSlider.
    QAbstractSlider* bar() const { return static_cast<QAbstractSlider*>(widget()); }
};

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    // Value text is tested before the role, so a bar with both gets ValueTextInterface and its
    // role is not used.
    if (object->property(kValueText).isValid()) {
        if (auto* bar = qobject_cast<QAbstractSlider*>(object)) return new ValueTextInterface(bar);
    }
    const QVariant role = object->property(kRole);
    if (!role.isValid()) return nullptr;
    return new RoleInterface(static_cast<QWidget*>(object),
                             static_cast<QAccessible::Role>(role.toInt()));
}

void installFactory() {
    // The static's initialiser runs once, so repeated setter calls register the factory a single
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    installFactory();
    widget->setProperty(kRole, static_cast<int>(role));
}

void setAccessibleChecked(QWidget* widget, bool checked) {
    const QVariant was = widget->property(kChecked);
    widget->setProperty(kChecked, checked);
    // The first call always sends the event, even for false, because the widget becomes checkable
    // then.
    if (was.isValid() && was.toBool() == checked) return;
    QAccessible::State changed;
    // The event's state marks which flags changed, not their new values, so this is true on
    // unchecking too.
    changed.checked = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void setAccessibleValueText(QAbstractSlider* bar, const QString& text) {
    installFactory();
    const QVariant was = bar->property(kValueText);
    bar->setProperty(kValueText, text);
    if (was.isValid() && was.toString() == text) return;
    // Sent when the text changes even if the number has not; the property is already stored, so a
    // reader that asks back gets the new text.
    QAccessibleValueChangeEvent event(bar, bar->value());
    QAccessible::updateAccessibility(&event);
}

}  // namespace poko
