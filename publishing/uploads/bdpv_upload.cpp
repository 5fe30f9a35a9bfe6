/*
 * Builds and sends the daily signed GET of the production meter's index. bdpvFields gathers the
 * query values at a given moment, and bdpvSignedText and bdpvSignature turn them, with the
 * constant and the password, into an MD5. bdpvRequest then puts the values and the signature into
 * the URL. BdpvUpload ties these steps to its settings, readings, clock and HTTP client, and reads
 * the clock in each requete so that every upload is dated when it is built; reponse judges the
 * reply by its text.
 */
#include "publishing/uploads/bdpv_upload.h"

#include "platform/base/cp1252.h"
#include "platform/base/regional.h"
#include "publishing/uploads/service_addresses.h"
#include "state/text_helpers.h"

#include <QCryptographicHash>

namespace {

// Percent-encodes the CP1252 bytes, not UTF-8, so "é" goes as %E9 and not as %C3%A9.
QByteArray encoded(const QString& value) {
    return cp1252::encode(value).toPercentEncoding();
}

} // namespace

BdpvFields bdpvFields(const Settings& settings, const Readings& readings, const QDateTime& now) {
    // Any value other than 1, including 0 or 3, picks meter 2.
    const int meter = settings.compteur_production == 1 ? 1 : 2;
    const MeterReadings& production = readings.cpt(meter);
    const bool standard = settings.mode_tic[meter - 1] == 1;

    const ManualClock moment(now);
    const JourMoisAnnee jour = date_du_jour(moment);
    // The regional long time without its colons, cut to four characters: 23:59:00 becomes 235900,
    // then 2359.
    const QString heure = regional::longTime(now.time()).remove(u':').left(4);

    return {production.adco, supprime_zero(standard ? production.eait : production.base),
            jour.jour + jour.mois + jour.annee + heure,
            QStringLiteral("dir_") + settings.bdpv_utilisateur};
}

QString bdpvSignedText(const QString& constant, const QString& password, const BdpvFields& fields) {
    // The signed order is ADCO, DATE, INDEX, api_demandeur, while the URL's order is ADCO, INDEX,
    // DATE; the two orders are built separately and do not follow each other.
    return constant + password + QStringLiteral("ADCO") + fields.adco + QStringLiteral("DATE") +
           fields.date + QStringLiteral("INDEX") + fields.index + QStringLiteral("api_demandeur") +
           fields.api_demandeur;
}

QString bdpvSignature(const QString& signedText) {
    return QString::fromLatin1(
        QCryptographicHash::hash(cp1252::encode(signedText), QCryptographicHash::Md5).toHex());
}

HttpRequest bdpvRequest(const QString& host, const BdpvFields& fields, const QString& api_sig) {
    HttpRequest request;
    request.url = host.toUtf8() + "/_service/z_teleinfo_gen.php?ADCO=" + encoded(fields.adco) +
                  "&INDEX=" + encoded(fields.index) + "&DATE=" + encoded(fields.date) +
                  "&api_demandeur=" + encoded(fields.api_demandeur) +
                  "&api_sig=" + encoded(api_sig);
    return request;
}

BdpvUpload::BdpvUpload(const Settings& settings, const Readings& readings, const Clock& clock,
                       const HttpClient& client, QString signatureConstant)
    : settings_(settings), readings_(readings), clock_(clock), client_(client),
      signatureConstant_(std::move(signatureConstant)) {}

BdpvReply BdpvUpload::envoie_BDPV() const {
    return reponse(client_.send(requete()));
}

HttpRequest BdpvUpload::requete() const {
    const BdpvFields fields = bdpvFields(settings_, readings_, clock_.now());
    const QString api_sig =
        bdpvSignature(bdpvSignedText(signatureConstant_, settings_.bdpv_mot_de_passe, fields));
    return bdpvRequest(service_addresses::bdpvHost(), fields, api_sig);
}

BdpvReply BdpvUpload::reponse(const HttpReply& reply) {
    const QString text = reply.text();
    // A plain, case-sensitive substring test; the whole reply text is returned with the verdict.
    return {text.contains(QStringLiteral("OK")), text};
}
