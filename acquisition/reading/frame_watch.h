#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <array>

// The watch for a selected meter whose line gives no frame that the decoder
// recognises (a standard meter read at the historic rate, a damaged line, a
// meter fallen silent). Once it has given none for kSansTrameMs, the
// alternation leaves it as if its packets had come. From then on, until a
// frame of it is recognised, it is tried again for kEssaiMs at a time, at
// least kEntreEssaisMs after it was last left: the other meter is kept
// meanwhile. When bytes did arrive, a box names the meter, once per meter
// and start of reading.
class FrameWatch {
public:
    static constexpr int kSansTrameMs = 30000;
    static constexpr int kEssaiMs = 10000;
    static constexpr int kEntreEssaisMs = 60000;
    // The alternation ticks every 5 s, a little early at times: a tick that
    // comes this close to a try's end or to the next try ends it or begins it.
    static constexpr int kAvanceToleree = 1000;

    // A start of reading: each meter has its whole first turn again and may
    // be reported again.
    void debut_lecture();
    // The meter (1 or 2) was selected: its time without frames starts now.
    void selection(int meter);
    void octets_recus();
    // The decoder recognised a frame of the selected meter.
    void trame_reconnue(int meter);
    // At a tick of the alternation: whether the selected meter has given no
    // frame for its time; reports it when it should.
    bool sans_trame(int meter);
    // Whether the meter, found without frames, waits for its next try.
    bool attend_son_essai(int meter) const;
    // Since when the meter was last left for the other one, by the program's
    // clock; invalid until it is left after the start of reading.
    const QElapsedTimer& quitte_depuis(int meter) const {
        return quitte_depuis_[size_t(meter - 1)];
    }

private:
    QDeadlineTimer echeance_;
    // Whether the deadline is that of a short try, which ends a little early
    // rather than at the next tick.
    bool essai_ = false;
    // Bytes came since the selection or the last frame.
    bool octets_ = false;
    std::array<bool, 2> sans_trames_{};
    std::array<bool, 2> signale_{};
    // The meter selected last, 0 before the first selection.
    int selectionne_ = 0;
    std::array<QElapsedTimer, 2> quitte_depuis_;
};
