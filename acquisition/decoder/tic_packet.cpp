/*
 * Indexes a packet's bytes so that texts can be found quickly. The constructor does a counting
 * sort of the positions by byte value. locate then tries only the positions of the text's first
 * byte, in increasing order, so the first match it finds is the leftmost.
 */
#include "acquisition/decoder/tic_packet.h"

#include <cstring>

namespace tic {

Packet::Packet(const QByteArray& bytes) : bytes_(bytes), places_(size_t(bytes.size())) {
    for (const char c : bytes_)
        ++first_[size_t(static_cast<unsigned char>(c)) + 1];
    for (size_t b = 1; b < first_.size(); ++b)
        first_[b] += first_[b - 1];
    std::array<int, 256> next;
    std::copy(first_.begin(), first_.end() - 1, next.begin());
    const char* data = bytes_.constData();
    for (int i = 0; i < int(bytes_.size()); ++i)
        places_[size_t(next[static_cast<unsigned char>(data[i])]++)] = i;
}

int Packet::locate(QByteArrayView text) const {
    if (text.isEmpty())
        return 1;
    const auto first = static_cast<unsigned char>(text[0]);
    const qsizetype last = bytes_.size() - text.size();
    const char* data = bytes_.constData();
    const size_t rest = size_t(text.size() - 1);
    for (int k = first_[first]; k < first_[first + 1]; ++k) {
        const int place = places_[size_t(k)];
        // Later places of this byte are larger, so once one would overrun the packet no match can
        // follow.
        if (place > last)
            break;
        if (std::memcmp(data + place + 1, text.data() + 1, rest) == 0)
            return place + 1;
    }
    return 0;
}

} // namespace tic
