#include "tavrik/window/preferences_window.h"

// project
#include "tavrik/commands/command_table.h"
#include "tavrik/platform/emulator_command.h"
#include "tavrik/platform/icons.h"
#include "tavrik/platform/preferences.h"

// Qt
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace tavrik {

PreferencesWindow::PreferencesWindow(Preferences& preferences, QWidget* parent)
    : QWidget(parent, Qt::Window), preferences_(preferences) {
    setObjectName(QStringLiteral("preferencesWindow"));
    setWindowTitle(tr("Preferences"));
    setWindowIcon(Icons::application());

    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    emulator_ = new QLineEdit(this);
    emulator_->setObjectName(QStringLiteral("emulatorCommand"));
    emulator_->setPlaceholderText(QStringLiteral("x64sc -autostart {image}:{file}"));
    emulator_->setText(preferences_.emulatorCommand());
    emulator_->setMinimumWidth(emulator_->fontMetrics().horizontalAdvance(QString(44, QLatin1Char('x'))));
    auto* label = new QLabel(tr("&Emulator:"), this);
    label->setBuddy(emulator_);
    form->addRow(label, emulator_);
    const QKeySequence run = CommandTable::find("runInEmulator")->shortcut;
    auto* help = new QLabel(tr("Run in Emulator (%1) starts this command. {image} stands for the disk image, "
                               "{file} for the selected file's name (* when none is selected); without {image} the "
                               "image comes last. Words are split as a shell splits them, so quote one that holds "
                               "blanks; no shell runs it.")
                                .arg(run.toString(QKeySequence::NativeText)),
                            this);
    help->setWordWrap(true);
    form->addRow(QString(), help);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("emulatorProblem"));
    problem_->setWordWrap(true);
    form->addRow(QString(), problem_);
    column->addLayout(form);
    column->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    column->addWidget(buttons);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);

    connect(emulator_, &QLineEdit::textChanged, this, [this](const QString& line) {
        preferences_.setEmulatorCommand(line.trimmed());
        showProblem();
    });
    // Another window's change shows here too.
    connect(&preferences_, &Preferences::emulatorCommandChanged, this, [this](const QString& line) {
        if (line != emulator_->text().trimmed()) emulator_->setText(line);
    });
    showProblem();
}

void PreferencesWindow::showProblem() {
    const QString line = emulator_->text().trimmed();
    QString problem;
    if (!line.isEmpty() && !EmulatorCommand::split(line)) problem = tr("A quote is not closed.");
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
}

} // namespace tavrik
