#pragma once

// Qt
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tavrik {

class Preferences;

/// Edit ▸ Preferences…: the emulator Run in Emulator starts. A change counts at once, as on
/// the desktops' own settings windows; Close and Esc close it.
class PreferencesWindow : public QWidget {
    Q_OBJECT

public:
    explicit PreferencesWindow(Preferences& preferences, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* emulatorField() const { return emulator_; }
    /// Says what is wrong with the command line; hidden while nothing is.
    [[nodiscard]] QLabel* problemLabel() const { return problem_; }

private:
    void showProblem();

    Preferences& preferences_;
    QLineEdit* emulator_;
    QLabel* problem_;
};

} // namespace tavrik
