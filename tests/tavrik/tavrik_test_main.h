#pragma once

// project
#include "tavrik/platform/fonts.h"

// Qt
#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tavrik_test {

/// Settings go to a temporary folder under test names, never to the user's own.
inline void isolateSettings() {
    QApplication::setOrganizationName(QStringLiteral("TavrikTests"));
    QApplication::setApplicationName(QStringLiteral("TavrikTests"));
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QSettings().clear();
}

} // namespace tavrik_test

/// Like QTEST_MAIN, with isolated settings, a fixed locale and the PETSCII fallback fonts.
#define TAVRIK_TEST_MAIN(TestClass)                                                    \
    int main(int argc, char* argv[]) {                                                 \
        QApplication app(argc, argv);                                                  \
        tavrik_test::isolateSettings();                                                \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));         \
        tavrik::Fonts::registerFallbacks();                                            \
        TestClass test;                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                     \
        return QTest::qExec(&test, argc, argv);                                        \
    }
