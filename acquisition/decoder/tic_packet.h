#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <vector>

namespace tic {

// One packet, with the places of each byte value listed once when it is
// made: a search looks only at the places of its text's first byte, so
// finding many texts does not go through the whole packet for each.
class Packet {
public:
    explicit Packet(const QByteArray& bytes);
    virtual ~Packet() = default;
    Packet(const Packet&) = delete;
    Packet& operator=(const Packet&) = delete;

    const QByteArray& bytes() const { return bytes_; }
    qsizetype size() const { return bytes_.size(); }

    // Position from 1 of the first occurrence of `text` anywhere in the
    // packet, 0 when it is absent (1 for an empty text).
    virtual int locate(QByteArrayView text) const;

private:
    QByteArray bytes_;
    // The places, from 0, of byte b, in order: places_[first_[b]] up to, not
    // including, places_[first_[b + 1]].
    std::array<int, 257> first_{};
    std::vector<int> places_;
};

} // namespace tic
