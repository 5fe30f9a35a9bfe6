#pragma once

#include "platform/base/clock.h"
#include "platform/http/http_client.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QDateTime>
#include <QString>

// The signature constant that the signed text begins with: a setting of the
// user's configuration (StoredSecrets::builtInKey) under this name, with
// this built-in value of four digits and an underscore.
inline constexpr QStringView kBdpvSignatureSetting = u"BDPV_SIGNATURE";
inline constexpr QStringView kBdpvSignatureBuiltIn = u"2708_";

// The query values of one upload, as they are signed.
struct BdpvFields {
    QString adco;
    QString index;
    QString date; // ddmmyyyy and the first four characters of the time without ":"
    QString api_demandeur;
};

// The fields of the production meter (meter 1 when compteur_production is
// 1, else meter 2) at the moment `now`: its address, its injected-energy
// index in standard mode or else its single-rate index, without leading
// zeros ("0" when not a whole number).
BdpvFields bdpvFields(const Settings& settings, const Readings& readings, const QDateTime& now);

// constant + password + "ADCO" + ADCO + "DATE" + DATE + "INDEX" + INDEX +
// "api_demandeur" + api_demandeur.
QString bdpvSignedText(const QString& constant, const QString& password, const BdpvFields& fields);
// MD5 of the text's CP1252 bytes, 32 lowercase hexadecimal digits.
QString bdpvSignature(const QString& signedText);

// The GET of the upload; each value percent-encoded from its CP1252 bytes,
// so that the service decodes the very bytes that were signed.
HttpRequest bdpvRequest(const QString& host, const BdpvFields& fields, const QString& api_sig);

struct BdpvReply {
    bool ok = false; // the reply holds "OK"
    QString text;
};

// The daily upload of the production meter's index, signed with the
// settings' BDPV password, which is never sent.
class BdpvUpload {
public:
    BdpvUpload(const Settings& settings, const Readings& readings, const Clock& clock,
               const HttpClient& client, QString signatureConstant);

    // Sends the upload, blocking. Throws HttpError when the request fails or
    // the reply's status is an error.
    BdpvReply envoie_BDPV() const;

    // The signed request of the upload, dated now.
    HttpRequest requete() const;
    // What the service answered: it took the index when its text holds "OK".
    static BdpvReply reponse(const HttpReply& reply);

private:
    const Settings& settings_;
    const Readings& readings_;
    const Clock& clock_;
    const HttpClient& client_;
    QString signatureConstant_;
};
