/*
 * Tests CosmUpload, which goes through the first nb_datastreams rows of the datastream grid, looks
 * up the monitored value named by each row's meter and quantity indexes, and POSTs it as an EEML
 * document stamped with the clock's time in UTC to that datastream's path in the feed. Requests go
 * to a local HTTP server, and the tests compare its recorded request lines, headers and bodies.
 * The last test runs the upload from DailyScheduler's minute timer to show that a failing row ends
 * the run and the next minute starts over from row 0.
 */
#include "publishing/uploads/cosm_upload.h"

#include "recording/records/daily_scheduler.h"
#include "tests/publishing/uploads/upload_fixture.h"
#include "tests/support/qt_printers.h"

#include <QTimeZone>

#include <ctime>

namespace {

const QByteArray kKey = "k3y-S3cr3t-0123";

class CosmUploadTest : public UploadTest {
protected:
    // Row indexes are 0-based: meter "0" with quantity "4" reads apparent power on meter 1, 1730;
    // meter "1" with "0" reads mono current on meter 2, -5.
    CosmUploadTest() {
        settings.cosm_actif = 1;
        settings.cosm_feed = 123456;
        settings.cosm_key = QString::fromLatin1(kKey);
        settings.periode_cosm_min = 1;
        grid.setColCount(datastream::colonnes);
        readings.surveillee(quantite::puissance_apparente, 1) = 1730;
        readings.surveillee(quantite::courant_mono, 2) = -5;
        readings.surveillee(quantite::courant_phase2, 1) = 0;
    }

    // Bumping nb_datastreams as each row is added keeps the count and the grid's rows in step.
    void addRow(const QString& identifier, const QString& meterIndex, const QString& quantity) {
        const int row = settings.nb_datastreams++;
        grid.setRowCount(row + 1);
        grid.setCell(datastream::identifiant, row, identifier);
        grid.setCell(datastream::index_compteur, row, meterIndex);
        grid.setCell(datastream::index_valeur, row, quantity);
    }

    QList<QByteArray> paths() const {
        QList<QByteArray> lines;
        for (const LocalHttpServer::Request& request : server.requests())
            lines << request.requestLine();
        return lines;
    }
    // The value element is the fifth line of the EEML body.
    QByteArray valueLine(int request) const {
        return server.requests().at(request).body.split('\n').at(4).trimmed();
    }

    TextGrid grid;
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), QTimeZone::utc())};
    CosmUpload upload{settings, readings, grid, clock, client};
};

// The request goes out as HTTP/1.0 with CRLF line ends, the API key after "X-ApiKey:" with no
// space, and a Content-Length equal to the body's size.
TEST_F(CosmUploadTest, OneDatapointIsAnEemlDocumentPostedAsHttp10WithItsFourHeaders) {
    addRow("puissance", "0", "4");
    upload.send_Cosm();

    ASSERT_EQ(server.requests().size(), 1);
    const LocalHttpServer::Request request = server.requests().first();
    EXPECT_EQ(request.requestLine(),
              "POST /v2/feeds/123456/datastreams/puissance/datapoints HTTP/1.0");
    const QByteArray document =
        "<eeml xmlns=\"http://www.eeml.org/xsd/0.5.1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"0.5.1\" "
        "xsi:schemaLocation=\"http://www.eeml.org/xsd/0.5.1 "
        "http://www.eeml.org/xsd/0.5.1/0.5.1.xsd\">\r\n"
        "  <environment>\r\n"
        "   <data>\r\n"
        "     <datapoints>\r\n"
        "       <value at=\"2024-03-05T10:20:30Z\">1730</value>\r\n"
        "     </datapoints>\r\n"
        "   </data>\r\n"
        "  </environment>\r\n"
        "</eeml>\r\n";
    EXPECT_EQ(request.body, document);
    EXPECT_EQ(
        request.headerLines(),
        (QList<QByteArray>{"Host: " + server.address().mid(7),
                           "User-Agent: Mozilla/3.0 (compatible; Indy Library)", "Accept: text/xml",
                           "Content-Type: text/xml", "Content-Version: 1.1", "X-ApiKey:" + kKey,
                           "Content-Length: " + QByteArray::number(document.size())}));
}

TEST_F(CosmUploadTest, TheTimestampIsTheMomentInUtcWhateverTheZone) {
    const QByteArray previousZone = qgetenv("TZ");
    // A zone one hour east of UTC in March makes local 11:20:30 the same instant as 10:20:30 UTC;
    // tzset is needed for the C library to pick up the change, and the old zone is restored the
    // same way.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const QDateTime moments[] = {
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), QTimeZone::utc()),
        QDateTime(QDate(2024, 3, 5), QTime(5, 20, 30), QTimeZone(-5 * 3600)),
        QDateTime(QDate(2024, 3, 5), QTime(11, 20, 30)), // local, an hour east of UTC
    };
    for (const QDateTime& moment : moments)
        EXPECT_EQ(cosmTimestamp(moment), "2024-03-05T10:20:30Z") << moment.toString().toStdString();
    if (previousZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previousZone);
    tzset();
}

