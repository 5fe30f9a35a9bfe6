#pragma once

#include "platform/base/clock.h"
#include "platform/base/text_grid.h"
#include "platform/http/http_client.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// Columns of the datastream table, one row per datastream.
namespace datastream {
inline constexpr int identifiant = 0;    // the text typed in "DATA ID"
inline constexpr int compteur = 1;       // "Compteur 1" or "Compteur 2"
inline constexpr int valeur = 2;         // the value's name
inline constexpr int index_compteur = 3; // "0" meter 1, "1" meter 2
inline constexpr int index_valeur = 4;   // quantity of valeurs_surveillees, "0" to "4"
inline constexpr int colonnes = 5;
} // namespace datastream

// The moment in UTC as yyyy-mm-ddThh:mm:ssZ, whatever the time zone and the
// regional formats.
QString cosmTimestamp(const QDateTime& moment);

// The EEML 0.5.1 document of one datapoint: nine lines, each ending in CR LF.
QByteArray eemlDocument(const QString& timestamp, int32_t value);

// The POST of one datapoint to datastream `identifier` of feed `feed`, the
// identifier percent-encoded in the path; the key header goes with it only.
HttpRequest cosmRequest(const QString& api, int32_t feed, const QString& identifier,
                        const QString& key, const QByteArray& document);

// The Cosm upload, one POST per datastream, with the feed and key of the
// settings and the monitored values of the readings.
class CosmUpload {
public:
    CosmUpload(const Settings& settings, const Readings& readings,
               const TextGrid& StringGrid_datastream, const Clock& clock, const HttpClient& client);

    // Posts rows 0 to nb_datastreams - 1 in order, blocking. The first
    // failure ends the upload with its error: a row whose meter or quantity
    // cell is not an integer (ConversionError) or names no monitored value
    // (std::out_of_range), or a request that fails (HttpError).
    void send_Cosm() const;
    // Posts one datapoint stamped now, blocking. Throws HttpError.
    void commandeCosm(const QString& identifier, int32_t value) const;

    // The request of row `row`, stamped now; nothing past the last row
    // that an upload sends. Throws as send_Cosm does for a bad row.
    std::optional<HttpRequest> requete_suivante(int row) const;

private:
    HttpRequest requete(int row) const;
    HttpRequest datapoint(const QString& identifier, int32_t value) const;

    const Settings& settings_;
    const Readings& readings_;
    const TextGrid& grid_;
    const Clock& clock_;
    const HttpClient& client_;
};
