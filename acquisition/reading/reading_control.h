#pragma once

#include "acquisition/reading/frame_watch.h"
#include "acquisition/reading/interface_scan.h"
#include "acquisition/reading/reading_widgets.h"
#include "platform/base/clock.h"
#include "platform/base/text_grid.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QDeadlineTimer>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>

class ComDataPacket;
class ComPort;
class Recorder;

// Everything the reading control reads and writes, owned by the main window.
struct ReadingContext {
    Settings& settings;
    Readings& readings;
    const InterfaceState& interface_;
    TextGrid& StringGrid_prog; // the alert table
    Recorder& recorder;
    const Clock& clock;
    ComPort& ComPort1;
    ComDataPacket& ComDataPacket1;
    const QString& repertoire_programme;
    ReadingWidgets widgets;
};

// Starting and stopping reading, the meter lines, the alternation between
// the two meters, the no-signal watch and the interface reset.
class ReadingControl {
public:
    // Baud rates by TIC mode: 0 historic, 1 standard.
    static constexpr std::array<const char*, 2> vitesses_tic{"1200", "9600"};

    explicit ReadingControl(ReadingContext context);

    // The reading toggle: stops reading when the port is open and reading
    // was started, starts it when it was not. Starting throws ComPortError
    // when the port cannot be opened; reading then stays stopped with its
    // timers armed, the alternation idle and no record row taken, and the
    // next call starts again.
    void connecter_deconnecter();
    // Closes the port, switches the meter lines and lamps off, stops the
    // record, alternation and watch timers and writes the record rows that
    // waited for the meters' options; lecture_active is left as is.
    void arret_lecture();
    void activ_cpt1();
    void activ_cpt2();
    void arret_cpt();
    // Switches to the other meter. When the port cannot be opened again,
    // reading stops and the ComPortError goes on to the caller.
    void bascule_compteur();

    // Handlers of Timer_cpts, the received bytes and Timer_presence_signal.
    // A selected meter that gives no recognised frame for its time (the
    // frame watch's) is switched from at the tick as if its packets had
    // come, and is not heard until a frame of it is decoded again; the other
    // meter is kept while it waits for its next try.
    void Cpts_Timer();
    void ComPort1RxBuf();
    void Timer_presence_signalTimer();
    // The decoder recognised a frame of the selected meter.
    void trame_reconnue();
    // A packet was cut from the line. Once the decoder recognised it as a
    // frame of the selected meter, its length, with its start and stop
    // texts, is what the port awaits of the meter's next one.
    void paquet_coupe(qsizetype octets);
    // Tells the port how many bytes the packet being assembled still needs,
    // as long as the selected meter's last frame; none when not known.
    void attend_la_suite();
    const FrameWatch& surveillance_trames() const { return trames_; }

    // The port failed while reading: reading stops and the error is shown.
    void port_en_echec(const QString& message);

    // Stops reading and resets the interface's chip, which then leaves the
    // bus for a moment; once its port is back, reading starts again, also
    // when it was stopped. The port is awaited without blocking, for at most
    // kAttentePortMs: a port that does not come back fails the start as a
    // port that cannot be opened does.
    void reset_module();
    static constexpr int kAttentePortMs = 5000;
    // The longest first turn of the alternation (ticks every 5 s): each
    // meter's first time without frames and the tick that ends it.
    static constexpr int kPremierTourMaxMs = 2 * (FrameWatch::kSansTrameMs + 5000);

    int32_t lecture_active = 0;
    uint8_t signal_cpt1 = 0;
    uint8_t signal_cpt2 = 0;

private:
    void branche_arret();
    void branche_demarrage();
    void selectionne(int meter);
    void regle_vitesse(int meter);
    void sonde_port();
    // The port about to open for the selected meter awaits a whole frame of
    // it: what the assembler holds came from the meter before.
    void attend_une_trame();
    qsizetype longueur_trame() const;

    ReadingContext c_;
    FrameWatch trames_;
    // Each meter's last frame on the line, 0 before the first, and the
    // packet being decoded.
    std::array<qsizetype, 2> longueur_trame_{};
    qsizetype longueur_paquet_ = 0;
    // The port awaited after a reset.
    QTimer attente_port_;
    QDeadlineTimer fin_attente_port_;
    QDeadlineTimer fin_premier_tour_;
};

// The record folder when none is set: the program's folder, in memory only.
void prend_dossier_programme_si_vide(Settings& settings, const QString& repertoire_programme);
