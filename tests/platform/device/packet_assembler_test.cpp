/*
 * Checks ComDataPacket, which gathers the bytes handed to HandleData in a buffer and passes each
 * text found between the start and stop strings to the handler set with setOnPacket. The tests
 * feed the same stream in pieces of several sizes and use handlers that throw. They also cover a
 * start string inside a packet, a buffer that reaches its size limit, and matching letters with
 * and without regard to case.
 */
#include "platform/device/packet_assembler.h"

#include <gtest/gtest.h>

#include <QList>

#include <stdexcept>

namespace {

struct Assembler {
    Assembler() {
        packets.setStartString("\x02");
        packets.setStopString("\r\x03");
        packets.setMaxBufferSize(2048);
        // The handler only appends, so received holds the packets in the order they were cut. The
        // limit of 2048 is the size that EmptiesTheBufferAtItsLimit reaches.
        packets.setOnPacket([this](const QByteArray& p) { received << p; });
    }
    ComDataPacket packets;
    QList<QByteArray> received;
};

} // namespace

TEST(ComDataPacket, CutsPacketsFromPiecesOfAnySize) {
    // The stop text's last character alone, inside a packet, does not end it.
    const QByteArray stream = "noise\x02\nA 1\x03x\r\x03\x02\nB 2 y\r\x03\x02\nC";
    for (int piece : {1, 2, 3, 7, int(stream.size())}) {
        Assembler a;
        for (int i = 0; i < stream.size(); i += piece)
            a.packets.HandleData(stream.mid(i, piece));
        // Whatever the piece size, the two whole packets come out without their start and stop
        // strings, and the noise before the first start is dropped.
        EXPECT_EQ(a.received, (QList<QByteArray>{"\nA 1\x03x", "\nB 2 y"})) << piece;
        // The unfinished packet stays buffered from its start string onward.
        EXPECT_EQ(a.packets.buffer(), QByteArray("\x02\nC"));
    }
}

// The packets behind one whose handler fails are handed on at once, not
// with the next piece; the first error comes out once the piece is handled.
TEST(ComDataPacket, AFailingHandlerHoldsNoPacketBack) {
    Assembler a;
    a.packets.setOnPacket([&a](const QByteArray& p) {
        a.received << p;
        if (p != "three")
            throw std::runtime_error(p.toStdString());
    });
    try {
        a.packets.HandleData("\x02one\r\x03\x02two\r\x03\x02three\r\x03\x02"
                             "fo");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "one");
    }
    // The handler throws for every packet except "three", yet all three packets are handed on
    // during the one call. Only the first error comes out, and the partial fourth packet stays in
    // the buffer.
    EXPECT_EQ(a.received, (QList<QByteArray>{"one", "two", "three"}));
    EXPECT_EQ(a.packets.buffer(), QByteArray("\x02"
                                             "fo"));
}

TEST(ComDataPacket, SecondStartInsideAPacketBelongsToIt) {
    Assembler a;
    a.packets.HandleData("\x02one\x02two\r\x03");
    EXPECT_EQ(a.received, QList<QByteArray>{"one\x02two"});
}

TEST(ComDataPacket, EmptiesTheBufferAtItsLimit) {
    Assembler a;
    a.packets.HandleData("\x02" + QByteArray(2046, 'x'));
    // 2047 bytes stay buffered. One more byte reaches 2048 and the whole buffer is dropped, so the
    // stop string that follows ends nothing and only "ok" comes out.
    EXPECT_EQ(a.packets.buffer().size(), 2047);
    a.packets.HandleData("x");
    EXPECT_TRUE(a.packets.buffer().isEmpty());
    a.packets.HandleData("\r\x03\x02ok\r\x03");
    EXPECT_EQ(a.received, QList<QByteArray>{"ok"});
}

TEST(ComDataPacket, PacketsCompletedInOnePieceAreHandedOnBeforeTheLimit) {
    Assembler a;
    // This piece is longer than the limit but holds a whole packet, and the packet must still come
    // out whole, 3000 bytes long.
    a.packets.HandleData("\x02" + QByteArray(3000, 'x') + "\r\x03");
    ASSERT_EQ(a.received.size(), 1);
    EXPECT_EQ(a.received[0].size(), 3000);
}

TEST(ComDataPacket, MatchesLettersInEitherCase) {
    ComDataPacket packets;
    QList<QByteArray> received;
    packets.setStartString("<go>");
    packets.setStopString("</GO>");
    packets.setOnPacket([&](const QByteArray& p) { received << p; });
    packets.HandleData("xx<GO>a</go><g");
    packets.HandleData("o>b</Go>");
    packets.HandleData("<go>c</G");
    packets.HandleData("o");
    packets.HandleData(">");
    EXPECT_EQ(received, (QList<QByteArray>{"a", "b", "c"}));
    received.clear();
    // With exact matching, "<GO>" no longer starts a packet. Only "<go>" starts one, and it runs
    // to the next "</GO>", which matches the stop string exactly, so only "d" comes out.
    packets.setCaseInsensitive(false);
    packets.HandleData("<GO>c</GO><go>d</GO>");
    EXPECT_EQ(received, (QList<QByteArray>{"d"}));
}
