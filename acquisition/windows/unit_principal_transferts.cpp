// The main window's web uploads and their dialogs' menu commands; the
// uploads themselves are the publishing code's.

#include "acquisition/windows/unit_principal.h"

#include "platform/ui/fitting_text.h"
#include "platform/ui/message_box.h"
#include "publishing/uploads/bdpv_upload.h"
#include "publishing/uploads/cosm_upload.h"
#include "publishing/uploads/unit2_bdpv.h"
#include "publishing/uploads/unit_cosm.h"
#include "state/settings_files.h"

namespace {

// The longest part of a reply that a box shows.
constexpr qsizetype kShownReply = 2000;

} // namespace

void TForm1::CosmClick() {
    windows_.Form_Cosm->exec();
    // The interval chosen in the dialog applies from now on.
    calcul_periode_cosm(settings_);
}

void TForm1::BDPVClick() {
    windows_.Form2_BDPV->exec();
}

bool TForm1::send_Cosm() {
    return transfert_cosm_->start(
        [this](int row) {
            return CosmUpload(settings_, readings_, StringGrid_datastream, environment_.clock,
                              IdHTTP1)
                .requete_suivante(row);
        },
        {},
        [this](const QString& erreur) {
            if (erreur.isEmpty()) {
                message_box::recovered(message_box::Road::Cosm);
                return;
            }
            // As a tick whose upload failed: the next minute tries again.
            scheduler_->compteur_minutes_cosm = settings_.periode_cosm_min;
            message_box::failed(message_box::Road::Cosm, erreur);
        });
}

void TForm1::envoie_BDPV(const QDateTime& minute) {
    const QString signature =
        environment_.secrets.builtInKey(kBdpvSignatureSetting, kBdpvSignatureBuiltIn);
    auto reponse = std::make_shared<BdpvReply>();
    transfert_bdpv_->start(
        [this, signature, minute](int step) -> std::optional<HttpRequest> {
            if (step > 0)
                return std::nullopt;
            const ManualClock horloge_minute(minute);
            return BdpvUpload(settings_, readings_, horloge_minute, IdHTTP1, signature).requete();
        },
        [reponse](const HttpReply& reply) { *reponse = BdpvUpload::reponse(reply); },
        [reponse](const QString& erreur) {
            if (!erreur.isEmpty())
                message_box::failed(message_box::Road::Bdpv, erreur);
            else if (!reponse->ok)
                message_box::failed(message_box::Road::Bdpv, message_box::Kind::Plain,
                                    QStringLiteral("ERREUR transfert BDPV !\r") +
                                        fitting_text::shortened(reponse->text, kShownReply));
            else
                message_box::recovered(message_box::Road::Bdpv);
        });
}
