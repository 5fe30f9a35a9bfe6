// Feeds arbitrary bytes, cut into pieces, to the packet assembler and the
// frame decoder on an offscreen window, under every meter and chart setting
// the first bytes choose. One window serves every input; its state is reset.
#include "tests/acquisition/decoder/decoder_window.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "decoder_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    static DecoderWindow w;
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    const int piece = 1 + data[1] % 64;
    w.readings = Readings{};
    w.readings.max_graphe_cpt1 = w.readings.max_graphe_cpt2 = 15;
    w.settings = Settings{};
    w.ComDataPacket1.ResetBuffer();
    w.type_interface = choice & 3;
    w.readings.cpt_actif = (choice >> 2) % 3;
    w.settings.mode_mono_tri = (choice >> 4) % 3;
    w.settings.mode_mono_tri_cpt2 = w.settings.mode_mono_tri;
    w.settings.graphe_IouPA = (choice >> 6) & 1;
    w.settings.mode_echelle_graphe = choice >> 7;
    w.settings.mail_actif = 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    // The same bytes twice: the second pass runs the readings sections once
    // the first has opened the gates.
    for (int pass = 0; pass < 2; ++pass)
        for (qsizetype i = 0; i < bytes.size(); i += piece)
            w.receive(bytes.mid(i, piece));
    w.decode(bytes);
    return 0;
}
