// Saved worlds in the game: the file dialogs, which tests replace, and the reading and writing
// of the files themselves.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "sim/savedworld.h"

class QWidget;

namespace poko {

// Which file the player chooses for a saved world; tests answer without windows.
class WorldFileDialogs {
  public:
    virtual ~WorldFileDialogs() = default;
    // The file chosen to open or to save to; empty when the player cancels.
    virtual QString fileToOpen(QWidget* parent) = 0;
    virtual QString fileToSave(QWidget* parent) = 0;
};

// The platform's file dialogs for .poko files, starting in the documents folder.
class PlatformWorldFileDialogs : public WorldFileDialogs {
    Q_DECLARE_TR_FUNCTIONS(poko::PlatformWorldFileDialogs)
  public:
    QString fileToOpen(QWidget* parent) override;
    QString fileToSave(QWidget* parent) override;
};

class WorldFiles {
    Q_DECLARE_TR_FUNCTIONS(poko::WorldFiles)
  public:
    // Writes the file whole and durably or not at all (writeWorldFile): an earlier file of that
    // name survives a full disk, a crash or a power cut. Returns an empty string, or the message
    // naming the file.
    static QString write(const QString& path, const SavedWorld& saved);
    // Reads and checks the file into out; on failure out is untouched and the message names
    // the file and what is wrong.
    static QString read(const QString& path, SavedWorld& out);
};

}  // namespace poko
