/*
 * Gives dialog tests a temporary program folder and configuration folder, settings files bound to
 * both, an in-memory Settings and a recorder of message boxes. OpenedUrls catches the web links
 * that the desktop would otherwise open.
 */
#pragma once

#include "platform/base/cp1252.h"
#include "state/settings_files.h"
#include "state/settings_state.h"
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"

#include <QDesktopServices>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Keeps the web addresses that the desktop was asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() {
        // Every http and https link passed to QDesktopServices::openUrl goes to the slot named by
        // its text, so open must stay a public slot under that name.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenedUrls() override {
        // Unregistering both schemes keeps later tests from reaching a destroyed handler.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// A dialog's settings, its program folder and the boxes it shows.
class DialogTest : public ::testing::Test {
protected:
    QString teleinfo() const { return files.teleinfoPath(); }
    QStringList fileLines() const {
        // The file is read as CP1252 and split at CR LF, so a file that ends with CR LF gives a
        // last empty element.
        return cp1252::decode(fileBytes(teleinfo())).split(QStringLiteral("\r\n"));
    }
    QStringList boxTexts() const { return recorded.texts(); }

    QTemporaryDir program;
    QTemporaryDir config;
    // secrets reads config's path and files reads program's path and secrets, so these members
    // must stay declared below the folders they use.
    StoredSecrets secrets{config.path()};
    SettingsFiles files{program.path(), secrets};
    Settings settings;
    RecordedBoxes recorded;
    QList<message_box::Box>& boxes = recorded.boxes;
};
