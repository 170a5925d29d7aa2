// Another program for the real drag checks under Xvfb, standing in for a file manager.
//
//   drop_helper target FOLDER   a window that copies every dropped file URL into FOLDER
//                               and prints its name
//   drop_helper source FILE     a window that drags FILE out as a URL, offering a move
//                               the way file managers do

// Qt
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTextStream>
#include <QUrl>

// std
#include <memory>

namespace {

class Target : public QLabel {
public:
    explicit Target(QString folder) : folder_(std::move(folder)) {
        setText(QStringLiteral("Drop files here"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        QTextStream out(stdout);
        for (const QUrl& url : event->mimeData()->urls()) {
            if (!url.isLocalFile()) continue;
            const QString name = QFileInfo(url.toLocalFile()).fileName();
            QFile::copy(url.toLocalFile(), QDir(folder_).filePath(name));
            out << "dropped " << name << Qt::endl;
        }
        const qsizetype got = event->mimeData()->urls().size();
        setText(got == 1 ? QStringLiteral("Got 1 file") : QStringLiteral("Got %1 files").arg(got));
        event->acceptProposedAction();
    }

private:
    QString folder_;
};

class Source : public QLabel {
public:
    explicit Source(QString file) : file_(std::move(file)) {
        setText(QStringLiteral("Drag %1 from here").arg(QFileInfo(file_).fileName()));
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file_)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        QTextStream(stdout) << "drag ended with " << (done == Qt::MoveAction ? "move" : done == Qt::CopyAction ? "copy" : "nothing") << Qt::endl;
    }

private:
    QString file_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    std::unique_ptr<QLabel> window;
    if (mode == QLatin1String("target")) window = std::make_unique<Target>(path);
    else if (mode == QLatin1String("source")) window = std::make_unique<Source>(path);
    else return 2;
    window->setWindowTitle(QStringLiteral("drop helper %1").arg(mode));
    window->setAlignment(Qt::AlignCenter);
    window->resize(300, 200);
    window->show();
    return QApplication::exec();
}
