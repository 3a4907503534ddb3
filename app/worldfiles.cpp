// The file dialogs of saved worlds, and their files read and written by the world library.
#include "app/worldfiles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

namespace poko {
namespace {

QString shownName(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The dialog's answer: the one file chosen, or empty when cancelled.
QString ask(QWidget* parent, const QString& caption, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, caption,
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.setNameFilter(
        QCoreApplication::translate("poko::PlatformWorldFileDialogs", "ぽこぽこワールド (*.poko)"));
    dialog.setDefaultSuffix(QString::fromLatin1(kSaveExtension.data() + 1,
                                                static_cast<qsizetype>(kSaveExtension.size() - 1)));
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptOpen) dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

QString PlatformWorldFileDialogs::fileToOpen(QWidget* parent) {
    return ask(parent, tr("ワールドを開く"), QFileDialog::AcceptOpen);
}

QString PlatformWorldFileDialogs::fileToSave(QWidget* parent) {
    return ask(parent, tr("ワールドを保存"), QFileDialog::AcceptSave);
}

QString WorldFiles::write(const QString& path, const SavedWorld& saved) {
    const Outcome written = writeWorldFile(QFile::encodeName(path).toStdString(), saved);
    if (written) return {};
    return tr("「%1」に保存できませんでした。\n%2")
        .arg(shownName(path), QString::fromStdString(written.message()));
}

QString WorldFiles::read(const QString& path, SavedWorld& out) {
    const Outcome read = readWorldFile(QFile::encodeName(path).toStdString(), out);
    if (read) return {};
    return tr("「%1」を開けませんでした。\n%2")
        .arg(shownName(path), QString::fromStdString(read.message()));
}

}  // namespace poko
