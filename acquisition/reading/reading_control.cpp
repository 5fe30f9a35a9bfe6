/*
 * Runs a reading session: starting arms timers, selects meter 1 and opens the port. Stopping
 * closes the port and timers. Cpts_Timer ticks alternate the meters through the CBUS lines, and
 * each switch closes the port, changes line and baud rate, then reopens. FrameWatch and the
 * per-meter frame lengths shape both when to switch and how many bytes the port awaits. A reset
 * stops reading, resets the chip and polls until its port returns, then starts again.
 */
#include "acquisition/reading/reading_control.h"

#include "acquisition/interface/iotst.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/base/cp1252.h"
#include "platform/device/com_port.h"
#include "platform/device/d2xx.h"
#include "platform/device/packet_assembler.h"
#include "platform/ui/message_box.h"
#include "recording/records/record_failure.h"
#include "recording/records/recorder.h"
#include "state/text_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Direction nibble 7 with meter 1, 2 or 0 gives bytes 113, 114 and 112.
constexpr uint8_t direction_lignes = 7;
constexpr int colonne_alerte_armee = 11;
constexpr int sonde_port_ms = 100;
// Packet delimiters: STX, and CR then ETX.
const QByteArray debut_trame("\x02", 1);
// Given with sizes so the embedded bytes count: the two delimiters add 3 to each packet.
const QByteArray fin_trame("\r\x03", 2);

// A timer that is already running keeps its period.
void active(QTimer* timer) {
    if (!timer->isActive())
        timer->start();
}

} // namespace

ReadingControl::ReadingControl(ReadingContext context) : c_(std::move(context)) {
    attente_port_.setInterval(sonde_port_ms);
    // Polls every 100 ms only while a reset waits for the port.
    QObject::connect(&attente_port_, &QTimer::timeout, [this] { sonde_port(); });
}

void ReadingControl::connecter_deconnecter() {
    // A port already closed with lecture_active 1 takes neither branch.
    if (c_.ComPort1.Connected() && lecture_active == 1)
        branche_arret();
    else if (lecture_active == 0)
        branche_demarrage();
}

void ReadingControl::branche_arret() {
    arret_lecture();
    lecture_active = 0;
    const ReadingWidgets& w = c_.widgets;
    w.Button_lecture->setText(QStringLiteral("Lecture"));
    w.Button_scan->setEnabled(true);
    w.zqGauge_I_cpt1[0]->setPosition(0);
    if (c_.settings.mode_mono_tri == 1) {
        w.zqGauge_I_cpt1[1]->setPosition(0);
        w.zqGauge_I_cpt1[2]->setPosition(0);
    }
}

void ReadingControl::branche_demarrage() {
    const ReadingWidgets& w = c_.widgets;
    Readings& r = c_.readings;
    // Cleared before any selection, since a failed selection marks its meter's first turn done.
    r.trames_depuis_bascule = 0;
    r.trames_cpt1 = 0;
    r.trames_cpt2 = 0;
    r.option_lue = {};
    r.marque_non_entendu(1);
    r.marque_non_entendu(2);
    r.premier_tour_fini = {};
    trames_.debut_lecture();
    // 2 * (30000 + 5000) = 70000 ms at most before both first turns count as done.
    fin_premier_tour_.setRemainingTime(kPremierTourMaxMs);
    c_.recorder.debut_lecture();

    // A period of 1 stands for hourly saving: the first interval runs to the next hour.
    if (c_.settings.periode_sauv_ms == 1) {
        w.Timer_sauv->setInterval(delai_heure_suivante(c_.clock));
        c_.recorder.sauv_horaire_arme = 0;
    } else {
        w.Timer_sauv->setInterval(c_.settings.periode_sauv_ms);
    }
    active(w.Timer_sauv);
    active(w.Timer_cpts);
    if (c_.settings.mail_actif == 1) {
        active(w.Timer_mail);
        // Each alert row's column 11 goes back to "0" at every start with mail on.
        for (int row = 0; row < c_.StringGrid_prog.rowCount(); ++row)
            c_.StringGrid_prog.setCell(colonne_alerte_armee, row, QStringLiteral("0"));
    }
    active(w.Timer_presence_signal);
    // The lamps are forced green even if the selection failed.
    activ_cpt1();
    w.zqLed_Led_verte->setLedOn(true);
    w.zqLed_Led_jaune->setLedOn(false);

    attend_une_trame();
    // Open can throw ComPortError; the button text, lecture_active and the recorder's port_ouvert
    // are then skipped.
    c_.ComPort1.Open();
    c_.recorder.port_ouvert();

    c_.ComDataPacket1.setStartString(debut_trame);
    c_.ComDataPacket1.setStopString(fin_trame);
    w.Button_lecture->setText(QStringLiteral("Arret Lecture"));
    w.Button_scan->setEnabled(false);
    lecture_active = 1;
    prend_dossier_programme_si_vide(c_.settings, c_.repertoire_programme);
}

