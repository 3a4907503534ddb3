// Saved worlds in the game: the file dialogs, which tests replace, and the reading and writing
// of the files themselves.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <string_view>

#include "sim/savedworld.h"

class QWidget;

namespace poko {

// Which file the player chooses for a saved world; tests answer without windows.
class WorldFileDialogs {
  public:
    virtual ~WorldFileDialogs() = default;
    // The file chosen to open or to save to; empty when the player cancels. A save proposes
    // the file name `name`.
    virtual QString fileToOpen(QWidget* parent) = 0;
    virtual QString fileToSave(QWidget* parent, const QString& name) = 0;
    // The GIF file a recording of the field goes to, proposing `name`; empty when cancelled.
    // Dialogs that record nothing answer as cancelled.
    virtual QString fileToRecord(QWidget*, const QString&) { return {}; }
};

// The platform's file dialogs for .poko files. The first starts in the documents folder (the
// home folder where there is none: nothing is created), the next ones in the folder of the
// last file chosen.
class PlatformWorldFileDialogs : public WorldFileDialogs {
    Q_DECLARE_TR_FUNCTIONS(poko::PlatformWorldFileDialogs)
  public:
    QString fileToOpen(QWidget* parent) override;
    QString fileToSave(QWidget* parent, const QString& name) override;
    QString fileToRecord(QWidget* parent, const QString& name) override;
    // The folder the next dialog starts in.
    QString startFolder() const;

  private:
    // A dialog for files of the filter's kind with the extension `suffix` (".poko").
    QString ask(QWidget* parent, const QString& caption, const QString& filter,
                std::string_view suffix, const QString& name, bool save);
    QString lastFolder_;
};

class WorldFiles {
    Q_DECLARE_TR_FUNCTIONS(poko::WorldFiles)
  public:
    // The name a save proposes for a world on this day.
    static QString proposedName(int day);
    // Writes the file whole and durably or not at all (writeWorldFile): an earlier file of that
    // name survives a full disk, a crash or a power cut. Returns an empty string, or the message
    // naming the file.
    static QString write(const QString& path, const SavedWorld& saved);
    // Reads and checks the file into out; on failure out is untouched and the message names
    // the file and what is wrong.
    static QString read(const QString& path, SavedWorld& out);
};

}  // namespace poko
