// The main window's web uploads and their dialogs' menu commands; the
// uploads themselves are the publishing code's.

#include "acquisition/windows/unit_principal.h"

#include "platform/ui/message_box.h"
#include "publishing/uploads/bdpv_upload.h"
#include "publishing/uploads/cosm_upload.h"
#include "publishing/uploads/unit2_bdpv.h"
#include "publishing/uploads/unit_cosm.h"
#include "state/settings_files.h"

void TForm1::CosmClick() {
    windows_.Form_Cosm->exec();
    // The interval chosen in the dialog applies from now on.
    calcul_periode_cosm(settings_);
}

void TForm1::BDPVClick() {
    windows_.Form2_BDPV->exec();
}

void TForm1::send_Cosm() {
    CosmUpload(settings_, readings_, StringGrid_datastream, environment_.clock, IdHTTP1)
        .send_Cosm();
}

void TForm1::envoie_BDPV() {
    const QString signature =
        environment_.secrets.builtInKey(kBdpvSignatureSetting, kBdpvSignatureBuiltIn);
    const BdpvReply reply =
        BdpvUpload(settings_, readings_, environment_.clock, IdHTTP1, signature).envoie_BDPV();
    if (!reply.ok)
        message_box::plain(QStringLiteral("ERREUR transfert BDPV !\r") + reply.text);
}
