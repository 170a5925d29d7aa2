// One running instance: a second launch of the real binary hands its image to this
// process and exits; a socket a crashed instance left behind does not block start-up;
// another user can neither connect nor be heard.

// project
#include "fake_prompts.h"
#include "tavrik/window/disk_window.h"
#include "tavrik/app/document_controller.h"
#include "tavrik/window/new_disk_window.h"
#include "tavrik/platform/preferences.h"
#include "tavrik/app/single_instance.h"
#include "tavrik_test_main.h"
#include "test_support.h"

// Qt
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

// std
#include <csignal>

// POSIX
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using tavrik::SingleInstance;

namespace {

/// The user "nobody", whom the tests become to be another user.
constexpr uid_t otherUser = 65534;

/// How a connection from a child process went, as its exit status tells it.
enum Outcome { refused = 10, accepted = 11, closedUnheard = 12, noAnswer = 13, otherError = 14, cannotBecomeUser = 15 };

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::copy_n(encoded.constData(), std::min<std::size_t>(std::size_t(encoded.size()), sizeof address.sun_path - 1),
                address.sun_path);
    return address;
}

/// A child that runs as `uid`, connects to the socket at `path` and, when it may, sends
/// `message` as a later launch does; its outcome, or -1 when it could not be run. The
/// child only makes system calls: the parent's Qt is not safe to use after fork().
int connectAs(uid_t uid, const QString& path, const QByteArray& message) {
    const sockaddr_un address = addressOf(path);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (uid != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(cannotBecomeUser);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(errno == EACCES ? refused : otherError);
        (void)::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL);
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, 10000) != 1) ::_exit(noAnswer);
        char answer = 0;
        ::_exit(::recv(fd, &answer, 1, 0) == 1 && answer == 'K' ? accepted : closedUnheard);
    }
    // The server answers from this thread's event loop while the child waits.
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (timer.elapsed() > 20000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QTest::qWait(5);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// What a later launch naming `path` sends.
QByteArray launchMessage(const QString& path) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QStringList{path};
    return message;
}

/// A folder any user may enter, so that only the socket's own mode stands in the way: in
/// /tmp, which every user may enter, whatever TMPDIR says.
struct OpenFolder {
    QTemporaryDir folder{QStringLiteral("/tmp/tavrik-open-XXXXXX")};
    bool ready = folder.isValid() && ::chmod(QFile::encodeName(folder.path()).constData(), 0755) == 0;
};

} // namespace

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

    void theDesktopActionOpensNewDiskImageInTheFirst() {
        tavrik_test::FakePrompts host;
        tavrik::Preferences preferences;
        tavrik::DocumentController controller(host, preferences);
        SingleInstance first(SingleInstance::defaultSocketPath());
        QVERIFY(first.listen());
        connect(&first, &SingleInstance::launched, &controller, &tavrik::DocumentController::openFromLaunch);
        connect(&first, &SingleInstance::newDiskImageRequested, &controller, &tavrik::DocumentController::showNewDiskWindow);
        QSignalSpy launched(&first, &SingleInstance::launched);

        QProcess second;
        second.start(QStringLiteral(TAVRIK_BINARY), {QStringLiteral("--new-disk-image")});
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(controller.newDiskWindow() != nullptr && controller.newDiskWindow()->isVisible(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
        QCOMPARE(second.exitCode(), 0);
        // Only the window it asked for: no untitled disk besides.
        QCOMPARE(launched.count(), 0);
        QCOMPARE(controller.windows().size(), 0);
        QCOMPARE(host.unexpected, 0);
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

    void anotherUserCannotConnect_data() {
        QTest::addColumn<bool>("openFolder");
        QTest::newRow("in the private folder") << false;
        QTest::newRow("in a folder anyone may enter") << true;
    }

    void anotherUserCannotConnect() {
        QFETCH(bool, openFolder);
        if (::geteuid() != 0) QSKIP("becoming another user takes root; run the tests as root to see this");
        const OpenFolder open;
        QVERIFY(open.ready);
        const QString path = openFolder ? open.folder.filePath(QStringLiteral("Tavrik.socket"))
                                        : runtime_.filePath(QStringLiteral("private.socket"));
        SingleInstance instance(path);
        QVERIFY(instance.listen());
        QSignalSpy launched(&instance, &SingleInstance::launched);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0077, 0u);
        QCOMPARE(connectAs(otherUser, path, launchMessage(QStringLiteral("/x.d64"))), int(refused));
        QCOMPARE(launched.count(), 0);

        // The same user gets through, and another user could reach a socket open to all
        // here: the refusal above is the instance's doing.
        QCOMPARE(connectAs(::geteuid(), path, launchMessage(QStringLiteral("/x.d64"))), int(accepted));
        QTRY_COMPARE(launched.count(), 1);
        if (openFolder) {
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
            QCOMPARE(connectAs(otherUser, path, launchMessage(QStringLiteral("/x.d64"))), int(closedUnheard));
        }
    }

    void onlyThisUsersLaunchesAreHeard_data() {
        QTest::addColumn<bool>("sameUser");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("launches");
        QTest::newRow("this user") << true << int(accepted) << 1;
        QTest::newRow("another user") << false << int(closedUnheard) << 0;
    }

    void onlyThisUsersLaunchesAreHeard() {
        QFETCH(bool, sameUser);
        QFETCH(int, outcome);
        QFETCH(int, launches);
        if (!sameUser && ::geteuid() != 0)
            QSKIP("becoming another user takes root; run the tests as root to see this");
        const OpenFolder open;
        QVERIFY(open.ready);
        const QString path = open.folder.filePath(QStringLiteral("Tavrik.socket"));
        SingleInstance instance(path);
        QVERIFY(instance.listen());
        QSignalSpy launched(&instance, &SingleInstance::launched);
        // As if the file system ignored the socket's mode: anyone may connect, and only
        // the peer's credentials are left to tell who it is.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
        const uid_t uid = sameUser ? ::geteuid() : otherUser;
        QCOMPARE(connectAs(uid, path, launchMessage(QStringLiteral("/x.d64"))), outcome);
        QTest::qWait(50);
        QCOMPARE(launched.count(), launches);
    }
};

TAVRIK_TEST_MAIN(SingleInstanceTest)
#include "tavrik_single_instance_test.moc"
