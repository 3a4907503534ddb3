// Window services for tests: beeps are counted, messages kept and questions answered by the test.
#pragma once

#include <QStringList>
#include <functional>

#include "ui/services.h"

namespace poko::test {

class RecordingServices : public Services {
  public:
    void beep() override { ++beeps; }
    void showMessage(QWidget*, const QString&, const QString& text) override { messages << text; }
    bool askOkCancel(QWidget*, const QString&, const QString& text) override {
        questions << text;
        return answer(text);
    }

    int beeps = 0;
    QStringList messages;
    QStringList questions;
    std::function<bool(const QString& text)> answer = [](const QString&) { return false; };
};

}  // namespace poko::test
