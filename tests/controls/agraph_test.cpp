/*
 * Checks the TzqAGraph chart control through its public API: default geometry, which writers ask
 * for a repaint, when the chart renders, how the sample list and the visible range are kept, how a
 * column is read back as values, the position marker drawn on the surface, and saving, loading and
 * copying. Most tests build a bare chart. A few first call applyProgramChartSettings to get the
 * program's layout, whose area starts at column 60 and is 336 columns wide. MessageRecorder
 * captures message boxes so that failure texts can be compared instead of shown.
 */
#include "controls/zq_agraph.h"
#include "platform/ui/message_box.h"
#include "tests/controls/pixels.h"
#include "tests/controls/program_settings.h"
#include "tests/controls/repaint.h"
#include "tests/support/wait_for.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records the texts of the message boxes instead of showing them.
struct MessageRecorder {
    // Declared before previous, so the list already exists when the handler that appends to it is
    // installed.
    QStringList texts;
    // setHandler returns the handler it replaces. Keeping it lets the destructor put it back, so a
    // recorder captures boxes only while it lives.
    message_box::Handler previous =
        message_box::setHandler([this](const message_box::Box& box) { texts << box.text; });
    ~MessageRecorder() { message_box::setHandler(previous); }
};

TEST(AGraph, DefaultsAndGeometry) {
    TzqAGraph chart;
    EXPECT_EQ(chart.width(), 433);
    EXPECT_EQ(chart.height(), 305);
    EXPECT_EQ(chart.GraphLeft(), 45);
    EXPECT_EQ(chart.GraphTop(), 4);
    EXPECT_EQ(chart.GraphRight(), 429);
    EXPECT_EQ(chart.GraphBottom(), 285);
    // The area leaves 45 columns on the left and 4 on the right: 433 - 4 = 429, and 429 - 45 =
    // 384. Rows 4 to 285 give 285 - 4 = 281.
    EXPECT_EQ(chart.GraphWidth(), 384);
    EXPECT_EQ(chart.GraphHeight(), 281);
    EXPECT_EQ(chart.GridType(), gtBoth);
    EXPECT_EQ(chart.GridStyle(), psDot);
    EXPECT_EQ(chart.Trace2Color(), clRed);
    EXPECT_EQ(chart.Trace8Color(), clSilver);
    EXPECT_EQ(chart.VertDecNum(), 1);
    EXPECT_EQ(chart.HorzMaxText(), "HMax");
    EXPECT_EQ(chart.ScaleText(), (TScaleText{stUseVMinMax, stLeft, stBottom}));
    EXPECT_EQ(chart.Traces(), (TTraces{Trace1, Trace2, Trace3, Trace4}));
    EXPECT_TRUE(chart.Traces().contains(Trace4));
    EXPECT_FALSE(chart.Traces().contains(Trace5));
    EXPECT_EQ(chart.RangeStop(), 100);
    EXPECT_EQ(chart.renderCount(), 0) << "the constructor does not render";
}

TEST(AGraph, WritersRepaintOnlyOnAChange) {
    TzqAGraph chart;
    // Each write sets the value a fresh chart already holds, so the table also records the
    // defaults, and none of them may outdate the chart.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"VertMaxVal", [&] { chart.setVertMaxVal(100); }},
        {"VertUnit", [&] { chart.setVertUnit(""); }},
        {"Traces",
         [&] {
             chart.setTraces({Trace1, Trace2, Trace3, Trace4});
         }},
        {"BGColor", [&] { chart.setBGColor(clSilver); }},
        {"Trace3Color", [&] { chart.setTrace3Color(clAqua); }},
        {"GridType", [&] { chart.setGridType(gtBoth); }},
        {"RangeStart", [&] { chart.setRangeStart(0); }},
        {"RangeStop", [&] { chart.setRangeStop(100); }},
        {"MaxItems", [&] { chart.setMaxItems(0); }},
        {"CTL3D", [&] { chart.setCTL3D(true); }},
    };
    for (const auto& [name, write] : writes)
        EXPECT_FALSE(outdates(chart, write)) << name;
    // First a real change, then the same value again, which must not repaint.
    EXPECT_TRUE(outdates(chart, [&] { chart.setVertMaxVal(50); }));
    EXPECT_FALSE(outdates(chart, [&] { chart.setVertMaxVal(50); }));
    EXPECT_TRUE(outdates(chart, [&] { chart.setVertUnit("a"); }));
    // Case counts: "a" to "A" is a change.
    EXPECT_TRUE(outdates(chart, [&] { chart.setVertUnit("A"); }));
    EXPECT_FALSE(outdates(chart, [&] { chart.setVertUnit("A"); }));
    EXPECT_TRUE(outdates(chart, [&] { chart.setTraces({Trace1}); }));
    EXPECT_EQ(chart.VertUnit(), "A");
    EXPECT_EQ(chart.VertMaxVal(), 50.0);
}

