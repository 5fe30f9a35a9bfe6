/*
 * Loads a catalogue file whole and answers lookups from its bytes: read checks the header and that
 * both tables fit, word reads a 32-bit value in the file's byte order, entry turns a table slot
 * into a view of its text, and translation scans the originals in order. Any failed check yields
 * an empty catalogue.
 */
#include "platform/base/message_catalogue.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr quint32 kMagic = 0x950412de;
constexpr qsizetype kHeaderBytes = 20;
// A bound far above the C library's catalogues, so that a damaged file is
// never read whole.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

} // namespace

MessageCatalogue MessageCatalogue::read(const QString& path) {
    MessageCatalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return catalogue;
    catalogue.bytes_ = file.readAll();
    if (catalogue.bytes_.size() < kHeaderBytes)
        return {};
    const quint32 magic = qFromLittleEndian<quint32>(catalogue.bytes_.constData());
    // The magic word, read little-endian, either matches or matches once swapped; swapped_ then
    // makes every later word swap too.
    if (magic != kMagic && qbswap(magic) != kMagic)
        return {};
    catalogue.swapped_ = magic != kMagic;
    catalogue.count_ = catalogue.word(8);
    catalogue.originals_ = catalogue.word(12);
    catalogue.translations_ = catalogue.word(16);
    // Each slot is a length and an offset, 8 bytes, so a count of 3 needs 24 bytes from each
    // table's start.
    const qsizetype tables = qsizetype(catalogue.count_) * 8;
    if (catalogue.originals_ + tables > catalogue.bytes_.size() ||
        catalogue.translations_ + tables > catalogue.bytes_.size())
        return {};
    return catalogue;
}

quint32 MessageCatalogue::word(qsizetype offset) const {
    if (offset < 0 || offset + 4 > bytes_.size())
        return 0;
    const quint32 value = qFromLittleEndian<quint32>(bytes_.constData() + offset);
    return swapped_ ? qbswap(value) : value;
}

QByteArrayView MessageCatalogue::entry(quint32 table, quint32 index) const {
    const qsizetype at = qsizetype(table) + qsizetype(index) * 8;
    const qsizetype length = word(at);
    const qsizetype offset = word(at + 4);
    if (at + 8 > bytes_.size() || offset + length > bytes_.size())
        return {};
    return QByteArrayView(bytes_.constData() + offset, length);
}

QString MessageCatalogue::translation(QByteArrayView original) const {
    for (quint32 index = 0; index < count_; ++index)
        if (entry(originals_, index) == original)
            return QString::fromUtf8(entry(translations_, index));
    return {};
}
