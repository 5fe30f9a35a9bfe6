/*
 * Tests the BDPV upload: turning the settings, the meter readings and a time into four fields,
 * joining them with a prefix and the password into a signed text, hashing that text to a
 * signature, and sending one GET to a local HTTP server whose reply decides success. The fixture
 * turns the upload on for user "jean", makes meter 2 the production meter, fills both meters'
 * readings and pins the clock and the regional formats, so every expected string is fixed. Tests
 * either call bdpvFields, bdpvSignedText and bdpvSignature directly or go through upload(), then
 * inspect the request the server recorded.
 */
#include "publishing/uploads/bdpv_upload.h"

#include "platform/base/regional.h"
#include "tests/publishing/uploads/upload_fixture.h"
#include "tests/support/qt_printers.h"

namespace {

// Shared by the setup and by the checks that the password never shows up in the request head or in
// error text.
const QString kPassword = QStringLiteral("Soleil");

class BdpvUploadTest : public UploadTest {
protected:
    // Meter 2 gets both eait and base so the cases can show which one becomes the index; meter 1
    // has its own adco and base for when it is the production meter.
    BdpvUploadTest() {
        settings.bdpv_actif = 1;
        settings.bdpv_utilisateur = QStringLiteral("jean");
        settings.bdpv_mot_de_passe = kPassword;
        settings.compteur_production = 2;
        settings.mode_tic = {0, 1};
        readings.cpt(2).adco = QStringLiteral("021528603314");
        readings.cpt(2).eait = QStringLiteral("000032781");
        readings.cpt(2).base = QStringLiteral("000099999");
        readings.cpt(1).adco = QStringLiteral("041436028024");
        readings.cpt(1).base = QStringLiteral("012345678");
    }
    // Puts back the formats saved in previousFormats so later tests do not inherit the empty
    // formats set below.
    ~BdpvUploadTest() override { regional::setCurrent(previousFormats); }

    BdpvReply upload() {
        // The "1234_" prefix matches the one in the signature test, so the api_sig in the request
        // line is the same digest checked there.
        return BdpvUpload(settings, readings, clock, client, "1234_").envoie_BDPV();
    }

    // Members are initialised before the constructor body runs, so empty formats are in force for
    // every test, and the value setCurrent returns is kept for the destructor.
    const regional::Formats previousFormats = regional::setCurrent({});
    // On 5 March 2024 at 10:20:30 the date field is "050320241020": day, month, year, hour and
    // minute, with the seconds dropped.
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))};
};

// The signed text is the prefix, the password, then ADCO, DATE, INDEX and api_demandeur, each name
// directly followed by its value; api_demandeur is "dir_" plus the user.
TEST_F(BdpvUploadTest, TheSignatureIsTheMd5OfTheSignedTextInLowercase) {
    const BdpvFields fields{"021528603314", "32781", "050320241020", "dir_jean"};
    EXPECT_EQ(bdpvSignedText("1234_", kPassword, fields),
              "1234_SoleilADCO021528603314DATE050320241020INDEX32781api_demandeurdir_jean");
    EXPECT_EQ(bdpvSignature(bdpvSignedText("1234_", kPassword, fields)),
              "d9b4dca709ac8f03d8f035971d346dcc");
    // The digest is taken over the text's 8-bit characters.
    EXPECT_EQ(bdpvSignature(bdpvSignedText("1234_", QStringLiteral("mot dé passe"), fields)),
              "a5a82d1ae905ccefa63d52c784d37b38");
}

TEST_F(BdpvUploadTest, FieldsComeFromTheProductionMeter) {
    struct Case {
        const char* what;
        int32_t compteur_production;
        std::array<int32_t, 2> mode_tic;
        QString base1;
        BdpvFields expected;
    };
    // Traced: meter 2 with mode_tic {0,1} takes eait "000032781" without its leading zeros; with
    // {0,0} it takes base "99999"; meter 1 takes base "012345678" as "12345678"; an empty base
    // gives "0"; a hand-edited 7 is treated like meter 2.
    const Case cases[] = {
        {"meter 2 standard: injected energy",
         2,
         {0, 1},
         "012345678",
         {"021528603314", "32781", "050320241020", "dir_jean"}},
        {"meter 2 historic: single rate",
         2,
         {0, 0},
         "012345678",
         {"021528603314", "99999", "050320241020", "dir_jean"}},
        {"meter 1 historic",
         1,
         {0, 1},
         "012345678",
         {"041436028024", "12345678", "050320241020", "dir_jean"}},
        {"meter 1 historic on another option",
         1,
         {0, 0},
         "",
         {"041436028024", "0", "050320241020", "dir_jean"}},
        {"edited by hand: meter 2",
         7,
         {0, 1},
         "012345678",
         {"021528603314", "32781", "050320241020", "dir_jean"}},
    };
    // Only the settings and meter 1's base change between cases; meter 2 keeps the constructor's
    // readings.
    for (const Case& c : cases) {
        settings.compteur_production = c.compteur_production;
        settings.mode_tic = c.mode_tic;
        readings.cpt(1).base = c.base1;
        const BdpvFields fields = bdpvFields(settings, readings, clock.now());
        EXPECT_EQ(fields.adco, c.expected.adco) << c.what;
        EXPECT_EQ(fields.index, c.expected.index) << c.what;
        EXPECT_EQ(fields.date, c.expected.date) << c.what;
        EXPECT_EQ(fields.api_demandeur, c.expected.api_demandeur) << c.what;
    }
}