void ReadingControl::arret_lecture() {
    const ReadingWidgets& w = c_.widgets;
    // The port closes before the lines go to 0, so no bytes arrive from a half-switched line.
    c_.ComPort1.Close();
    arret_cpt();
    w.zqLed_Led_verte->setLedOn(false);
    w.zqLed_Led_jaune->setLedOn(false);
    w.zqLed_Led_bleu->setLedOn(false);
    w.Timer_sauv->stop();
    w.Timer_cpts->stop();
    w.Timer_presence_signal->stop();
    w.Button_lecture->setText(QStringLiteral("Lecture"));
    // Rows held for the meters' options go to the files now.
    ecrit_sur_la_route_des_fichiers([this] { return c_.recorder.fin_lecture(); });
}

void ReadingControl::activ_cpt1() {
    selectionne(1);
}

void ReadingControl::activ_cpt2() {
    selectionne(2);
}

void ReadingControl::selectionne(int meter) {
    // On failure cpt_actif is 0, so Cpts_Timer treats no meter as selected.
    if (!ecrit_cbus(direction_lignes, uint8_t(meter), c_.interface_.nom_interface)) {
        c_.readings.cpt_actif = 0;
        // Nothing can be read of it in this turn.
        c_.readings.premier_tour_fini_of(meter) = true;
        return;
    }
    c_.readings.cpt_actif = meter;
    trames_.selection(meter);
    regle_vitesse(meter);
    c_.widgets.zqLed_Led_verte->setLedOn(meter == 1);
    c_.widgets.zqLed_Led_jaune->setLedOn(meter == 2);
}

void ReadingControl::regle_vitesse(int meter) {
    // A TIC mode without a baud text keeps the rate in use.
    const int32_t mode = c_.settings.mode_tic[size_t(meter - 1)];
    // Mode 1 gives 9600. Mode 2 or -1 keeps the current rate.
    if (mode >= 0 && size_t(mode) < vitesses_tic.size())
        c_.ComPort1.setBaudRate(QByteArray(vitesses_tic[size_t(mode)]).toInt());
}

void ReadingControl::arret_cpt() {
    // The result is ignored: stopping goes on even if the lines cannot be cleared.
    ecrit_cbus(direction_lignes, 0, c_.interface_.nom_interface);
    c_.readings.cpt_actif = 0;
}

void ReadingControl::bascule_compteur() {
    const ReadingWidgets& w = c_.widgets;
    c_.ComPort1.Close();
    w.Timer_presence_signal->stop();
    if (c_.readings.cpt_actif == 1 || c_.readings.cpt_actif == 2)
        c_.readings.premier_tour_fini_of(c_.readings.cpt_actif) = true;
    // cpt_actif 0, after a failed selection, goes to meter 1.
    if (c_.readings.cpt_actif == 1)
        activ_cpt2();
    else
        activ_cpt1();
    c_.readings.trames_depuis_bascule = 0;
    // Set before reopening, so the first packet is read as a whole frame of the new meter.
    attend_une_trame();
    try {
        c_.ComPort1.Open();
    } catch (const ComPortError&) {
        // Without its port reading cannot go on: stop it as a click would.
        branche_arret();
        throw;
    }
    // The presence watch restarts only after a successful open.
    w.Timer_presence_signal->start();
}

