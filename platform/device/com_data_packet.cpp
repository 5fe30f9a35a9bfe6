/*
 * Cuts packets out of a single growing buffer. Each piece is appended, then a loop drops the bytes
 * ahead of the start text, searches for the stop text and hands each packet to the callback.
 * searched_ carries across calls how far a fruitless stop search got, so the next piece resumes
 * near there. It is reset to 0 whenever the front of the buffer moves.
 */
#include "platform/device/com_data_packet.h"

#include <algorithm>
#include <exception>

namespace {

char foldCase(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool hasLetters(const QByteArray& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

} // namespace

qsizetype ComDataPacket::find(const QByteArray& text, qsizetype from) const {
    // Text without ASCII letters matches the same either way, so the faster exact search is used.
    if (!caseInsensitive_ || !hasLetters(text))
        return buffer_.indexOf(text, from);
    // When the text is longer than the buffer, last is negative, the loop does not run and the
    // result is -1.
    const qsizetype last = buffer_.size() - text.size();
    for (qsizetype i = from; i <= last; ++i) {
        qsizetype k = 0;
        while (k < text.size() && foldCase(buffer_[i + k]) == foldCase(text[k]))
            ++k;
        if (k == text.size())
            return i;
    }
    return -1;
}

// Keeps the buffer from its first start text on; without one, keeps only the
// tail that may still grow into a start text split across pieces.
void ComDataPacket::dropBeforeStart() {
    if (startString_.isEmpty())
        return;
    const qsizetype start = find(startString_, 0);
    if (start == 0)
        return;
    searched_ = 0;
    if (start > 0) {
        buffer_.remove(0, start);
        return;
    }
    // Example: with start text "<<<" and buffer "ab<<", the last 2 bytes "<<" are kept, so a
    // following "<" can complete the start text.
    const qsizetype keep = qMin(buffer_.size(), startString_.size() - 1);
    buffer_.remove(0, buffer_.size() - keep);
}

void ComDataPacket::HandleData(const QByteArray& piece) {
    buffer_.append(piece);
    std::exception_ptr firstError;
    for (;;) {
        dropBeforeStart();
        if (buffer_.isEmpty() || stopString_.isEmpty())
            break;
        // The search begins after the start text, so a stop text overlapping it is not taken. With
        // no start text, from is 0.
        const qsizetype from = startString_.size();
        if (buffer_.size() < from)
            break;
        // A stop text may have begun at the end of what was searched.
        const qsizetype resume = qMax(from, searched_ - (stopString_.size() - 1));
        const qsizetype stop = find(stopString_, resume);
        if (stop < 0) {
            searched_ = buffer_.size();
            break;
        }
        const QByteArray packet = buffer_.mid(from, stop - from);
        buffer_.remove(0, stop + stopString_.size());
        searched_ = 0;
        if (!onPacket_)
            continue;
        try {
            onPacket_(packet);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (buffer_.size() >= maxBufferSize_)
        ResetBuffer();
    if (firstError)
        std::rethrow_exception(firstError);
}
