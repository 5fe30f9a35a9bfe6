/*
 * Builds and posts Cosm datapoints in EEML. Each row of the datastream grid names an identifier
 * and, through its quantity and meter-index cells, one entry of the readings' monitored values.
 * requete reads a row and resolves its value, datapoint stamps the value with the clock's current
 * time and wraps it in an EEML document, and cosmRequest shapes the POST with the feed and key
 * from the settings. send_Cosm walks the rows, requete_suivante lets a caller take them one at a
 * time, and commandeCosm posts a value given directly.
 */
#include "publishing/uploads/cosm_upload.h"

#include "platform/base/cp1252.h"
#include "platform/base/int_text.h"
#include "publishing/uploads/service_addresses.h"

#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace {

constexpr QStringView kRoot =
    u"<eeml xmlns=\"http://www.eeml.org/xsd/0.5.1\""
    u" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"0.5.1\""
    u" xsi:schemaLocation=\"http://www.eeml.org/xsd/0.5.1"
    u" http://www.eeml.org/xsd/0.5.1/0.5.1.xsd\">";

int32_t valeurSurveillee(const Readings& readings, int32_t quantity, int32_t meterIndex, int row) {
    // Values are laid out two per quantity, one per meter: quantity 3 of meter index 1 is entry 7.
    // The product is taken in 64 bits so that a large or negative quantity cannot overflow before
    // the range check.
    const int64_t entry = int64_t(quantity) * 2 + meterIndex;
    if (entry < 0 || entry >= int64_t(readings.valeurs_surveillees.size()))
        throw std::out_of_range(QStringLiteral("Ligne %1 des datastreams : la grandeur %2 "
                                               "du compteur d'indice %3 n'est pas une "
                                               "valeur surveillée")
                                    .arg(row)
                                    .arg(quantity)
                                    .arg(meterIndex)
                                    .toStdString());
    return readings.valeurs_surveillees[size_t(entry)];
}

} // namespace

QString cosmTimestamp(const QDateTime& moment) {
    // Converting to UTC before formatting, with T and Z quoted as literals, makes the text
    // independent of the local zone: 14:05:09 at UTC+2 gives ...T12:05:09Z.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QByteArray eemlDocument(const QString& timestamp, int32_t value) {
    const QStringList lines{
        kRoot.toString(),
        QStringLiteral("  <environment>"),
        QStringLiteral("   <data>"),
        QStringLiteral("     <datapoints>"),
        QStringLiteral("       <value at=\"%1\">%2</value>").arg(timestamp).arg(value),
        QStringLiteral("     </datapoints>"),
        QStringLiteral("   </data>"),
        QStringLiteral("  </environment>"),
        QStringLiteral("</eeml>"),
    };
    return cp1252::encodeLines(lines);
}

HttpRequest cosmRequest(const QString& api, int32_t feed, const QString& identifier,
                        const QString& key, const QByteArray& document) {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.http10 = true;
    // The identifier is percent-encoded so that a space or a slash in it stays inside its one path
    // segment; the feed is written in decimal.
    request.url = api.toUtf8() + "/v2/feeds/" + QByteArray::number(feed) + "/datastreams/" +
                  QUrl::toPercentEncoding(identifier) + "/datapoints";
    // The key goes as its CP1252 bytes, with no space after the colon.
    request.headers = {"Accept: text/xml", "Content-Type: text/xml", "Content-Version: 1.1",
                       "X-ApiKey:" + cp1252::encode(key)};
    request.body = document;
    return request;
}

CosmUpload::CosmUpload(const Settings& settings, const Readings& readings,
                       const TextGrid& StringGrid_datastream, const Clock& clock,
                       const HttpClient& client)
    : settings_(settings), readings_(readings), grid_(StringGrid_datastream), clock_(clock),
      client_(client) {}

void CosmUpload::send_Cosm() const {
    // The count comes from the settings, not from the grid's rows. An exception from any row stops
    // the loop, and the earlier rows have already been posted.
    for (int row = 0; row < settings_.nb_datastreams; ++row)
        client_.send(requete(row));
}

void CosmUpload::commandeCosm(const QString& identifier, int32_t value) const {
    client_.send(datapoint(identifier, value));
}

std::optional<HttpRequest> CosmUpload::requete_suivante(int row) const {
    if (row >= settings_.nb_datastreams)
        return std::nullopt;
    return requete(row);
}

HttpRequest CosmUpload::requete(int row) const {
    const QString identifier = grid_.cell(datastream::identifiant, row);
    const int32_t quantity = toInt32(grid_.cell(datastream::index_valeur, row));
    const int32_t meterIndex = toInt32(grid_.cell(datastream::index_compteur, row));
    return datapoint(identifier, valeurSurveillee(readings_, quantity, meterIndex, row));
}

HttpRequest CosmUpload::datapoint(const QString& identifier, int32_t value) const {
    const QByteArray document = eemlDocument(cosmTimestamp(clock_.now()), value);
    return cosmRequest(service_addresses::cosmApi(), settings_.cosm_feed, identifier,
                       settings_.cosm_key, document);
}
