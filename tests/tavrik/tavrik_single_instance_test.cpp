// One running instance: a second launch of the real binary hands its image to this
// process and exits; a socket a crashed instance left behind does not block start-up.

// project
#include "fake_prompts.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/app/preferences.h"
#include "tavrik/app/single_instance.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

// POSIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using tavrik::SingleInstance;

// Starts the real binary as a child process and watches it pass its image to a SingleInstance
// listening in this process, then checks start-up over a socket file nobody answers. initTestCase
// has to run first: the default socket path is built from the environment it sets, and the child
// inherits the same values and so finds the same socket. The sockets and the image live in one
// temporary folder shared by the tests.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir runtime_;

private Q_SLOTS:
    void initTestCase() {
        QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("DISPLAY", ":tavrik-test");
    }

    void theSocketLivesInThePrivateFolder() {
        // The colon of the display name ":tavrik-test" becomes an underscore in the file name.
        QCOMPARE(SingleInstance::defaultSocketPath(), runtime_.filePath(QStringLiteral("Tavrik-_tavrik-test.socket")));
    }

    void aSecondLaunchOpensItsImageInTheFirst() {
        tavrik_test::FakePrompts host;
        tavrik::Preferences preferences;
        tavrik::DocumentController controller(host, preferences);
        SingleInstance first(SingleInstance::defaultSocketPath());
        QVERIFY(first.listen());
        connect(&first, &SingleInstance::launched, &controller, &tavrik::DocumentController::openFromLaunch);

        const QString image = runtime_.filePath(QStringLiteral("second.d64"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const ostrel::Bytes bytes = test_support::blankImage(test_support::layouts()[0], "SECOND", "2N").bytes();
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closing writes out buffered bytes, so the image is complete before another process is
        // told to open it.
        file.close();

        QProcess second;
        second.setWorkingDirectory(runtime_.path());
        // The name is relative to the child's working directory, while the window is looked up by
        // its full path, so the path has to be resolved on the way.
        second.start(QStringLiteral(TAVRIK_BINARY), {QStringLiteral("second.d64")});
        QVERIFY(second.waitForStarted());
        // The QTRY macros keep the event loop turning, which the listening socket needs; a plain
        // blocking wait would not serve the child.
        QTRY_VERIFY_WITH_TIMEOUT(controller.windowShowing(image) != nullptr, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(controller.windows().size(), 1);
        QCOMPARE(host.unexpected, 0);
        controller.windowShowing(image)->close();
    }

    void aStaleSocketDoesNotBlockStartUp() {
        const QString path = runtime_.filePath(QStringLiteral("stale.socket"));
        // A bound socket nobody listens on, as a killed instance leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        // Strictly less leaves room for the terminating zero that the empty initialiser already
        // put there.
        QVERIFY(std::size_t(encoded.size()) < sizeof(address.sun_path));
        std::copy(encoded.begin(), encoded.end(), address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
        // Closing a bound Unix socket does not remove its file.
        QVERIFY(QFile::exists(path));

        SingleInstance launch(path);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!launch.handOver({QStringLiteral("x.d64")}));
        // The hand-over has to fail quickly instead of waiting for an answer.
        QVERIFY(timer.elapsed() < 2000);
        // Binding to an existing path fails, so listening here means the stale file was replaced.
        QVERIFY(launch.listen());

        // Now it is live: a further instance cannot take it over.
        SingleInstance another(path);
        QVERIFY(!another.listen());
    }
};

TAVRIK_TEST_MAIN(SingleInstanceTest)
#include "tavrik_single_instance_test.moc"
