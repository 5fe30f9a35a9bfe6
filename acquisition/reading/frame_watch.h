#pragma once

#include <QDeadlineTimer>

#include <array>

// The watch for a selected meter whose line gives no frame that the decoder
// recognises (a standard meter read at the historic rate, a damaged line).
// Once it has given none for kSansTrameMs, the alternation leaves it as if
// its packets had come. When bytes did arrive meanwhile, a box names the
// meter, once per meter and start of reading.
class FrameWatch {
public:
    static constexpr int kSansTrameMs = 30000;

    // A start of reading: each meter may be reported again.
    void debut_lecture();
    // A meter was selected: its time without frames starts now.
    void selection();
    void octets_recus();
    void trame_reconnue();
    // At a tick of the alternation: whether the selected meter (1 or 2) has
    // given no frame for the limit; reports it when it should.
    bool sans_trame(int meter);

private:
    QDeadlineTimer echeance_;
    // Bytes came since the selection or the last frame.
    bool octets_ = false;
    std::array<bool, 2> signale_{};
};
