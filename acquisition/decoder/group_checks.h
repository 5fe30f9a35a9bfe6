#pragma once

#include "acquisition/decoder/tic_packet.h"

#include <QByteArrayView>

// Locating and checking the groups of one TIC packet.
//
// A packet is the text between STX and CR ETX, positions counted from 1:
//   historic group  LF label SP data SP check CR
//   standard group  LF label HT data HT check CR   (a time stamp and its HT
//                                                    belong to the data)
// The last group has no CR. A group is found at the first occurrence of its
// search text anywhere in the packet (0 when absent), and its pieces are
// copied at fixed offsets from there; a copy that runs past the end of the
// packet is shorter, one that starts past the end is empty. A group whose
// search text is absent is copied from the start of the packet but never
// passes its check. Copies are views into the packet's bytes.
namespace tic {

inline constexpr char LF = '\n';
inline constexpr char CR = '\r';
inline constexpr char HT = '\t';

// The `count` characters from position `first` (from 1; a position below 1
// counts as 1), as far as they exist.
QByteArrayView copyAt(QByteArrayView bytes, int first, int count);

// The check character of a summed text: (sum of the codes AND 0x3F) + 0x20.
char checkCharacter(QByteArrayView summed);

struct Group {
    int position = 0;    // of the search text, 0 when absent
    QByteArrayView data; // copied whether or not the check passes
    bool passes = false;
};

// Historic rule. `searchText` is the label, or LF and the label; the data is
// the `width` characters after the search text and one separator, the check
// character follows the data and one separator, and the summed text is the
// label, a space and the data.
Group historicGroup(const Packet& packet, QByteArrayView searchText, int width);

// Historic group copied without a check: `width` characters at `offset` from
// the search text's position.
QByteArrayView uncheckedData(const Packet& packet, QByteArrayView searchText, int offset,
                             int width);

// Standard rule: the data runs from the first HT at or after the label to the
// HT before the check character, which stands before the next CR; the summed
// text runs from the label through that HT.
Group standardGroup(const Packet& packet, QByteArrayView label);

// Group data without the characters of code 32 or less at both ends.
QByteArrayView trimBlanks(QByteArrayView data);

} // namespace tic
