// The real host's dialogs, driven from inside their own event loop.

// project
#include "tavrik/qt_host.h"
#include "tavrik_test_main.h"

// Qt
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

// std
#include <functional>

namespace {

/// Runs `step` on the modal dialog once it is up.
void whenModal(const std::function<void(QWidget*)>& step) {
    QTimer::singleShot(0, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        step(modal);
    });
}

} // namespace

class QtHostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savePanelAddsTheSuffixItself() {
        QTemporaryDir folder;
        tavrik::QtHost host;
        QString suffixSeen;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            suffixSeen = dialog->defaultSuffix();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("plain"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const auto target = host.getSaveFileName(
            nullptr, {QStringLiteral("Save As"), folder.filePath(QStringLiteral("untitled.d64")),
                      {QStringLiteral("D64 image (*.d64)"), QStringLiteral("D71 image (*.d71)")},
                      QStringLiteral("D64 image (*.d64)"), QStringLiteral("d64")});
        QCOMPARE(suffixSeen, QStringLiteral("d64"));
        QVERIFY(target);
        // The panel's own question about replacing would have named this path.
        QCOMPARE(target->path, folder.filePath(QStringLiteral("plain.d64")));
        QCOMPARE(target->filter, QStringLiteral("D64 image (*.d64)"));
    }
};

TAVRIK_TEST_MAIN(QtHostTest)
#include "tavrik_qt_host_test.moc"
