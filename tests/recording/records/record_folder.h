#pragma once

#include "csv_reader.h"
#include "platform/base/clock.h"
#include "platform/base/cp1252.h"
#include "platform/base/regional.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary record folder, the shared state the recording code reads, and
// a clock standing at 31/05/2012 12:00:00 with the dd/mm/yyyy and hh:mm:ss
// regional forms.
class RecordFolder : public ::testing::Test {
protected:
    RecordFolder() : previous_(regional::setCurrent(regional::Formats{})) {
        settings.repertoir_enr = dir.path();
    }
    ~RecordFolder() override { regional::setCurrent(previous_); }

    QString path(const QString& name) const { return dir.path() + u'/' + name; }

    QByteArray bytes(const QString& name) const {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    // The file's lines; every line must end with CR LF.
    QStringList lines(const QString& name) const {
        const QByteArray content = bytes(name);
        EXPECT_TRUE(content.isEmpty() || content.endsWith("\r\n")) << name.toStdString();
        EXPECT_EQ(content.count("\r\n"), content.count('\n')) << name.toStdString();
        return cp1252::splitLines(cp1252::decode(content));
    }

    // The file's records as a strict CSV reader splits them.
    QList<QStringList> records(const QString& name, QChar separator = u',') const {
        const std::optional<QList<QStringList>> read =
            lis_csv(cp1252::decode(bytes(name)), separator);
        EXPECT_TRUE(read) << name.toStdString() << " is not CSV";
        return read.value_or(QList<QStringList>{});
    }

    void at(int hour, int minute, int second = 0, QDate day = QDate(2012, 5, 31)) {
        clock.set(QDateTime(day, QTime(hour, minute, second)));
    }

    QTemporaryDir dir;
    Readings readings;
    Settings settings;
    ManualClock clock{QDateTime(QDate(2012, 5, 31), QTime(12, 0))};

private:
    regional::Formats previous_;
};