TEST(AGraph, AHiddenChartRendersOnlyWhenItsImageIsRead) {
    TzqAGraph chart;
    applyProgramChartSettings(chart);
    for (int i = 0; i < 400; ++i)
        chart.AddValues("25;", true);
    chart.setVertMaxVal(100);
    // The chart is hidden, so processing events must not render despite the pending writes.
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.renderCount(), 0);
    // Reading image() forces the one render. Column 60 + 335 is the last of the area's 336
    // columns.
    EXPECT_EQ(rowsOf(chart.image(), 60 + 335, clRed), std::vector<int>{4 + 164});
    EXPECT_EQ(chart.renderCount(), 1);
    // A second read reuses the rendering because nothing changed since.
    chart.image();
    EXPECT_EQ(chart.renderCount(), 1);
}

TEST(AGraph, AShownChartRendersOncePerPassOfTheEventLoop) {
    TzqAGraph chart;
    applyProgramChartSettings(chart);
    chart.show();
    // Showing the chart schedules its first render; the test waits for it before counting.
    ASSERT_TRUE(waitFor([&] { return chart.renderCount() > 0; }));
    const int shown = chart.renderCount();
    for (int i = 0; i < 5; ++i)
        chart.AddValues("25;", true);
    chart.setVertMaxVal(100);
    EXPECT_EQ(chart.renderCount(), shown) << "nothing rendered while the writes go on";
    // Delivering the chart's posted events runs a single deferred render for all six writes.
    QCoreApplication::sendPostedEvents(&chart);
    EXPECT_EQ(chart.renderCount(), shown + 1);
    EXPECT_EQ(rowsOf(chart.image(), 63, clRed), std::vector<int>{4 + 164});
    // The surface shows the rendered image unchanged, compared in the same RGB32 format.
    const QImage surface = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(surface, chart.image());

    // With false a sample is added without asking for a refresh, so no render follows.
    chart.AddValues("25;", false);
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.renderCount(), shown + 1) << "no refresh asked";
    chart.hide();
    // A refresh asked for while the chart is hidden is not carried out.
    chart.AddValues("25;", true);
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.renderCount(), shown + 1) << "hidden";
}

TEST(AGraph, ScaleValuesAreHeldAsSingleFloats) {
    TzqAGraph chart;
    // 49.9 has no exact float. The chart keeps float(49.9) widened back to double, so writing that
    // widened value is no change.
    chart.setVertMaxVal(49.9);
    EXPECT_EQ(chart.VertMaxVal(), double(49.9f));
    const int before = chart.renderCount();
    chart.setVertMaxVal(double(49.9f));
    EXPECT_EQ(chart.renderCount(), before);
}

TEST(AGraph, RangeWritersKeepStartBelowStop) {
    TzqAGraph chart;
    chart.setRangeStop(350);
    // A rejected start, here 500 against stop 350, falls back to 0.
    chart.setRangeStart(500);
    EXPECT_EQ(chart.RangeStart(), 0);
    chart.setRangeStart(13);
    EXPECT_EQ(chart.RangeStart(), 13);
    // A rejected stop falls back to 100, not to its previous 350: 10 is not above the start 13.
    chart.setRangeStop(10);
    EXPECT_EQ(chart.RangeStop(), 100);
    chart.setRangeStop(350);
    // 13 equals the start, so it is rejected as well.
    chart.setRangeStop(13);
    EXPECT_EQ(chart.RangeStop(), 100);
    // RangeStop is 100 again here, so a start of 100 is rejected and the start drops from 13 to 0.
    chart.setRangeStart(100);
    EXPECT_EQ(chart.RangeStart(), 0) << "equal to RangeStop is not below it";
}

