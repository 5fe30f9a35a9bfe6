#pragma once

#include "acquisition/decoder/decoder_context.h"
#include "platform/device/packet_assembler.h"

#include <QByteArray>
#include <QLabel>
#include <QWidget>

#include <array>
#include <memory>

// A small offscreen stand-in for the main window's meter groups and the
// graphs window's charts: real widgets and controls in their design state,
// the assembler wired to the decoder, and the chart scaling of the graphs
// window behind the decoder's hooks.
class DecoderWindow {
public:
    DecoderWindow();

    // Feeds raw bytes to the assembler, as the serial port hands them on.
    void receive(const QByteArray& bytes);
    // Decodes one packet (no delimiters).
    void decode(const QByteArray& packet);

    Readings readings;
    Settings settings;
    int32_t type_interface = 0;
    std::array<MeterFields, 2> fields;
    QLabel* Label_pas_tele = nullptr;
    int noticeShown = 0;
    int alertRuns = 0;
    bool alertThrows = false;
    ComDataPacket ComDataPacket1;
    DecoderContext ctx;

    const MeterFields& cpt(int meter) const { return fields[meter - 1]; }

    void echelle_graphe();
    void graphe_pa(int meter);

private:
    std::unique_ptr<QWidget> window_;
};

// Packet-building helpers for tests: groups with their check characters.
QByteArray historicGroup(const QByteArray& label, const QByteArray& data);
QByteArray standardGroup(const QByteArray& label, const QByteArray& data);
// The packet of some groups, as the assembler delivers it (last CR removed).
QByteArray packetOf(const QByteArray& groups);
// The bytes on the wire of a packet: STX, packet, CR, ETX.
QByteArray onWire(const QByteArray& packet);
