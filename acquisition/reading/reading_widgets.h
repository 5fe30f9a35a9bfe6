#pragma once

#include <array>

class QLabel;
class QPushButton;
class QTimer;
class TzqGauge;
class TzqLed;

// The main window's components that the interface scan and the reading
// control write.
struct ReadingWidgets {
    TzqLed* zqLed_Led_verte = nullptr; // meter 1 selected
    TzqLed* zqLed_Led_jaune = nullptr; // meter 2 selected
    TzqLed* zqLed_Led_bleu = nullptr;  // "Trame reçue"
    QPushButton* Button_lecture = nullptr;
    QPushButton* Button_scan = nullptr;
    QLabel* Label_type_interface = nullptr;
    QLabel* Label_com = nullptr;
    std::array<TzqGauge*, 3> zqGauge_I_cpt1{}; // zqGauge_I1_cpt1 .. zqGauge_I3_cpt1
    QTimer* Timer_sauv = nullptr;
    QTimer* Timer_cpts = nullptr;
    QTimer* Timer_presence_signal = nullptr;
    QTimer* Timer_mail = nullptr;
};