TEST(AGraph, MaxItemsTrimsTheOldestAtOnce) {
    TzqAGraph chart;
    // Adds samples "0;" to "399;" in order, so the front line shows how many were dropped.
    for (int i = 0; i < 400; ++i)
        chart.AddValues(QString::number(i) + ";", false);
    // Lowering the limit trims at once: the 400 - 350 = 50 oldest go, which leaves "50;" first.
    chart.setMaxItems(350);
    ASSERT_EQ(chart.LstValues().size(), 350);
    EXPECT_EQ(chart.LstValues().front(), "50;");
    // 0 trims nothing, and AddValues then grows the list past 350.
    chart.setMaxItems(0);
    EXPECT_EQ(chart.LstValues().size(), 350);
    EXPECT_EQ(chart.AddValues("x", false), 351);
    // A negative limit trims nothing either.
    chart.setMaxItems(-5);
    EXPECT_EQ(chart.LstValues().size(), 351);
}

TEST(AGraph, AddValuesReturnsTheCountAndRepaintsOnRequest) {
    TzqAGraph chart;
    chart.setMaxItems(2);
    EXPECT_FALSE(outdates(chart, [&] {
        EXPECT_EQ(chart.AddValues("1;", false), 1);
        EXPECT_EQ(chart.AddValues("2;", false), 2);
        // With MaxItems 2 the third add drops "1;" and the count stays 2.
        EXPECT_EQ(chart.AddValues("3;", false), 2);
    }));
    EXPECT_TRUE(outdates(chart, [&] { EXPECT_EQ(chart.AddValues("4;", true), 2); }));
    EXPECT_EQ(chart.LstValues(), (QStringList{"3;", "4;"}));
}

TEST(AGraph, TheProgramsChartFollowsTheNewestSamples) {
    TzqAGraph chart;
    applyProgramChartSettings(chart);
    // The range steps below are measured against these 336 columns.
    ASSERT_EQ(chart.GraphWidth(), 336);
    for (int i = 1; i <= 336; ++i)
        chart.AddValues("25;", true);
    // Up to 336 samples the range keeps the settings' 0 to 350.
    EXPECT_EQ(chart.RangeStart(), 0);
    EXPECT_EQ(chart.RangeStop(), 350);
    // The 337th sample no longer fits, so the range becomes 0 to 336, one column per sample.
    chart.AddValues("25;", true);
    EXPECT_EQ(chart.RangeStart(), 0);
    EXPECT_EQ(chart.RangeStop(), 336);
    for (int i = 338; i <= 349; ++i)
        chart.AddValues("25;", true);
    // At 350 samples the window moves to the newest ones: 349 - 13 = 336 columns.
    EXPECT_EQ(chart.AddValues("25;", true), 350);
    EXPECT_EQ(chart.RangeStart(), 13);
    EXPECT_EQ(chart.RangeStop(), 349);
    // The list stays at 350 and the range does not move.
    EXPECT_EQ(chart.AddValues("25;", true), 350);
    EXPECT_EQ(chart.RangeStart(), 13);
    EXPECT_EQ(chart.RangeStop(), 349);

    // Cleared, the range stays: the traces come back once sample 13 and 14 exist.
    chart.Clear();
    EXPECT_EQ(chart.RangeStart(), 13);
    EXPECT_EQ(chart.RangeStop(), 349);
    // Counts red pixels in columns 60 to 395 and rows 4 to 222; countOf leaves out its far edges.
    const auto traceInArea = [&] { return countOf(chart.image(), 60, 4, 396, 223, clRed); };
    for (int i = 1; i <= 14; ++i) {
        chart.AddValues("25;", true);
        EXPECT_EQ(traceInArea(), 0) << i;
    }
    // The 15th sample has index 14, so samples 13 and 14 both exist. Sample 13 lands on the area's
    // first column at row 113, and a single red pixel appears.
    chart.AddValues("25;", true);
    EXPECT_EQ(rowsOf(chart.image(), 60, clRed), std::vector<int>{113});
    EXPECT_EQ(traceInArea(), 1);
}

TEST(AGraph, DeleteValues) {
    TzqAGraph chart;
    chart.AddValues("1;", false);
    chart.AddValues("2;", false);
    // Index 2 equals the size. The return value is the count left.
    EXPECT_FALSE(outdates(chart, [&] { EXPECT_EQ(chart.DeleteValues(2, true), 2); }))
        << "past the end: nothing, no repaint";
    // A negative index throws std::out_of_range and leaves the list intact.
    EXPECT_THROW(chart.DeleteValues(-1, true), std::out_of_range);
    EXPECT_EQ(chart.LstValues().size(), 2);
    // Returns the count left; only the call with true repaints.
    EXPECT_FALSE(outdates(chart, [&] { EXPECT_EQ(chart.DeleteValues(0, false), 1); }));
    EXPECT_TRUE(outdates(chart, [&] { EXPECT_EQ(chart.DeleteValues(0, true), 0); }));
}

