// Cost of one rendering of each control with the program's settings: each
// change is followed by a read of the image, as a shown control renders.
#include "tests/controls/program_settings.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QString sampleLine(int i) {
    const double t = i / 18.0;
    return QString::number(20 + 12 * std::sin(t), 'f', 1) + ";" +
           QString::number(14 + 9 * std::sin(t * 0.7 + 1), 'f', 1) + ";" +
           QString::number(30 + 15 * std::cos(t * 0.4), 'f', 1) + ";";
}

// The program's chart, full (350 samples of three traces): each added sample
// drops the oldest and renders the traces again over the kept backdrop.
void ProgramChartAddSample(benchmark::State& state) {
    TzqAGraph chart;
    applyProgramChartSettings(chart);
    for (int i = 0; i < 350; ++i)
        chart.AddValues(sampleLine(i), false);
    int i = 350;
    for (auto _ : state) {
        chart.AddValues(sampleLine(i++), true);
        benchmark::DoNotOptimize(chart.image());
    }
    state.counters["samples"] = double(chart.LstValues().size());
}
BENCHMARK(ProgramChartAddSample)->Unit(benchmark::kMicrosecond);

// A scale write on the full chart: one rendering, the backdrop included.
void ProgramChartScaleWrite(benchmark::State& state) {
    TzqAGraph chart;
    applyProgramChartSettings(chart);
    for (int i = 0; i < 350; ++i)
        chart.AddValues(sampleLine(i), false);
    int i = 0;
    for (auto _ : state) {
        chart.setVertMaxVal(50 + (i++ % 2));
        benchmark::DoNotOptimize(chart.image());
    }
}
BENCHMARK(ProgramChartScaleWrite)->Unit(benchmark::kMicrosecond);

void ProgramGaugePosition(benchmark::State& state) {
    TzqGauge gauge;
    applyProgramGaugeSettings(gauge);
    int i = 0;
    for (auto _ : state) {
        gauge.setPosition(i++ % 100);
        benchmark::DoNotOptimize(gauge.image());
    }
}
BENCHMARK(ProgramGaugePosition)->Unit(benchmark::kMicrosecond);

void ProgramLampToggle(benchmark::State& state) {
    TzqLed lamp;
    applyProgramLampSettings(lamp, 25, 25, clLime);
    bool on = false;
    for (auto _ : state) {
        lamp.setLedOn(on = !on);
        benchmark::DoNotOptimize(lamp.image());
    }
}
BENCHMARK(ProgramLampToggle)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
