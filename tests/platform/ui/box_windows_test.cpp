// The real boxes as the user meets them: clicks go through the platform's
// window system, which keeps them from the windows that a modal window
// blocks.
#define QTEST_QPA_MOUSE_HANDLING

#include "platform/ui/message_box.h"
#include "tests/support/shown_boxes.h"
#include "tests/support/wait_for.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using message_box::Road;

QMessageBox* shownBox(const QString& text) {
    for (QMessageBox* box : shownBoxes())
        if (box->text() == text)
            return box;
    return nullptr;
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Under Xvfb with DORVANEL_BOX_SCREENSHOT set, the screen as it is now.
void screenshot() {
    const QString file = qEnvironmentVariable("DORVANEL_BOX_SCREENSHOT");
    if (!file.isEmpty())
        QProcess::execute(QStringLiteral("/usr/bin/import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), file});
}

// The main window the boxes belong to, with a button that counts clicks.
class Owner : public ::testing::Test {
protected:
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton* button = new QPushButton(QStringLiteral("Lecture"), window.get());
    int ownerClicks = 0;

    void SetUp() override {
        message_box::setApplicationTitle(QStringLiteral("Dorvanel électrique"));
        window->resize(700, 500);
        QObject::connect(button, &QPushButton::clicked, [this] { ++ownerClicks; });
        message_box::setOwner(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        for (QMessageBox* box : shownBoxes())
            box->close();
        message_box::setOwner(nullptr);
    }

    // The road's failure, shown once the event loop has run.
    QMessageBox* fail(Road road, const QString& text) {
        message_box::failed(road, text);
        QMessageBox* box = nullptr;
        EXPECT_TRUE(waitFor([&] { return (box = shownBox(text)) != nullptr; }, 10000))
            << text.toStdString();
        if (box) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        }
        return box;
    }
};

// Three roads failing at once: each box at its own place, down and right of
// the one before, on the screen; the main window takes no click while one is
// open, and each box closes by its own button in any order.
TEST_F(Owner, BoxesOfThreeRoadsCascadeAndCloseByTheirButtonsInAnyOrder) {
    const QString texts[] = {
        QStringLiteral("Envoi du mail impossible : pas de connexion au serveur"),
        QStringLiteral("Envoi Cosm impossible : le serveur est indisponible pour le moment"),
        QStringLiteral("ERREUR transfert BDPV !\nmauvais mot de passe"),
    };
    QList<QPointer<QMessageBox>> boxes{fail(Road::Mail, texts[0]), fail(Road::Cosm, texts[1]),
                                       fail(Road::Bdpv, texts[2])};
    for (const QPointer<QMessageBox>& box : boxes)
        ASSERT_TRUE(box);
    screenshot();

    const QRect screen = window->screen()->availableGeometry();
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics caption(bold);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(screen.contains(boxes[i]->frameGeometry())) << i;
        EXPECT_FALSE(boxes[i]->isModal()) << i;
        // The caption, an icon and the title bar's buttons.
        EXPECT_GE(boxes[i]->width(),
                  caption.horizontalAdvance(boxes[i]->windowTitle()) + 4 * caption.height())
            << i;
        if (i > 0) {
            const QPoint offset = boxes[i]->pos() - boxes[i - 1]->pos();
            EXPECT_GT(offset.x(), 0) << i;
            EXPECT_GT(offset.y(), 0) << i;
        }
    }

    click(button);
    EXPECT_EQ(ownerClicks, 0);
    for (int i : {1, 0, 2}) {
        click(boxes[i]->button(QMessageBox::Ok));
        EXPECT_TRUE(!boxes[i] || !boxes[i]->isVisible()) << "box " << i << " still open";
        EXPECT_EQ(bool(shownBox(texts[i])), false) << i;
    }
    EXPECT_TRUE(shownBoxes().isEmpty());
    click(button);
    EXPECT_EQ(ownerClicks, 1);
}

// A box closed by its button is done with at once: the road's next failure
// opens a new box, even before the closed one is deleted.
TEST_F(Owner, TheNextFailureAfterAClickOpensANewBox) {
    // The closed box is deleted: the new one may take its address.
    QPointer<QMessageBox> first = fail(Road::SerialPort, QStringLiteral("port fermé"));
    ASSERT_TRUE(first);
    click(first->button(QMessageBox::Ok));
    EXPECT_TRUE(!first || !first->isVisible());
    QMessageBox* second = fail(Road::SerialPort, QStringLiteral("port occupé"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->text(), QStringLiteral("port occupé")) << "the first failure of a new box";
}

// The program ends with boxes open: they go with their window, and the roads
// forget them.
TEST_F(Owner, BoxesGoWithTheirWindow) {
    ASSERT_TRUE(fail(Road::RecordFiles, QStringLiteral("disque plein")));
    ASSERT_TRUE(fail(Road::SettingsSaves, QStringLiteral("lecture seule")));
    window.reset();
    EXPECT_TRUE(shownBoxes().isEmpty());
    message_box::setOwner(nullptr);
    ASSERT_TRUE(fail(Road::RecordFiles, QStringLiteral("disque plein")));
}

// A box raised while a modal dialog is open takes its clicks all the same.
TEST_F(Owner, ABoxOverAModalDialogTakesItsClicks) {
    QDialog dialog(window.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPointer<QMessageBox> box = fail(Road::Cosm, QStringLiteral("refusé"));
    ASSERT_TRUE(box);
    click(box->button(QMessageBox::Ok));
    EXPECT_TRUE(!box || !box->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
