// A game whose file dialogs the test answers, with a folder of its own for the files.
#pragma once

#include <unistd.h>

#include <QAction>
#include <filesystem>
#include <functional>
#include <string>

#include "app/worldfiles.h"
#include "tests/gui_fixture.h"
#include "tests/program_fixture.h"

namespace poko::test {

namespace fs = std::filesystem;
using pokosim::test::slurp;

// Answers the game's file questions with the names a test sets, and keeps the name the game
// proposes for a save or a recording. `whileOpen`, when set, runs while a dialog is open, as
// the game's clock may.
class ScriptedDialogs : public WorldFileDialogs {
  public:
    QString fileToOpen(QWidget*) override {
        wait();
        return openName;
    }
    QString fileToSave(QWidget*, const QString& name) override {
        proposed = name;
        wait();
        return saveName;
    }
    QString fileToRecord(QWidget*, const QString& name) override {
        proposed = name;
        wait();
        return recordName;
    }
    QString openName, saveName, recordName, proposed;
    std::function<void()> whileOpen;

  private:
    void wait() {
        if (whileOpen) whileOpen();
    }
};

class FileGameTest : public GameTest {
  protected:
    explicit FileGameTest(const std::string& prefix)
        : dir(fs::temp_directory_path() /
              (prefix + "_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::create_directories(dir);
        game->setFileDialogs(&dialogs);
    }
    ~FileGameTest() override { fs::remove_all(dir); }

    QString path(const char* name) const { return QString::fromStdString((dir / name).string()); }
    void trigger(const char* action) {
        board()->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }

    fs::path dir;
    ScriptedDialogs dialogs;
};

}  // namespace poko::test
