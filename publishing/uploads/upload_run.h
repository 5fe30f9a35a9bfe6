#pragma once

#include "platform/exchange/background_exchange.h"
#include "platform/http/http_client.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One upload at a time: its requests one after the other, each on a worker
// thread so that the event loop never waits for a server, the next built
// only once the previous one succeeded.
class UploadRun : public QObject {
public:
    // The request of step `step` (0, 1, ...), built when its turn comes;
    // nothing once the upload is done. Throws to end it with its error.
    using Requete = std::function<std::optional<HttpRequest>(int step)>;
    // The reply of each request that succeeded.
    using Reponse = std::function<void(const HttpReply& reply)>;
    // The end: an empty text when every request succeeded, else the first
    // failure's, after the service's name: "Envoi Cosm impossible : ...".
    using Fin = std::function<void(const QString& erreur)>;

    UploadRun(HttpClient client, QString service, QObject* parent = nullptr);

    bool en_cours() const { return en_cours_; }

    // Starts an upload from step 0, once the caller's handler has returned;
    // false, and nothing started, while the previous upload still runs.
    bool start(Requete requete, Reponse reponse, Fin fin);

private:
    void etape(int step);
    void fin(const QString& erreur);

    HttpClient client_;
    QString service_;
    BackgroundExchange exchange_;
    bool en_cours_ = false;
    Requete requete_;
    Reponse reponse_;
    Fin fin_;
};
