// The field of the board in use recorded as an animated GIF while the game goes on: frames
// into a file that appears whole when the recording ends, or not at all.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <memory>

#include "fileio/wholefile.h"
#include "record/gifencoder.h"

namespace poko {

class FieldRecording {
    Q_DECLARE_TR_FUNCTIONS(poko::FieldRecording)
  public:
    FieldRecording();
    ~FieldRecording();

    // The name the file dialog proposes for a recording that starts on this day.
    static QString proposedName(int day);

    // Starts recording frames of width x height; they are kept until writeTo names their file.
    void begin(int width, int height);
    // The file the frames go to: those kept so far are written at once, the later ones as they
    // come. Returns an empty string, or why it cannot (naming the file); nothing is recording
    // then.
    QString writeTo(const QString& path);
    bool active() const { return encoder_ != nullptr; }

    // Adds a frame of 0xFFRRGGBB words shown for `milliseconds`. A failure to write ends the
    // recording and removes its file; the message names the file and says why.
    QString add(const std::uint32_t* pixels, int milliseconds);
    // Ends the recording and puts the file in place, on the disk. Returns an empty string, or
    // why the file could not be made (it is then removed). A recording with no frame makes no
    // file and says so; one without a file yet ends silently.
    QString stop();
    // Ends the recording without a file.
    void cancel();

  private:
    QString failed(int error);

    fileio::WholeFile file_;
    std::unique_ptr<GifEncoder> encoder_;
    QString path_;
    bool toFile_ = false;
};

}  // namespace poko
