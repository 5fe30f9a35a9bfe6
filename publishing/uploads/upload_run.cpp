/*
 * Runs one upload as a chain of HTTP requests, one at a time. `start` stores the three callbacks
 * and queues step 0. `etape` asks for the step's request, sends it through the background
 * exchange, passes a successful reply to `reponse_` and moves on to the next step. `fin` ends the
 * chain, either when no request is left or on the first error.
 */
#include "publishing/uploads/upload_run.h"

#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <utility>

UploadRun::UploadRun(HttpClient client, QString service, QObject* parent)
    : QObject(parent), client_(client), service_(std::move(service)),
      exchange_(std::chrono::milliseconds(client.timeouts().totalMs), this) {}

bool UploadRun::start(Requete requete, Reponse reponse, Fin fin) {
    if (en_cours_)
        return false;
    en_cours_ = true;
    requete_ = std::move(requete);
    reponse_ = std::move(reponse);
    fin_ = std::move(fin);
    // Queued on the event loop, so `start` returns before step 0 is built.
    QTimer::singleShot(0, this, [this] { etape(0); });
    return true;
}

void UploadRun::etape(int step) {
    std::optional<HttpRequest> request;
    try {
        request = requete_(step);
    } catch (const std::exception& error) {
        fin(QString::fromUtf8(error.what()));
        return;
    }
    if (!request) {
        fin({});
        return;
    }
    // Shared, so the worker's send and the completion handler use the same reply object.
    auto reply = std::make_shared<HttpReply>();
    const QString abandon = client_.noAnswer(*request);
    exchange_.start(
        [client = client_, request = *request, reply] { *reply = client.send(request); },
        [this, step, reply](const QString& erreur) {
            if (!erreur.isEmpty()) {
                fin(erreur);
                return;
            }
            if (reponse_)
                reponse_(*reply);
            // The next step runs only after a success; the first error goes to `fin` and stops the
            // chain.
            etape(step + 1);
        },
        abandon);
}

void UploadRun::fin(const QString& erreur) {
    en_cours_ = false;
    // `fin_` is moved out and the callbacks cleared before `done` runs, so `done` may call `start`
    // again without losing the new callbacks.
    const Fin done = std::move(fin_);
    requete_ = nullptr;
    reponse_ = nullptr;
    if (done)
        done(erreur.isEmpty() ? erreur
                              : QStringLiteral("Envoi %1 impossible : %2").arg(service_, erreur));
}
