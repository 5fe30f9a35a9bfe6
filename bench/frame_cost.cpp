// Instructions of whole frames, for callgrind: feeds one frame's bytes again
// and again to the assembler and the decoder (fields, gauges, lamps, chart
// sample), with the collection switched on around the frames only.
//
//   frame_cost FILE FRAMES [--shown] [--piece BYTES]
//
// FILE holds one frame as it comes on the wire. Meter 1 reads it with its
// identity already read and its chart full (350 samples, the program's chart
// design). The window events are handled after every frame; with --shown the
// chart is in a shown window, so handling them paints it. With --piece the
// frame reaches the assembler in pieces of that many bytes. Run it under
//   valgrind --tool=callgrind --collect-atstart=no
// and divide the total by FRAMES.
#include "recording/graphs/unit_graphiques.h"
#include "tests/acquisition/decoder/decoder_window.h"

#include "controls/zq_agraph.h"

#include <QApplication>
#include <QFile>
#include <QList>

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>

namespace {

void handleEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The pieces are cut beforehand: the serial port hands on pieces it has
// read, and what they cost to read is not the program's frame.
QList<QByteArray> cut(const QByteArray& frame, qsizetype piece) {
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < frame.size(); at += piece)
        pieces << frame.mid(at, piece);
    return pieces;
}

void receive(DecoderWindow& w, const QList<QByteArray>& pieces) {
    for (const QByteArray& piece : pieces)
        w.receive(piece);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: frame_cost FILE FRAMES [--shown] [--piece BYTES]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "frame_cost: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray frame = file.readAll();
    const int frames = std::atoi(argv[2]);
    bool shown = false;
    qsizetype piece = frame.size();
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shown") == 0)
            shown = true;
        else if (std::strcmp(argv[i], "--piece") == 0 && i + 1 < argc)
            piece = qMax(1, std::atoi(argv[++i]));
    }

    DecoderWindow w;
    w.readings.cpt_actif = 1;
    TzqAGraph& chart = *w.cpt(1).Graphique;
    applyChartDesign(chart, 350);
    for (int i = 0; i < 350; ++i)
        chart.AddValues(QStringLiteral("12;"), false);
    QWidget graphs;
    if (shown) {
        chart.setParent(&graphs);
        chart.move(0, 0);
        graphs.resize(chart.size());
        graphs.show();
    }
    const QList<QByteArray> pieces = cut(frame, piece);
    for (int i = 0; i < 4; ++i) {
        receive(w, pieces);
        handleEvents();
    }

    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; ++i) {
        receive(w, pieces);
        handleEvents();
    }
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("packets %d\n", w.readings.trames_cpt1);
    return 0;
}
