#include "platform/qt/qt_file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QTreeView>

#include "platform/qt/qt_text.h"

namespace tavrik {

namespace {

// "*.*" matches every name, also one without a period.
QString QtPattern(const std::string& pattern) { return pattern == "*.*" ? QStringLiteral("*") : ToQt(pattern); }

// The file list's columns of size and date in the application's language: Qt's file model
// writes both in the user's locale. The type column follows the application's language already.
class CFileColumnTexts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files == nullptr || role != Qt::DisplayRole) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSizeColumn:
            if (files->isDir(source)) break;
            return SizeText(files->size(source));
        case kDateColumn: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
    static constexpr qint64 kKilobyte = 1024;

    static QString SizeText(qint64 bytes)
    {
        if (bytes < kKilobyte) return QCoreApplication::translate("QFileSystemModel", "%1 bytes").arg(bytes);
        return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    }
};

// The filter entries as Qt name filters: each shows its description as the filter text gives
// it, and carries the patterns Qt matches in a last pair of parentheses that the dialog hides.
QStringList QtNameFilters(const std::vector<FileFilterEntry>& entries)
{
    QStringList filters;
    for (const FileFilterEntry& entry : entries) {
        QStringList patterns;
        for (const std::string& pattern : entry.patterns) patterns << QtPattern(pattern);
        filters << ToQt(entry.description) + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

} // namespace

CFileSelectionDialog::CFileSelectionDialog(QWidget* owner, const FileDialogOptions& options)
    : QFileDialog(owner, ToQt(options.title)), pathMustExist(options.pathMustExist)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // The descriptions already name their patterns; the patterns Qt matches stay hidden.
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(options.openMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(options.openMode && options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, options.openMode || !options.overwritePrompt);
    // Name filters compare in any letter case.
    setFilter(filter() & ~QDir::CaseSensitive);

    const QStringList nameFilters = QtNameFilters(ParseFileFilter(options.filter));
    if (!nameFilters.isEmpty()) setNameFilters(nameFilters);
    if (!options.defaultExtension.empty()) setDefaultSuffix(ToQt(options.defaultExtension));
    const QString folder = ToQt(options.initialFolder);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) setDirectory(folder);
    if (!options.initialFileName.empty()) selectFile(ToQt(options.initialFileName));
    if (owner != nullptr) setFont(owner->font());

    setProxyModel(new CFileColumnTexts(this));
    // Every column but the name as wide as its texts, so that no size, type or date is cut;
    // the name takes the rest of the width.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

void CFileSelectionDialog::accept()
{
    const QStringList chosen = selectedFiles();
    if (pathMustExist && !chosen.isEmpty()) {
        const QFileInfo file(chosen.first());
        if (!file.isDir() && !file.absoluteDir().exists()) {
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            QDir::toNativeSeparators(file.absolutePath())
                                + QStringLiteral("\nこのフォルダーは存在しません。\n正しいフォルダー名を指定してください。"),
                            QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return;
        }
    }
    QFileDialog::accept();
}

std::optional<std::string> RunQtFileDialog(QWidget* owner, const FileDialogOptions& options)
{
    CFileSelectionDialog dialog(owner, options);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    const std::string path = QFile::encodeName(QFileInfo(chosen.first()).absoluteFilePath()).toStdString();
    return options.openMode ? path : WithDefaultExtensionLetters(path, options.defaultExtension);
}

std::vector<std::string> RunQtOpenFilesDialog(QWidget* owner, const FileDialogOptions& options)
{
    FileDialogOptions openOptions = options;
    openOptions.openMode = true;
    CFileSelectionDialog dialog(owner, openOptions);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<std::string> paths;
    for (const QString& chosen : dialog.selectedFiles())
        paths.push_back(QFile::encodeName(QFileInfo(chosen).absoluteFilePath()).toStdString());
    return paths;
}

} // namespace tavrik
