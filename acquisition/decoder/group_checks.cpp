/*
 * Provides positions and copies over a packet's bytes, counted from 1 like the packet layout, and
 * the historic and standard group checks built on them. Each check locates its search text, copies
 * the data and check character at offsets from it, and recomputes the check from the sum of byte
 * codes.
 */
#include "acquisition/decoder/group_checks.h"

namespace tic {

QByteArrayView copyAt(QByteArrayView bytes, int first, int count) {
    // Copies are clamped rather than failing. With 10 bytes, copyAt(bytes, 8, 6) gives the 3 bytes
    // at positions 8 to 10.
    if (first < 1)
        first = 1;
    if (count <= 0 || first > bytes.size())
        return {};
    return bytes.sliced(first - 1, qMin<qsizetype>(count, bytes.size() - (first - 1)));
}

namespace {

unsigned sumOf(QByteArrayView text) {
    unsigned sum = 0;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    return sum;
}

char checkOfSum(unsigned sum) {
    return char((sum & 0x3F) + 0x20);
}

// The character at position `pos` (from 1), or none outside the packet.
bool characterAt(QByteArrayView bytes, qsizetype pos, char& c) {
    if (pos < 1 || pos > bytes.size())
        return false;
    c = bytes[pos - 1];
    return true;
}

// Position from 1 of the first `c` at or after `from` (from 1), 0 when none.
int findFrom(QByteArrayView bytes, char c, int from) {
    return int(bytes.indexOf(c, qMax(from, 1) - 1)) + 1;
}

} // namespace

char checkCharacter(QByteArrayView summed) {
    return checkOfSum(sumOf(summed));
}

Group historicGroup(const Packet& packet, QByteArrayView searchText, int width) {
    const QByteArrayView bytes(packet.bytes());
    Group g;
    g.position = packet.locate(searchText);
    const int n = int(searchText.size());
    // For a search text n long at position p, the data starts at p+n+1, and the check character
    // sits at p+n+width+2, past the data and a second separator. For example, ADCO at 2 with width
    // 12 puts the data at 7 to 18 and the check at 20.
    g.data = copyAt(bytes, g.position + n + 1, width);
    const QByteArrayView label = searchText.startsWith(LF) ? searchText.sliced(1) : searchText;
    char check = 0;
    g.passes = g.position > 0 && characterAt(bytes, qsizetype(g.position) + n + width + 2, check) &&
               check == checkOfSum(sumOf(label) + ' ' + sumOf(g.data));
    return g;
}

QByteArrayView uncheckedData(const Packet& packet, QByteArrayView searchText, int offset,
                             int width) {
    return copyAt(packet.bytes(), packet.locate(searchText) + offset, width);
}

Group standardGroup(const Packet& packet, QByteArrayView label) {
    const QByteArrayView bytes(packet.bytes());
    Group g;
    g.position = packet.locate(label);
    // t is the first HT at or after the label, and c the first CR after it. The data runs from t+1
    // to c-3, leaving the closing HT at c-2 and the check at c-1. For the last group, which has no
    // CR, c is 0 and the group never passes.
    const int t = findFrom(bytes, HT, g.position);
    const int c = findFrom(bytes, CR, t);
    g.data = copyAt(bytes, t + 1, c - t - 3);
    char check = 0;
    g.passes = g.position > 0 && c > 0 && characterAt(bytes, qsizetype(c) - 1, check) &&
               check == checkCharacter(copyAt(bytes, g.position, c - g.position - 1));
    return g;
}

QByteArrayView trimBlanks(QByteArrayView data) {
    qsizetype first = 0;
    qsizetype last = data.size();
    while (first < last && static_cast<unsigned char>(data[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(data[last - 1]) <= 32)
        --last;
    return data.sliced(first, last - first);
}

} // namespace tic
