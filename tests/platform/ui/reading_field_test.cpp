// The reading field: its text kept while hidden, drawn when shown, and
// repainted only when it changes.

#include "platform/ui/reading_field.h"
#include "tests/support/paint_count.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every field gets the same size, palette and black-on-yellow colours, so two grabbed images can
// differ only by the text drawn in them.
ReadingField* makeField(QWidget& window, int y) {
    auto* field = new ReadingField(&window);
    field->setGeometry(4, y, 120, 21);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::yellow);
    field->setPalette(palette);
    return field;
}

TEST(ReadingField, ATextSetWhileHiddenIsShownAsOneSetWhileShown) {
    QWidget hidden;
    QWidget shown;
    ReadingField* early = makeField(hidden, 4);
    ReadingField* late = makeField(shown, 4);
    // Two texts are set while the window is hidden, and only the second should be kept and drawn.
    early->setText(QStringLiteral("002234581"));
    early->setText(QStringLiteral("002234582"));
    EXPECT_EQ(early->text(), QStringLiteral("002234582"));
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    // The matching field gets its text only after its window is exposed, which gives the reference
    // image.
    late->setText(QStringLiteral("002234582"));
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    // Comparing the pixels of both grabs checks the drawing as well as the stored text.
    EXPECT_EQ(early->grab().toImage(), late->grab().toImage());
}

TEST(ReadingField, OnlyANewTextRepaintsTheField) {
    QWidget window;
    ReadingField* field = makeField(window, 4);
    ReadingField* other = makeField(window, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setText(QStringLiteral("12 A"));
    // Flushing posted events first lets any repaint asked for by the first text finish before the
    // counters start at zero.
    QCoreApplication::sendPostedEvents();
    const PaintCount fieldPaints(field);
    const PaintCount otherPaints(other);

    // Setting the same text again must ask for no repaint at all.
    field->setText(QStringLiteral("12 A"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(fieldPaints.count, 0);

    field->setText(QStringLiteral("13 A"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(fieldPaints.count, 1);
    // A field in the same window stays unpainted, so the repaint is limited to the changed field.
    EXPECT_EQ(otherPaints.count, 0) << "a field beside it";
}

} // namespace
