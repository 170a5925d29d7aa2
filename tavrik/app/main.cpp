// project
#include "tavrik/window/disk_window.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/platform/fonts.h"
#include "tavrik/platform/icons.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/sheets/qt_prompts.h"
#include "tavrik/app/screenshot.h"
#include "tavrik/app/single_instance.h"
#include "tavrik/transfer/transfer.h"

// Qt
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// std
#include <algorithm>
#include <string_view>

namespace {

/// Tavrik's catalogue for the first of the user's languages that has one. English, the
/// language of the sources, needs none: a user who lists it before another gets it. The
/// installed folder comes first, so a catalogue put there needs no new build; the copy the
/// binary carries serves the build tree and a binary moved anywhere, with no path to guess.
bool loadTavrikCatalogue(QTranslator& translator) {
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TAVRIK_TRANSLATIONS_FROM_BINARY));
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QLocale language(name);
        if (language.language() == QLocale::English || language.language() == QLocale::C) return false;
        for (const QString& folder : {installed, QStringLiteral(":/translations")})
            if (translator.load(language, QStringLiteral("tavrik"), QStringLiteral("_"), folder)) return true;
    }
    return false;
}

/// The windows in the user's language, and Qt's own dialogs and buttons in the same one.
/// Where Tavrik has no catalogue, Qt's words stay English too, so no window mixes two
/// languages.
void installTranslations(QTranslator& tavrik, QTranslator& qt) {
    if (!loadTavrikCatalogue(tavrik)) return;
    QCoreApplication::installTranslator(&tavrik);
    if (qt.load(QLocale(tavrik.language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
}

} // namespace

int main(int argc, char* argv[]) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Commodore D64, D71 and D81 disk images"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("images"), QStringLiteral("Disk images to open."),
                                 QStringLiteral("[images...]"));
    QCommandLineOption newDiskImage(QStringLiteral("new-disk-image"),
                                    QStringLiteral("Open the New Disk Image window."));
    parser.addOption(newDiskImage);
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Render a window (disk, new-disk, icon) to a PNG."),
                                  QStringLiteral("kind"));
    screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Where --screenshot writes."),
                              QStringLiteral("path"));
    output.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(screenshot);
    parser.addOption(output);

    // Help and version need no display: answer them from a plain core application, so
    // they work on a machine without one. process() prints and exits.
    const auto asksForText = [](const char* argument) {
        const std::string_view a(argument);
        return a == "-h" || a == "--help" || a == "--help-all" || a == "-?" || a == "-v" ||
               a == "--version";
    };
    if (std::any_of(argv + 1, argv + argc, asksForText)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("tavrik"));
        QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIK_VERSION));
        parser.process(core);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavrik"));
    QApplication::setApplicationName(QStringLiteral("Tavrik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrik"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.tavrik.tavrik"));
    QApplication::setWindowIcon(tavrik::Icons::application());
    tavrik::Fonts::registerFallbacks();
    // The command line stays English, as the ostrel tool's does; the windows do not.
    parser.process(app);
    QTranslator tavrikTranslator;
    QTranslator qtTranslator;
    installTranslations(tavrikTranslator, qtTranslator);

    if (parser.isSet(screenshot))
        return tavrik::renderScreenshot(parser.value(screenshot), parser.value(output));

    // A later launch gives its files to the instance already running, whose windows then
    // share one process; when none answers, this one runs and listens.
    tavrik::SingleInstance instance(tavrik::SingleInstance::defaultSocketPath());
    const auto request = parser.isSet(newDiskImage) ? tavrik::SingleInstance::Request::newDiskImage
                                                    : tavrik::SingleInstance::Request::none;
    if (instance.handOver(parser.positionalArguments(), request)) return 0;
    instance.listen();
    // This run's drags folder, claimed now: starting clears what ended instances left, and
    // instances on other displays see this one's as in use from the first moment.
    (void)tavrik::Transfer::tempRoot();

    tavrik::QtPrompts prompts;
    tavrik::Preferences preferences;
    tavrik::DocumentController controller(prompts, preferences);
    QObject::connect(&controller, &tavrik::DocumentController::quitAccepted, &app, &QApplication::quit);

    QObject::connect(&instance, &tavrik::SingleInstance::launched, &controller,
                     &tavrik::DocumentController::openFromLaunch);
    QObject::connect(&instance, &tavrik::SingleInstance::newDiskImageRequested, &controller,
                     &tavrik::DocumentController::showNewDiskWindow);
    if (parser.isSet(newDiskImage)) {
        // The window the desktop's action asked for, and the disks named beside it.
        if (!parser.positionalArguments().isEmpty()) controller.openFromLaunch(parser.positionalArguments());
        controller.showNewDiskWindow();
    } else {
        controller.openFromLaunch(parser.positionalArguments());
    }
    return QApplication::exec();
}
