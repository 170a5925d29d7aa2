// project
#include "tavrik/document_controller.h"
#include "tavrik/disk_view.h"
#include "tavrik/fonts.h"
#include "tavrik/icons.h"
#include "tavrik/preferences.h"
#include "tavrik/qt_host.h"
#include "tavrik/screenshot.h"

// Qt
#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tavrik"));
    QApplication::setApplicationName(QStringLiteral("Tavrik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrik"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIK_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.tavrik.Tavrik"));
    QApplication::setWindowIcon(tavrik::Icons::application());
    tavrik::Fonts::registerFallbacks();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Commodore D64, D71 and D81 disk images"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("images"), QStringLiteral("Disk images to open."),
                                 QStringLiteral("[images...]"));
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Render a window (disk, new-disk, icon) to a PNG."),
                                  QStringLiteral("kind"));
    screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Where --screenshot writes."),
                              QStringLiteral("path"));
    output.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(screenshot);
    parser.addOption(output);
    parser.process(app);

    if (parser.isSet(screenshot))
        return tavrik::renderScreenshot(parser.value(screenshot), parser.value(output));

    tavrik::QtHost host;
    tavrik::Preferences preferences;
    tavrik::DocumentController controller(host, preferences);
    QObject::connect(&controller, &tavrik::DocumentController::quitAccepted, &app, &QApplication::quit);

    controller.openFiles(parser.positionalArguments());
    if (controller.windows().isEmpty()) controller.newDocument();
    return QApplication::exec();
}
