#pragma once

// Qt
#include <QString>
#include <QStringList>

// std
#include <optional>

class QWidget;

namespace tavrik {

/// Every panel, alert and confirmation the application shows goes through this interface,
/// so tests can script the answers and never block on a real dialog.
class HostInterface {
public:
    struct SaveTarget {
        QString path;
        /// The filter the user chose, one of those offered.
        QString filter;
    };

    enum class SaveChanges { save, discard, cancel };

    virtual ~HostInterface() = default;

    /// Empty when the user cancels.
    [[nodiscard]] virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                                       const QStringList& filters) = 0;
    /// `proposedName` is a file name, `selectedFilter` the one of `filters` chosen at first;
    /// nothing when the user cancels.
    [[nodiscard]] virtual std::optional<SaveTarget> getSaveFileName(QWidget* parent,
                                                                    const QString& caption,
                                                                    const QString& proposedName,
                                                                    const QStringList& filters,
                                                                    const QString& selectedFilter) = 0;
    virtual void showAlert(QWidget* parent, const QString& title, const QString& message) = 0;
    /// Asked before a modified document is closed.
    [[nodiscard]] virtual SaveChanges askSaveChanges(QWidget* parent, const QString& documentName) = 0;
};

} // namespace tavrik