// Identifiers are percent-encoded in the path (space to %20, slash to %2F), and two rows with the
// same indexes post twice with the same value.
TEST_F(CosmUploadTest, EachRowIsItsOwnRequestWithItsMonitoredValue) {
    addRow("courant 2/mono", "1", "0");
    addRow("phase2", "0", "2");
    addRow("pa", "0", "4");
    addRow("pa bis", "0", "4");
    upload.send_Cosm();

    EXPECT_EQ(paths(),
              (QList<QByteArray>{
                  "POST /v2/feeds/123456/datastreams/courant%202%2Fmono/datapoints HTTP/1.0",
                  "POST /v2/feeds/123456/datastreams/phase2/datapoints HTTP/1.0",
                  "POST /v2/feeds/123456/datastreams/pa/datapoints HTTP/1.0",
                  "POST /v2/feeds/123456/datastreams/pa%20bis/datapoints HTTP/1.0"}));
    EXPECT_EQ(valueLine(0), "<value at=\"2024-03-05T10:20:30Z\">-5</value>");
    EXPECT_EQ(valueLine(1), "<value at=\"2024-03-05T10:20:30Z\">0</value>");
    EXPECT_EQ(valueLine(2), "<value at=\"2024-03-05T10:20:30Z\">1730</value>");
    EXPECT_EQ(valueLine(3), valueLine(2));
}

// With no rows nothing is sent; a second grid row not counted in nb_datastreams is skipped.
TEST_F(CosmUploadTest, OnlyTheFirstNbDatastreamsRowsArePosted) {
    upload.send_Cosm();
    EXPECT_TRUE(server.requests().isEmpty());

    addRow("pa", "0", "4");
    grid.setRowCount(2);
    grid.setCell(datastream::identifiant, 1, "validated, not counted");
    grid.setCell(datastream::index_compteur, 1, "0");
    grid.setCell(datastream::index_valeur, 1, "4");
    upload.send_Cosm();
    EXPECT_EQ(paths(),
              QList<QByteArray>{"POST /v2/feeds/123456/datastreams/pa/datapoints HTTP/1.0"});
}

// A row that fails ends the upload there; the scheduler's next minute
// starts again from row 0.
struct FailingRow {
    const char* what;
    // Breaks row 1 either in the grid or by making the server reject it.
    void (*breakRow1)(TextGrid& grid, LocalHttpServer& server);
    bool posted; // the failing row reached the server
};

class CosmFailingRowTest : public CosmUploadTest,
                           public ::testing::WithParamInterface<FailingRow> {};

// Three rows are set up; the first timer tick must throw at row 1, so row 2 is never posted, and
// the error text must not carry the key.
TEST_P(CosmFailingRowTest, EndsTheUploadAndTheNextMinuteStartsFromRowZero) {
    for (const char* identifier : {"row0", "row1", "row2"})
        addRow(QString::fromLatin1(identifier), "0", "4");
    GetParam().breakRow1(grid, server);
    ManualClock minutes(QDateTime(QDate(2024, 3, 5), QTime(12, 0, 10)));
    DailyScheduler scheduler(
        readings, settings, minutes,
        SchedulerHooks{{}, {}, {}, {}, [&] {
                           CosmUpload(settings, readings, grid, minutes, client).send_Cosm();
                           return true;
                       }});

    try {
        scheduler.Timer_donnees_jourTimer();
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_FALSE(QByteArray(error.what()).contains(kKey)) << error.what();
    }
    QList<QByteArray> expected{"POST /v2/feeds/123456/datastreams/row0/datapoints HTTP/1.0"};
    if (GetParam().posted)
        expected << "POST /v2/feeds/123456/datastreams/row1/datapoints HTTP/1.0";
    EXPECT_EQ(paths(), expected);

    // Repairing row 1, resetting the server's reply and moving on a minute lets the next tick post
    // all three rows again from row 0.
    grid.setCell(datastream::index_compteur, 1, "0");
    grid.setCell(datastream::index_valeur, 1, "4");
    server.replyAlways({});
    minutes.set(minutes.now().addSecs(60));
    scheduler.Timer_donnees_jourTimer();
    for (const char* identifier : {"row0", "row1", "row2"})
        expected << "POST /v2/feeds/123456/datastreams/" + QByteArray(identifier) +
                        "/datapoints HTTP/1.0";
    EXPECT_EQ(paths(), expected);
}

// Four failures: a meter index that is not an integer, an empty quantity, a quantity index 9 with
// no monitored value, and a 401 for row 1 only; only the last one reaches the server, and each
// case's what names its test.
INSTANTIATE_TEST_SUITE_P(
    Rows, CosmFailingRowTest,
    ::testing::Values(FailingRow{"meter_not_an_integer",
                                 [](TextGrid& grid, LocalHttpServer&) {
                                     grid.setCell(datastream::index_compteur, 1, "x");
                                 },
                                 false},
                      FailingRow{"quantity_empty",
                                 [](TextGrid& grid, LocalHttpServer&) {
                                     grid.setCell(datastream::index_valeur, 1, "");
                                 },
                                 false},
                      FailingRow{"no_such_monitored_value",
                                 [](TextGrid& grid, LocalHttpServer&) {
                                     grid.setCell(datastream::index_valeur, 1, "9");
                                 },
                                 false},
                      FailingRow{"error_status",
                                 [](TextGrid&, LocalHttpServer& server) {
                                     server.answerWith([](const LocalHttpServer::Request& request) {
                                         if (request.requestLine().contains("/row1/"))
                                             return LocalHttpServer::Reply{
                                                 "HTTP/1.1 401 Unauthorized", "text/plain",
                                                 "bad key"};
                                         return LocalHttpServer::Reply{};
                                     });
                                 },
                                 true}),
    [](const ::testing::TestParamInfo<FailingRow>& info) { return info.param.what; });

} // namespace