TEST(AGraph, GetValuesReadsTheSampleUnderAColumn) {
    TzqAGraph chart;
    // Thirteen filler samples put the tested lines at indexes 13 and 14, matching the range start
    // set below.
    for (int i = 0; i < 13; ++i)
        chart.AddValues("1;", false);
    chart.AddValues("4.5;;7", false);
    chart.AddValues("1;2;3;4;5;6;7;8;9;", false);
    chart.setRangeStop(350);
    // RangeStop is raised first so that a start of 13 is accepted.
    chart.setRangeStart(13);
    std::array<double, 8> values;
    // The area's first column shows sample 13. Its empty field and its missing fields read as 0.
    EXPECT_TRUE(chart.GetValues(chart.LeftMargin(), 99, values));
    EXPECT_EQ(values, (std::array<double, 8>{4.5, 0, 7, 0, 0, 0, 0, 0}));
    // The next column is sample 14. Nine fields are given, and only the first eight are read.
    EXPECT_TRUE(chart.GetValues(chart.LeftMargin() + 1, 0, values));
    EXPECT_EQ(values, (std::array<double, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Filling the array first shows that a failed read zeroes all eight values.
    values.fill(9);
    // Two columns in would be sample 15, which does not exist.
    EXPECT_FALSE(chart.GetValues(chart.LeftMargin() + 2, 0, values));
    EXPECT_EQ(values, (std::array<double, 8>{}));
    // Left of the area no sample is read.
    EXPECT_FALSE(chart.GetValues(chart.LeftMargin() - 14, 0, values));
    EXPECT_EQ(chart.LstValues()[13], "4.5;;7") << "the line is not changed";
}

TEST(AGraph, PositionMarkerIsDrawnOverTheImageOnTheSurface) {
    TzqAGraph chart;
    // The marker is drawn over an existing rendering, so one is made first.
    chart.setGridColor(clAqua); // renders once
    // Counts the rows of column x where the surface differs from the rendering, that is, the
    // marker's pixels.
    const auto markerRows = [&](int x) {
        const QImage surface = chart.surfaceImage();
        int changed = 0;
        for (int y = 0; y < surface.height(); ++y)
            changed += surface.pixel(x, y) != chart.image().pixel(x, y) ? 1 : 0;
        return changed;
    };
    // One column past the area's right edge and one before its left; both are ignored.
    chart.DrawPositionMarker(chart.width() - chart.RightMargin() + 1);
    chart.DrawPositionMarker(chart.LeftMargin() - 1);
    EXPECT_EQ(chart.surfaceImage(), chart.image()) << "outside the area's columns";
    // width - RightMargin is column 429, the area's last one, so it is accepted. 281 is the area's
    // height.
    chart.DrawPositionMarker(chart.width() - chart.RightMargin());
    EXPECT_EQ(markerRows(429), 281);
    // Moving the marker erases it at 429. Drawing at the same column again does not toggle it off.
    chart.DrawPositionMarker(200);
    chart.DrawPositionMarker(200);
    EXPECT_EQ(markerRows(429), 0) << "moved, no second line";
    EXPECT_EQ(markerRows(200), 281) << "shown once";
    // NOT(red XOR black) over the graph area
    EXPECT_EQ(pixelAt(chart.surfaceImage(), 200, 150), TColor(0xFFFF00));
    // A repaint renders the image again and then draws the marker over it.
    chart.setBGColor(clWhite);
    EXPECT_EQ(markerRows(200), 281) << "a repaint draws it again";
    const QImage shown = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, chart.surfaceImage());
    chart.ClearMarker();
    EXPECT_EQ(chart.surfaceImage(), chart.image());
    chart.DrawPositionMarker(100);
    // Writing the range drops the marker.
    chart.setRangeStop(300);
    EXPECT_EQ(chart.surfaceImage(), chart.image()) << "the range writers forget it";
    chart.DrawPositionMarker(100);
    // Resizing and then repainting drops it as well, and the image follows the new size.
    chart.resize(300, 200);
    chart.setBGColor(clRed);
    EXPECT_EQ(chart.image().size(), QSize(300, 200));
    EXPECT_EQ(markerRows(100), 0) << "a new size forgets it";
}

TEST(AGraphFiles, SaveAndLoadInCp1252WithCrLf) {
    MessageRecorder messages;
    QTemporaryDir dir;
    const QString file = dir.filePath("samples.txt");
    TzqAGraph chart;
    // With no samples, saving shows a message, writes no file and does not repaint.
    EXPECT_FALSE(outdates(chart, [&] { chart.SaveDataToFile(file); })) << "no repaint";
    EXPECT_EQ(messages.texts, QStringList{"No data to save !"});
    EXPECT_FALSE(QFile::exists(file));

    chart.AddValues("4.5;;7;", false);
    chart.AddValues("12;", false);
    chart.AddValues(QString::fromUtf8("é;"), false);
    // Each line is followed by CR LF, and é becomes the single CP1252 byte 0xE9.
    EXPECT_TRUE(outdates(chart, [&] { chart.SaveDataToFile(file); }));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("4.5;;7;\r\n12;\r\n\xE9;\r\n"));

    TzqAGraph other;
    // Applied, MaxItems 1 would keep one line; the load keeps all three.
    other.setMaxItems(1);
    other.LoadDataFromFile(file);
    EXPECT_EQ(other.LstValues(), chart.LstValues()) << "MaxItems is not applied to a load";
    // The load added no message; only the earlier "No data" text is there.
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST(AGraphFiles, LoadAcceptsEveryLineEnd) {
    QTemporaryDir dir;
    const QString file = dir.filePath("mixed.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // LF, CR and CRLF line ends, an empty line, and a last line with no end.
    out.write("1;\n2;\r3;\r\n\r\n5;");
    out.close();
    TzqAGraph chart;
    chart.AddValues("old", false);
    // The load replaces "old" and repaints.
    EXPECT_TRUE(outdates(chart, [&] { chart.LoadDataFromFile(file); }));
    EXPECT_EQ(chart.LstValues(), (QStringList{"1;", "2;", "3;", "", "5;"}));
}

TEST(AGraphFiles, FailuresShowTheirMessageAndRepaint) {
    MessageRecorder messages;
    QTemporaryDir dir;
    TzqAGraph chart;
    chart.AddValues("1;", false);
    // The failures run in order and share the chart, so VertDiv stays 0 for the clipboard copy
    // that follows it.
    const std::vector<std::function<void()>> failures = {
        [&] { chart.LoadDataFromFile(dir.filePath("missing.txt")); },
        [&] { chart.SaveDataToFile(dir.filePath("no/such/folder.txt")); },
        [&] { chart.SaveGraphToFile(true, dir.filePath("no/such/graph.bmp")); },
        [&] {
            // A zero VertDiv makes the rendering fail, so the save stops before a file is written.
            chart.setVertDiv(0);
            chart.SaveGraphToFile(true, dir.filePath("graph.bmp"));
        },
        [&] { chart.CopyGraphToClipboard(true); },
    };
    for (const auto& failure : failures)
        EXPECT_TRUE(outdates(chart, failure));
    // No failure changes the samples.
    EXPECT_EQ(chart.LstValues(), QStringList{"1;"});
    EXPECT_FALSE(QFile::exists(dir.filePath("graph.bmp"))) << "the rendering failed";
    EXPECT_EQ(messages.texts,
              (QStringList{"Can't load data from file !", "Can't save data to file !",
                           "Can't save graph to file !", "Can't save graph to file !",
                           "Can't copy graph to clipboard !"}));
}

TEST(AGraphFiles, CopyPutsTheRenderingOnTheClipboard) {
    MessageRecorder messages;
    TzqAGraph chart;
    chart.AddValues("50;", false);
    chart.AddValues("20;", false);
    // With false the copy has a white area and a black axis at GraphLeft 45. Afterwards image()
    // has its colours again.
    chart.CopyGraphToClipboard(false);
    EXPECT_TRUE(messages.texts.isEmpty());
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(copied.size(), QSize(433, 305));
    EXPECT_EQ(pixelAt(copied, 100, 100), clWhite);
    EXPECT_EQ(pixelAt(copied, 45, 100), clBlack);
    EXPECT_EQ(pixelAt(chart.image(), 100, 100), clBlack) << "the colour image is back";
}

} // namespace
