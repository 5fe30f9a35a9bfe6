#include "platform/device/packet_assembler.h"

#include <algorithm>

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char foldCase(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Where the first occurrence of `text` at or after `from` in `held` begins,
// its letters matching either case when `fold`; std::string::npos when there
// is none.
size_t find(const std::string& held, const QByteArray& text, bool fold, size_t from) {
    const size_t length = size_t(text.size());
    if (held.size() < length || from > held.size() - length)
        return std::string::npos;
    if (!fold)
        return held.find(text.constData(), from, length);
    const size_t last = held.size() - length;
    const char* wanted = text.constData();
    for (size_t at = from; at <= last; ++at) {
        size_t k = 0;
        while (k < length && foldCase(held[at + k]) == foldCase(wanted[k]))
            ++k;
        if (k == length)
            return at;
    }
    return std::string::npos;
}

} // namespace

void ComDataPacket::delimitersChanged() {
    const auto folds = [this](const QByteArray& text) {
        return caseInsensitive_ && std::any_of(text.begin(), text.end(), isLetter);
    };
    startFolds_ = folds(startString_);
    stopFolds_ = folds(stopString_);
    started_ = false;
}

// Keeps the buffer from its first start text on; without one, keeps only the
// tail that may still grow into a start text split across pieces. True when
// the buffer now begins with the start text.
bool ComDataPacket::dropBeforeStart() {
    const size_t start = find(buffer_, startString_, startFolds_, 0);
    if (start == std::string::npos) {
        const size_t keep = std::min(buffer_.size(), size_t(qMax(startString_.size() - 1, 0)));
        buffer_.erase(0, buffer_.size() - keep);
        return false;
    }
    buffer_.erase(0, start);
    started_ = true;
    searched_ = 0;
    return true;
}

// Hands on the first packet that the buffer holds; false when it holds none.
bool ComDataPacket::cutPacket(std::exception_ptr& firstError) {
    if (!started_ && !dropBeforeStart())
        return false;
    if (stopString_.isEmpty())
        return false;
    const size_t from = size_t(startString_.size());
    // A stop text may have begun at the end of what was searched.
    const size_t overlap = size_t(stopString_.size() - 1);
    const size_t resume = std::max(from, searched_ > overlap ? searched_ - overlap : 0);
    const size_t stop = find(buffer_, stopString_, stopFolds_, resume);
    if (stop == std::string::npos) {
        searched_ = buffer_.size();
        return false;
    }
    const QByteArray packet(buffer_.data() + from, qsizetype(stop - from));
    buffer_.erase(0, stop + size_t(stopString_.size()));
    started_ = false;
    searched_ = 0;
    if (onPacket_) {
        try {
            onPacket_(packet);
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    return true;
}

// Inside a packet searched to its end, the piece can end the packet only
// where one of its bytes is the stop text's last character. Most pieces of a
// packet hold none: they are held without a search.
bool ComDataPacket::mayEndPacket(const QByteArray& piece) const {
    if (!started_ || stopString_.isEmpty())
        return true;
    const char last = stopFolds_ ? foldCase(stopString_.back()) : stopString_.back();
    return std::any_of(piece.begin(), piece.end(),
                       [this, last](char c) { return (stopFolds_ ? foldCase(c) : c) == last; });
}

void ComDataPacket::HandleData(const QByteArray& piece) {
    buffer_.append(piece.constData(), size_t(piece.size()));
    std::exception_ptr firstError;
    if (mayEndPacket(piece)) {
        while (cutPacket(firstError)) {
        }
    } else {
        searched_ = buffer_.size();
    }
    if (buffer_.size() >= size_t(qMax(maxBufferSize_, 0)))
        ResetBuffer();
    if (firstError)
        std::rethrow_exception(firstError);
}
