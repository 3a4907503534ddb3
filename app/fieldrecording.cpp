// Recording the field: the GIF encoder's bytes written as they come through the one writer of
// whole files, which puts the file in place only when the player ends the recording.
#include "app/fieldrecording.h"

#include <QDir>
#include <QFile>

#include "app/faultwords.h"
#include "ui/facetext.h"

namespace poko {

FieldRecording::FieldRecording() = default;
FieldRecording::~FieldRecording() = default;

QString FieldRecording::proposedName(int day) {
    return faceText(FaceModel::proposedRecordingName(day));
}

void FieldRecording::begin(int width, int height) {
    cancel();
    encoder_ = std::make_unique<GifEncoder>(width, height);
}

QString FieldRecording::writeTo(const QString& path) {
    if (!encoder_) return {};
    path_ = path;
    if (const fileio::WriteResult opened = file_.open(QFile::encodeName(path).toStdString())) {
        cancel();
        const Fault::Reason reason = opened->step == fileio::WriteFailure::Step::Create
                                         ? Fault::Reason::CannotCreate
                                         : Fault::Reason::CannotWrite;
        return tr("「%1」に録画できません。\n%2")
            .arg(QDir::toNativeSeparators(path),
                 FaultWords::describe(Fault::system(reason, opened->error)));
    }
    toFile_ = true;
    // Frames kept meanwhile are written now; otherwise the first frame writes what it follows.
    if (encoder_->frames() == 0) return {};
    if (const fileio::WriteResult written = file_.write(encoder_->take()))
        return failed(written->error);
    return {};
}

QString FieldRecording::failed(int error) {
    cancel();
    return tr("「%1」への録画を続けられませんでした。ファイルは残していません。\n%2")
        .arg(QDir::toNativeSeparators(path_),
             FaultWords::describe(Fault::system(Fault::Reason::CannotWrite, error)));
}

QString FieldRecording::add(const std::uint32_t* pixels, int milliseconds) {
    if (!encoder_) return {};
    encoder_->add(pixels, GifEncoder::delayFromMs(milliseconds));
    if (!toFile_) return {};
    if (const fileio::WriteResult written = file_.write(encoder_->take()))
        return failed(written->error);
    return {};
}

QString FieldRecording::stop() {
    if (!encoder_) return {};
    if (!toFile_) {
        cancel();
        return {};
    }
    if (encoder_->frames() == 0) {
        cancel();
        return tr("録画のあいだに1日も進まなかったので、「%1」は作っていません。")
            .arg(QDir::toNativeSeparators(path_));
    }
    encoder_->finish();
    if (const fileio::WriteResult written = file_.write(encoder_->take()))
        return failed(written->error);
    encoder_.reset();
    if (const fileio::WriteResult committed = file_.commit()) {
        // Past the link the file is whole and in place; only its name may not be on the disk.
        if (committed->step == fileio::WriteFailure::Step::SyncFolder) {
            file_.discard();
            return tr("「%1」は録画しましたが、ディスクに書き込めたか確かめられません。\n%2")
                .arg(QDir::toNativeSeparators(path_),
                     FaultWords::describe(
                         Fault::system(Fault::Reason::CannotWrite, committed->error)));
        }
        return failed(committed->error);
    }
    return {};
}

void FieldRecording::cancel() {
    encoder_.reset();
    toFile_ = false;
    file_.discard();
}

}  // namespace poko