// With empty formats the 31 May 2012 23:59:07 date is "310520122359"; with dotted formats the time
// part comes out as "23.5", so the field is cut from the regional text rather than built from the
// hour and minute.
TEST_F(BdpvUploadTest, TheDateIsCutFromTheRegionalFormats) {
    const QDateTime evening(QDate(2012, 5, 31), QTime(23, 59, 7));
    EXPECT_EQ(bdpvFields(settings, readings, evening).date, "310520122359");
    regional::setCurrent({QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH.mm.ss"), u','});
    EXPECT_EQ(bdpvFields(settings, readings, evening).date, "31052012"
                                                            "23.5");
}

// mid(7) drops the first seven characters of the server's address, leaving what the Host line must
// hold.
TEST_F(BdpvUploadTest, OneGetWithTheSignedQueryAndTheClientsOwnHeadersOnly) {
    const BdpvReply reply = upload();
    EXPECT_TRUE(reply.ok);

    ASSERT_EQ(server.requests().size(), 1);
    const LocalHttpServer::Request request = server.requests().first();
    EXPECT_EQ(request.requestLine(),
              "GET /_service/z_teleinfo_gen.php?ADCO=021528603314&INDEX=32781&DATE=050320241020"
              "&api_demandeur=dir_jean&api_sig=d9b4dca709ac8f03d8f035971d346dcc HTTP/1.1");
    EXPECT_EQ(request.headerLines(),
              (QList<QByteArray>{"Host: " + server.address().mid(7),
                                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)",
                                 "Accept: text/html, */*"}));
    // Only the digest of the password is sent, never the password itself.
    EXPECT_FALSE(request.head.contains(kPassword.toLatin1()));
}

// The values are signed as they are and sent percent-encoded, so that the
// service decodes the bytes that were signed.
TEST_F(BdpvUploadTest, ValuesAreSignedAsTheyAreAndSentEncoded) {
    // A space and an ampersand in the user, an empty adco and a null eait: ADCO is sent empty,
    // INDEX falls back to "0", and the name is percent-encoded while the signature covers the raw
    // text.
    settings.bdpv_utilisateur = QStringLiteral("jean dupont&co");
    readings.cpt(2).adco.clear();
    readings.cpt(2).eait = QString();
    clock.set(QDateTime(QDate(2012, 5, 31), QTime(23, 59)));
    upload();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().requestLine(),
              "GET /_service/z_teleinfo_gen.php?ADCO=&INDEX=0&DATE=310520122359"
              "&api_demandeur=dir_jean%20dupont%26co&api_sig=6712ab28cb49e2eb5767bd6ed341208b "
              "HTTP/1.1");

    // The é goes out as the single byte %E9 rather than a multi-byte sequence; the server keeps
    // earlier requests, so this one is at index 1.
    settings.bdpv_utilisateur = QStringLiteral("rené");
    upload();
    EXPECT_TRUE(server.requests().at(1).requestLine().contains("&api_demandeur=dir_ren%E9&"));
}

TEST_F(BdpvUploadTest, TheUploadSucceedsWhenTheReplyHoldsOk) {
    struct Case {
        QByteArray body;
        bool ok;
    };
    // The reply counts as success when the body contains "OK" in capitals anywhere; lowercase
    // "ok", an error text and an empty body fail, and text always holds the body read as Latin-1.
    const Case cases[] = {
        {"OK", true},  {"<html>transfert OK</html>", true},
        {"ok", false}, {"ERREUR: mot de passe incorrect", false},
        {"", false},
    };
    for (const Case& c : cases) {
        server.replyAlways({"HTTP/1.1 200 OK", "text/html", c.body});
        const BdpvReply reply = upload();
        EXPECT_EQ(reply.ok, c.ok) << c.body.constData();
        EXPECT_EQ(reply.text, QString::fromLatin1(c.body));
    }
}

// The body of the 500 reply is the password itself, so the checks prove the error text echoes
// neither it nor the signature.
TEST_F(BdpvUploadTest, FailuresRaiseWithoutThePasswordOrTheSignature) {
    server.replyAlways({"HTTP/1.1 500 Internal Server Error", "text/html", "Soleil"});
    try {
        upload();
        FAIL() << "no error";
    } catch (const HttpError& error) {
        const QByteArray text = error.what();
        EXPECT_TRUE(text.contains("500 Internal Server Error")) << text.constData();
        EXPECT_FALSE(text.contains(kPassword.toLatin1())) << text.constData();
        EXPECT_FALSE(text.contains("api_sig")) << text.constData();
    }
    // Pointing the host variable at an address that refuses connections also ends in HttpError
    // rather than a failed reply.
    qputenv("DORVANEL_BDPV_HOST", LocalHttpServer::refusingAddress());
    EXPECT_THROW(upload(), HttpError);
}

} // namespace
