#pragma once

// project
#include "tavrik/host_interface.h"

// Qt
#include <QList>
#include <QString>
#include <QStringList>

// std
#include <optional>

namespace tavrik_test {

/// A host whose answers are scripted in advance and whose prompts are recorded.
/// A prompt with no scripted answer counts as unexpected and is answered with cancel.
class FakeHost : public tavrik::HostInterface {
public:
    struct Alert {
        QString title;
        QString message;
    };

    QList<QStringList> openAnswers;
    QList<std::optional<SaveTarget>> saveAnswers;
    QList<SaveChanges> saveChangesAnswers;
    QList<bool> replaceAnswers;
    QList<ChangedFile> changedFileAnswers;

    QList<QStringList> openRequests;
    QList<SavePanel> saveRequests;
    QStringList replaceAsked;
    QStringList changedFileAsked;
    QStringList saveChangesAsked;
    QList<Alert> alerts;
    int unexpected = 0;

    QStringList getOpenFileNames(QWidget*, const QString&, const QStringList& filters) override {
        openRequests.append(filters);
        if (openAnswers.isEmpty()) return ++unexpected, QStringList();
        return openAnswers.takeFirst();
    }

    std::optional<SaveTarget> getSaveFileName(QWidget*, const SavePanel& panel) override {
        saveRequests.append(panel);
        if (saveAnswers.isEmpty()) return ++unexpected, std::nullopt;
        return saveAnswers.takeFirst();
    }

    bool confirmReplace(QWidget*, const QString& fileName) override {
        replaceAsked.append(fileName);
        if (replaceAnswers.isEmpty()) return ++unexpected, false;
        return replaceAnswers.takeFirst();
    }

    void showAlert(QWidget*, const QString& title, const QString& message) override {
        alerts.append({title, message});
    }

    SaveChanges askSaveChanges(QWidget*, const QString& documentName) override {
        saveChangesAsked.append(documentName);
        if (saveChangesAnswers.isEmpty()) return ++unexpected, SaveChanges::cancel;
        return saveChangesAnswers.takeFirst();
    }

    ChangedFile askChangedFile(QWidget*, const QString& documentName) override {
        changedFileAsked.append(documentName);
        if (changedFileAnswers.isEmpty()) return ++unexpected, ChangedFile::cancel;
        return changedFileAnswers.takeFirst();
    }
};

} // namespace tavrik_test
