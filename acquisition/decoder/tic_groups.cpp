/*
 * Cuts labelled groups out of a teleinfo packet and checks them, counting positions from 1 with 0
 * meaning absent. Historic groups are label, separator, fixed-width data, separator, check
 * character. Standard groups are label, HT, data, HT, check character, CR. Both forms compare the
 * stored check with checkCharacter over the bytes they cover.
 */
#include "acquisition/decoder/tic_groups.h"

namespace tic {

int locate(const QByteArray& packet, const QByteArray& text) {
    return int(packet.indexOf(text)) + 1;
}

// Positions before 1 are clamped to 1, and a count running past the end is cut short by mid.
QByteArray copyAt(const QByteArray& packet, int first, int count) {
    if (first < 1)
        first = 1;
    if (count <= 0 || first > packet.size())
        return QByteArray();
    return packet.mid(first - 1, count);
}

// Keeps the low six bits of the byte sum and adds 0x20, so the result is printable. "A" sums to
// 65; 65 & 0x3F is 1, which gives '!'.
char checkCharacter(const QByteArray& summed) {
    unsigned sum = 0;
    for (const char c : summed)
        sum += static_cast<unsigned char>(c);
    return char((sum & 0x3F) + 0x20);
}

namespace {

// The character at position `pos` (from 1), or none outside the packet.
bool characterAt(const QByteArray& packet, qsizetype pos, char& c) {
    if (pos < 1 || pos > packet.size())
        return false;
    c = packet[pos - 1];
    return true;
}

// Position from 1 of the first `c` at or after `from` (from 1), 0 when none.
int findFrom(const QByteArray& packet, char c, int from) {
    return int(packet.indexOf(c, qMax(from, 1) - 1)) + 1;
}

} // namespace

// Example: "JAUNE" found at 1 with width 26 has its data at positions 7 to 32, the separator at 33
// and the check at 34. A leading LF helps the search but is left out of the checked sum.
Group historicGroup(const QByteArray& packet, const QByteArray& searchText, int width) {
    Group g;
    g.position = locate(packet, searchText);
    const int n = int(searchText.size());
    g.data = copyAt(packet, g.position + n + 1, width);
    const QByteArray label = searchText.startsWith(LF) ? searchText.mid(1) : searchText;
    char check = 0;
    g.passes = g.position > 0 &&
               characterAt(packet, qsizetype(g.position) + n + width + 2, check) &&
               check == checkCharacter(label + ' ' + g.data);
    return g;
}

QByteArray uncheckedData(const QByteArray& packet, const QByteArray& searchText, int offset,
                         int width) {
    return copyAt(packet, locate(packet, searchText) + offset, width);
}

// t is the first HT at or after the label and c the first CR after t. The data length c - t - 3
// leaves out the second HT, the check and the CR. The sum runs from the label up to the HT just
// before the check at c - 1.
Group standardGroup(const QByteArray& packet, const QByteArray& label) {
    Group g;
    g.position = locate(packet, label);
    const int t = findFrom(packet, HT, g.position);
    const int c = findFrom(packet, CR, t);
    g.data = copyAt(packet, t + 1, c - t - 3);
    char check = 0;
    g.passes = g.position > 0 && c > 0 && characterAt(packet, qsizetype(c) - 1, check) &&
               check == checkCharacter(copyAt(packet, g.position, c - g.position - 1));
    return g;
}

// Trims every byte up to 32 (controls and space) from both ends.
QByteArray trimBlanks(const QByteArray& data) {
    qsizetype first = 0;
    qsizetype last = data.size();
    while (first < last && static_cast<unsigned char>(data[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(data[last - 1]) <= 32)
        --last;
    return data.mid(first, last - first);
}

} // namespace tic
