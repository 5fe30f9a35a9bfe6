// Cost of one whole frame, from its bytes to the readings and the window
// updates: assembler, decoder, fields, gauges, lamps and chart sample.
#include "tests/acquisition/decoder/decoder_window.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QByteArray frame(const char* name) {
    QFile file(QStringLiteral(DORVANEL_DECODER_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Meter 1 reading, identity read: every later frame runs the readings.
void decodeFrames(benchmark::State& state, const char* name) {
    const QByteArray bytes = frame(name);
    DecoderWindow w;
    w.readings.cpt_actif = 1;
    w.receive(bytes);
    w.receive(bytes);
    for (auto _ : state) {
        w.receive(bytes);
        benchmark::DoNotOptimize(w.readings.valeurs_surveillees);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// The same frames as a serial port hands them on: in small pieces.
void decodePieces(benchmark::State& state, const char* name) {
    const QByteArray bytes = frame(name);
    const int piece = int(state.range(0));
    DecoderWindow w;
    w.readings.cpt_actif = 1;
    w.receive(bytes);
    w.receive(bytes);
    for (auto _ : state)
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            w.receive(bytes.mid(at, piece));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

void BM_HistoricFrame(benchmark::State& state) {
    decodeFrames(state, "historic_hc_mono.bin");
}
void BM_StandardFrame(benchmark::State& state) {
    decodeFrames(state, "standard_base_mono.bin");
}
void BM_StandardFrameInPieces(benchmark::State& state) {
    decodePieces(state, "standard_base_mono.bin");
}
BENCHMARK(BM_HistoricFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandardFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandardFrameInPieces)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
