/*
 * Switches one meter's current rows between three phases and a single current. The three-phase
 * layout retitles phase 1, enables and shows phases 2 and 3, and gives the chart three traces. The
 * single-current layout empties all six fields, greys and hides phases 2 and 3, and keeps one
 * trace.
 */
#include "acquisition/windows/current_layout.h"

#include "acquisition/decoder/field_style.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "platform/ui/reading_field.h"

#include <QLabel>

namespace {

void showPhases23(const MeterFields& f) {
    f.Label_i_inst[0]->setText(QStringLiteral("I INST phase 1"));
    f.Label_imax[0]->setText(QStringLiteral("I Max 1"));
    setFieldColor(f.Edit_i_inst[1], Qt::blue);
    setFieldColor(f.Edit_i_inst[2], Qt::green);
    // Phase 2 and 3 gauges are put back to zero as they are shown again.
    for (int k = 1; k < 3; ++k) {
        f.Label_i_inst[k]->setEnabled(true);
        f.Label_imax[k]->setEnabled(true);
        setFieldColor(f.Edit_IMAX[k], kFieldBlack);
        f.zqGauge_I[k]->show();
        f.zqGauge_I[k]->setPosition(0);
    }
    // The chart is optional; without one, only the widgets change.
    if (f.Graphique)
        f.Graphique->setTraces({Trace1, Trace2, Trace3});
}

void showSingleCurrent(const MeterFields& f) {
    f.Label_i_inst[0]->setText(QStringLiteral("I instantanée"));
    f.Label_imax[0]->setText(QStringLiteral("I Max"));
    for (int k = 0; k < 3; ++k) {
        f.Edit_i_inst[k]->clear();
        f.Edit_IMAX[k]->clear();
    }
    for (int k = 1; k < 3; ++k) {
        f.Label_i_inst[k]->setEnabled(false);
        f.Label_imax[k]->setEnabled(false);
        setFieldColor(f.Edit_i_inst[k], kFieldGrey);
        setFieldColor(f.Edit_IMAX[k], kFieldGrey);
        f.zqGauge_I[k]->hide();
    }
    if (f.Graphique)
        f.Graphique->setTraces({Trace1});
}

} // namespace

void affiche_I_compteur(const MeterFields& f, int32_t mode_mono_tri) {
    if (mode_mono_tri == 1)
        showPhases23(f);
    else
        showSingleCurrent(f);
}
