#include "tavrik/commands/disk_commands.h"

// project
#include "hostio/writing.h"
#include "ostrel/geometry.h"
#include "tavrik/platform/emulator_command.h"
#include "tavrik/platform/engine_texts.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/platform/user_prompts.h"

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// std
#include <exception>
#include <memory>

namespace tavrik {

namespace {

/// The end of what an emulator wrote to its error output that an alert shows.
constexpr qsizetype errorOutputKept = 4000;

/// The program a command line's first word names: found on the PATH unless it names a
/// path itself; empty when there is no such program.
QString findProgram(const QString& word) {
    if (word.contains(QLatin1Char('/'))) {
        const QFileInfo file(word);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(word);
}

} // namespace

void DiskCommands::runInEmulator(const std::vector<ostrel::DirEntry>& entries) {
    const QString line = preferences_.emulatorCommand().trimmed();
    if (line.isEmpty()) {
        if (prompts_.confirm(parentWidget(), {tr("No emulator is set up"),
                                              tr("Name the emulator and how to start it in Preferences, for example "
                                                 "“x64sc -autostart {image}:{file}”."),
                                              tr("Open Preferences"), false}))
            Q_EMIT preferencesRequested();
        return;
    }
    const QString failedTitle = tr("Couldn't start the emulator");
    // "*" loads the disk's first file, as the drive reads it.
    const QString file = entries.empty() ? QStringLiteral("*") : EmulatorCommand::fileName(entries.front().name());

    // The emulator gets the file the user saved only while it holds exactly the document.
    const QString extension = QString::fromLatin1(ostrel::fileExtension(document_.image().geometry().format()));
    const QString saved = document_.filePath();
    const bool useSaved = !saved.isEmpty() && !document_.isModified() &&
                          QFileInfo(saved).suffix().compare(extension, Qt::CaseInsensitive) == 0;
    std::shared_ptr<QTemporaryDir> folder;
    QString image = saved;
    if (!useSaved) {
        // A folder only this user can enter, made fresh, so the copy is a new file that no
        // link or other user's file can stand in for.
        folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tavrik-run-XXXXXX"));
        if (!folder->isValid()) {
            prompts_.showAlert(parentWidget(), failedTitle,
                               tr("No copy of the disk could be made in %1: %2")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()), folder->errorString()));
            return;
        }
        const QString name = QFileInfo(document_.displayName()).completeBaseName() + QLatin1Char('.') + extension;
        ostrel::Bytes bytes;
        try {
            bytes = document_.snapshot(extension);
        } catch (const ostrel::DiskError& error) {
            prompts_.showAlert(parentWidget(), failedTitle, EngineTexts::errorText(error));
            return;
        } catch (const std::exception& error) {
            prompts_.showAlert(parentWidget(), failedTitle, QString::fromUtf8(error.what()));
            return;
        }
        const hostio::Result made = hostio::createNumbered(QFile::encodeName(folder->path()).toStdString(),
                                                           QFile::encodeName(name).toStdString(), bytes);
        if (!made.ok()) {
            prompts_.showAlert(parentWidget(), failedTitle, QString::fromLocal8Bit(made.line()));
            return;
        }
        image = QFile::decodeName(QByteArray::fromStdString(made.path));
    }

    const std::optional<QStringList> words = EmulatorCommand::arguments(line, image, file);
    if (!words) {
        prompts_.showAlert(parentWidget(), failedTitle,
                           tr("The emulator's command line in Preferences has a quote that is not closed."));
        return;
    }
    const QString program = findProgram(words->front());
    if (program.isEmpty()) {
        prompts_.showAlert(parentWidget(), failedTitle,
                           tr("There is no program “%1”. Check the emulator's command line in Preferences.")
                               .arg(words->front()));
        return;
    }

    // The run belongs to the application, not to this window: closing the window leaves the
    // emulator running, and its copy of the disk goes when it ends.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(words->mid(1));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    auto errors = std::make_shared<QByteArray>();
    connect(process, &QProcess::readyReadStandardError, process, [process, errors] {
        errors->append(process->readAllStandardError());
        if (errors->size() > errorOutputKept) errors->remove(0, errors->size() - errorOutputKept);
    });
    const QString shown = words->front();
    const QPointer<DiskCommands> commands(this);
    connect(process, &QProcess::errorOccurred, process, [=, this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        if (commands)
            prompts_.showAlert(parentWidget(), failedTitle,
                               tr("“%1” could not be started: %2").arg(shown, process->errorString()));
        process->deleteLater();
    });
    connect(process, &QProcess::finished, process, [=, this](int code, QProcess::ExitStatus status) {
        errors->append(process->readAllStandardError());
        const bool failed = status == QProcess::CrashExit || code != 0;
        if (failed && commands) {
            QString message = status == QProcess::CrashExit ? tr("“%1” crashed.").arg(shown)
                                                            : tr("“%1” ended with exit status %2.").arg(shown).arg(code);
            if (const QString said = QString::fromLocal8Bit(*errors).trimmed(); !said.isEmpty())
                message += QStringLiteral("\n\n") + said;
            prompts_.showAlert(parentWidget(), tr("The emulator failed"), message);
        }
        // The copy goes with the last reference to its folder, held by these handlers.
        (void)folder;
        process->deleteLater();
    });
    process->start();
    Q_EMIT statusMessage(tr("Started %1 on “%2”.").arg(shown, QFileInfo(image).fileName()));
}

} // namespace tavrik
