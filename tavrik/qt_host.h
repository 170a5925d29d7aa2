#pragma once

// project
#include "tavrik/host_interface.h"

namespace tavrik {

/// The real host: QFileDialog and QMessageBox.
class QtHost : public HostInterface {
public:
    QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                 const QStringList& filters) override;
    std::optional<SaveTarget> getSaveFileName(QWidget* parent, const SavePanel& panel) override;
    bool confirmReplace(QWidget* parent, const QString& fileName) override;
    void showAlert(QWidget* parent, const QString& title, const QString& message) override;
    SaveChanges askSaveChanges(QWidget* parent, const QString& documentName) override;
    ChangedFile askChangedFile(QWidget* parent, const QString& documentName) override;

private:
    QString lastFolder_;
};

} // namespace tavrik
