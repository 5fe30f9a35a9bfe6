#pragma once

#include "state/settings_state.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts that the test mail and the restart mail add to the mail body.

// Five texts; the first ends with CR LF, so that an empty line follows it.
QStringList lignes_test_mail(const Settings& settings);

// The header, then the restart notice with today's date and time in the
// regional formats.
QStringList lignes_redemarrage(const QString& mail_entete, const QDateTime& maintenant);
