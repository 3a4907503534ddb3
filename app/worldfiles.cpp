// The file dialogs of saved worlds, and their files read and written by the world library.
#include "app/worldfiles.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QStandardPaths>
#include <QTreeView>

#include "app/faultwords.h"
#include "ui/facetext.h"

namespace poko {
namespace {

QString shownName(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The dialog's list of files with its sizes and dates in the words of the dialog's language:
// the file system model writes them in the system's, whatever language the windows speak.
class FileColumns : public QIdentityProxyModel {
  public:
    explicit FileColumns(const QWidget& dialog) : dialog_(dialog) {}

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        const QLocale locale = dialog_.locale();
        switch (index.column()) {
            case kSize:
                if (files->isDir(file)) break;
                return locale.formattedDataSize(files->size(file));
            case kDate:
                return locale.toString(files->lastModified(file), QLocale::ShortFormat);
            default:
                break;
        }
        return QIdentityProxyModel::data(index, role);
    }

    // The columns of QFileSystemModel.
    static constexpr int kSize = 1;
    static constexpr int kDate = 3;

  private:
    const QWidget& dialog_;
};

}  // namespace

QString PlatformWorldFileDialogs::startFolder() const {
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()) return lastFolder_;
    // A documents folder the desktop names but has not made yet is not made here either.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// The dialog's answer: the one file chosen, or empty when cancelled.
QString PlatformWorldFileDialogs::ask(QWidget* parent, const QString& caption,
                                      const QString& filter, std::string_view suffix,
                                      const QString& name, bool save) {
    QFileDialog dialog(parent, caption, startFolder());
    // The windows' language, not the system's: the default locale is the windows' own.
    dialog.setLocale(QLocale());
    dialog.setProxyModel(new FileColumns(dialog));
    // The columns after the name as wide as what they hold, in any language and font.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(
        QString::fromLatin1(suffix.data() + 1, static_cast<qsizetype>(suffix.size() - 1)));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog.selectFile(name);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().front();
    lastFolder_ = QDir::cleanPath(QFileInfo(chosen).absolutePath());
    return chosen;
}

QString PlatformWorldFileDialogs::fileToOpen(QWidget* parent) {
    return ask(parent, tr("ワールドを開く"), tr("ぽこぽこワールド (*.poko)"), kSaveExtension, {},
               false);
}

QString PlatformWorldFileDialogs::fileToSave(QWidget* parent, const QString& name) {
    return ask(parent, tr("ワールドを保存"), tr("ぽこぽこワールド (*.poko)"), kSaveExtension, name,
               true);
}

QString PlatformWorldFileDialogs::fileToRecord(QWidget* parent, const QString& name) {
    return ask(parent, tr("録画"), tr("アニメーションGIF (*.gif)"), ".gif", name, true);
}

QString WorldFiles::proposedName(int day) {
    return faceText(FaceModel::proposedSaveName(day));
}

QString WorldFiles::write(const QString& path, const SavedWorld& saved) {
    const Outcome written = writeWorldFile(QFile::encodeName(path).toStdString(), saved);
    if (written) return {};
    return tr("「%1」に保存できませんでした。\n%2")
        .arg(shownName(path), FaultWords::describe(written));
}

QString WorldFiles::read(const QString& path, SavedWorld& out) {
    const Outcome read = readWorldFile(QFile::encodeName(path).toStdString(), out);
    if (read) return {};
    return tr("「%1」を開けませんでした。\n%2").arg(shownName(path), FaultWords::describe(read));
}

}  // namespace poko
