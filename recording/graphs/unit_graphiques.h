#pragma once

#include "state/settings_state.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;
class TzqAGraph;

// The graphs window: one strip chart per meter with its full-scale track bar
// and its meter's caption. Shows the second meter's chart only with two
// meters. Closing it hands over to the main window's show/hide toggle.
class TForm_graphiques : public QWidget {
    Q_OBJECT
public:
    explicit TForm_graphiques(const Settings& settings, QWidget* parent = nullptr);

    // Called when the user closes the window (the main window's toggle).
    void setFormCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

    void FormShow();
    void TrackBar_graph1Change();
    void TrackBar_graph2Change();

    TzqAGraph* Graphique1 = nullptr;
    QSlider* TrackBar_graph1 = nullptr;
    QLabel* Label_cpt1 = nullptr;
    TzqAGraph* Graphique2 = nullptr;
    QSlider* TrackBar_graph2 = nullptr;
    QLabel* Label_cpt2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const Settings& settings_;
    std::function<void()> onClose_;
};

// The settings both charts are created with; `rangeStop` differs per chart.
void applyChartDesign(TzqAGraph& chart, int rangeStop);