void ReadingControl::Cpts_Timer() {
    // A start that could not open the port leaves nothing to alternate
    // until reading starts.
    if (!c_.ComPort1.Connected())
        return;
    Readings& r = c_.readings;
    // 70 s after the start, both first turns count as done even if some meter never finished its
    // own.
    if (fin_premier_tour_.hasExpired())
        r.premier_tour_fini = {true, true};
    const int32_t meter = r.cpt_actif;
    const bool selectionne = meter == 1 || meter == 2;
    const bool sans_trame = selectionne && trames_.sans_trame(meter);
    if (sans_trame) {
        r.marque_non_entendu(meter);
        r.premier_tour_fini_of(meter) = true;
    }
    // A meter that gives frames is kept while the other, without frames,
    // waits for its next try.
    const bool autre_attend = selectionne && trames_.attend_son_essai(meter == 1 ? 2 : 1);
    // Switches when the meter gave no frame in its time, or after its 5th frame unless the other
    // waits. Example: 5 frames, the other left 20 s ago without frames, so the current meter
    // stays.
    if ((sans_trame || (r.trames_depuis_bascule > 4 && !autre_attend)) &&
        c_.settings.mode_interface == 1) {
        // bascule_compteur may throw; the exception then leaves this tick before the count reset.
        bascule_compteur();
        r.trames_depuis_bascule = 0;
    }
}

void ReadingControl::trame_reconnue() {
    const int32_t meter = c_.readings.cpt_actif;
    if (meter != 1 && meter != 2)
        return;
    trames_.trame_reconnue(meter);
    // longueur_paquet_ was set by paquet_coupe for the packet just decoded.
    longueur_trame_[size_t(meter - 1)] = longueur_paquet_;
}

void ReadingControl::paquet_coupe(qsizetype octets) {
    // A 200-byte body gives 203.
    longueur_paquet_ = octets + debut_trame.size() + fin_trame.size();
}

qsizetype ReadingControl::longueur_trame() const {
    const int32_t meter = c_.readings.cpt_actif;
    return meter == 1 || meter == 2 ? longueur_trame_[size_t(meter - 1)] : 0;
}

void ReadingControl::attend_la_suite() {
    // Last frame 203, assembler holding 150: awaits 53. Holding 250: awaits 0.
    c_.ComPort1.awaitBytes(qMax<qsizetype>(longueur_trame() - c_.ComDataPacket1.heldOfPacket(), 0));
}

void ReadingControl::attend_une_trame() {
    c_.ComPort1.awaitBytes(longueur_trame());
}

void ReadingControl::ComPort1RxBuf() {
    c_.widgets.zqLed_Led_bleu->setLedOn(true);
    trames_.octets_recus();
    // Timer_presence_signalTimer reads these flags to see whether the selected meter sent
    // anything.
    if (c_.readings.cpt_actif == 1)
        signal_cpt1 = 1;
    if (c_.readings.cpt_actif == 2)
        signal_cpt2 = 1;
}

void ReadingControl::Timer_presence_signalTimer() {
    // With reading on, the toggle stops it before the box is shown.
    if (c_.readings.cpt_actif == 1 && signal_cpt1 == 0) {
        connecter_deconnecter();
        message_box::plain(QStringLiteral("Vérifier branchement Compteur 1"));
    }
    if (c_.readings.cpt_actif == 2 && signal_cpt2 == 0) {
        connecter_deconnecter();
        message_box::plain(QStringLiteral("Vérifier branchement Compteur 2"));
    }
}

void ReadingControl::port_en_echec(const QString& message) {
    // Stopping first keeps the timers from touching the failed port while the box is open.
    if (lecture_active == 1)
        branche_arret();
    message_box::failed(message_box::Road::SerialPort, message);
}

void ReadingControl::reset_module() {
    arret_lecture();
    QByteArray description = cp1252::encode(c_.interface_.nom_interface);
    FT_HANDLE handle = nullptr;
    // If the open fails, no reset happens, yet the wait still starts.
    if (FT_OpenEx(description.data(), FT_OPEN_BY_DESCRIPTION, &handle) == FT_OK) {
        FT_ResetPort(handle);
        FT_Close(handle);
    }
    // The kernel enumerates the chip again before its port reappears.
    fin_attente_port_.setRemainingTime(kAttentePortMs);
    attente_port_.start();
}

void ReadingControl::sonde_port() {
    // Keeps polling until the port is present or 5 s have passed. Example: present at 1.3 s, the
    // start happens then.
    if (!c_.ComPort1.Present() && !fin_attente_port_.hasExpired())
        return;
    attente_port_.stop();
    // Cleared so the toggle always takes the start branch, even if reading was stopped before the
    // reset.
    lecture_active = 0;
    connecter_deconnecter();
}

void prend_dossier_programme_si_vide(Settings& settings, const QString& repertoire_programme) {
    // Only an empty folder is replaced, and the settings are not saved here.
    if (settings.repertoir_enr.isEmpty())
        settings.repertoir_enr = repertoire_programme;
}
