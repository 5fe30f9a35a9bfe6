// The tool's start-up: the interface found among the attached devices, its
// port and its mode, and the states of the controls.

#include "tests/mode_tool/tool_fixture.h"
#include "tests/sim/failing_backend.h"

#include <QGroupBox>

namespace {

using quilbrane::TForm1;

// Enabled states of fermlecture2cpt, Button_1cpt, Button_2cpt, Radio_cpt1,
// Radio_cpt2.
using Commandes = std::array<bool, 5>;
// Enabled states for each outcome: all off when no interface is found, all on as the form is
// built, only Button_2cpt in one-meter mode, and every control except Button_2cpt in two-meter
// mode.
constexpr Commandes all_disabled{false, false, false, false, false};
constexpr Commandes as_created{true, true, true, true, true};
constexpr Commandes one_meter{false, false, true, false, false};
constexpr Commandes two_meters{true, true, false, true, true};

// Reads the five states in the same order as Commandes.
Commandes enabled(TForm1& f) {
    return {f.fermlecture2cpt->isEnabled(), f.Button_1cpt->isEnabled(), f.Button_2cpt->isEnabled(),
            f.Radio_cpt1->isEnabled(), f.Radio_cpt2->isEnabled()};
}

class StartupTest : public ToolTest {
protected:
    // An empty mode means the mode text must be hidden. In every state Button1 and Button_quitter
    // must be enabled and no message box shown.
    void expectState(const QString& message, const QString& port, const QString& mode,
                     const Commandes& commandes) {
        EXPECT_TRUE(form().Label_messages_interface->isVisible());
        EXPECT_EQ(form().Label_messages_interface->text(), message);
        EXPECT_EQ(form().Edit_port_com->text(), port);
        EXPECT_EQ(form().StaticText_mode->isVisible(), !mode.isEmpty());
        if (!mode.isEmpty()) {
            EXPECT_EQ(form().StaticText_mode->text(), mode);
        }
        EXPECT_EQ(enabled(form()), commandes);
        EXPECT_TRUE(form().Button1->isEnabled());
        EXPECT_TRUE(form().Button_quitter->isEnabled());
        EXPECT_TRUE(boxes.empty());
    }
};

TEST_F(StartupTest, WindowAsCreated) {
    // The windows are created without start-up, so the form shows its built state and
    // demarrage_fait is still false.
    fenetres = quilbrane::creer_fenetres();
    TForm1& f = form();
    EXPECT_EQ(f.windowTitle(), "Quilbrane:");
    EXPECT_EQ(f.size(), QSize(500, 329));
    // Equal minimum and maximum sizes make the window fixed-size.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f.Label_messages_interface->isVisible());
    EXPECT_TRUE(f.Label_messages_interface->font().bold());
    EXPECT_TRUE(f.Edit_port_com->isReadOnly());
    EXPECT_EQ(f.Edit_port_com->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(f.Edit_port_com->text().isEmpty());
    EXPECT_FALSE(f.StaticText_mode->isVisible());
    EXPECT_EQ(enabled(f), as_created);
    EXPECT_EQ(f.Label13->text(), "Port");
    EXPECT_EQ(f.Radio_cpt1->text(), "compteur 1");
    EXPECT_EQ(f.Radio_cpt2->text(), "compteur 2");
    EXPECT_EQ(f.fermlecture2cpt->text(), "Fermer les 2 compteurs");
    EXPECT_EQ(f.Button1->text(), "A propos");
    EXPECT_EQ(f.Button_quitter->text(), "Quitter");
    EXPECT_EQ(f.GroupBox1->title(), "Modification mode de fonctionnement");
    // Collects the non-empty label texts inside GroupBox1, in findChildren order.
    QStringList lines;
    for (const QLabel* label : f.GroupBox1->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            lines << label->text();
    EXPECT_EQ(lines, QStringList({"Pour utiliser d'autres logiciels de téléinfo", "ATTENTION",
                                  "Vous allez modifier le mode", "de fonctionnement de l'interface",
                                  "Vous devrez réutiliser ces boutons",
                                  "pour retrouver le mode 2 compteurs"}));
    EXPECT_EQ(f.Button_1cpt->text(), "Mode 1 compteur");
    EXPECT_EQ(f.Button_2cpt->text(), "Mode 2 compteurs");
    for (const char* picture : {"Image_outil", "Image_interface", "Image_attention"})
        EXPECT_FALSE(f.findChild<QLabel*>(picture)->pixmap().isNull()) << picture;
    EXPECT_TRUE(f.findChild<QWidget*>("Panel4")->isAncestorOf(f.Radio_cpt2));
    EXPECT_FALSE(f.demarrage_fait());
}

TEST_F(StartupTest, NoInterfaceFound) {
    struct Case {
        const char* name;
        std::vector<const char*> descriptions;
    };
    // None of these lists holds a recognised interface. One has only the one-meter description,
    // one has a different device, and one has a description that differs from the Wired one only
    // in letter case.
    for (const Case& c :
         {Case{"no device", {}}, Case{"only the one-meter interface", {one_tic_description}},
          Case{"other devices", {"FT232R USB UART", "Interface usb -> Compteur"}}}) {
        SCOPED_TRACE(c.name);
        for (const char* description : c.descriptions)
            add(interface_spec(description));
        startTool();
        expectState("Aucune interface détectée !", "------", {}, all_disabled);
        EXPECT_EQ(form().interface_trouvee, 0);
        EXPECT_FALSE(form().Radio_cpt1->isChecked() || form().Radio_cpt2->isChecked());
        // No device is opened when nothing matched.
        EXPECT_TRUE(calls("FT_OpenEx").empty());
        fenetres.Form1.reset();
        // Every place is unplugged because a case may add two devices.
        for (int place = 0; place < sim.placeCount(); ++place)
            sim.unplug(place);
    }
}

// Devices are listed in the order they were added: the unknown device first, then the Xbee
// interface, then the Wired one. The first known one, Xbee, is chosen, with port COM12 and type 2.
TEST_F(StartupTest, FirstKnownInterfaceInDriverOrder) {
    DeviceSpec other = interface_spec("FT232R USB UART");
    other.comNumber = 3;
    add(other);
    DeviceSpec xbee = interface(InterfaceKind::Xbee, true);
    xbee.comNumber = 12;
    add(xbee);
    add(interface(InterfaceKind::Wired, false));
    startTool();
    expectState("'Interface XBEE -> Compteur' : détectée !", "COM12", "Mode 2 compteurs",
                two_meters);
    EXPECT_EQ(form().type_interface, 2);
    EXPECT_EQ(form().numero_port_com, 12);
    EXPECT_EQ(form().configuration.SerialNumber, std::string("VX000001"));
}

TEST_F(StartupTest, ModeComesFromTheStoredPinFunctions) {
    struct Case {
        uint8_t cbus0, cbus1;
        const char* mode;
        Commandes commandes;
    };
    // Only Cbus0 and Cbus1 both equal to 10 give two-meter mode. A 5 in either of them, or both at
    // 0, gives one meter.
    for (const Case& c :
         {Case{10, 10, "Mode 2 compteurs", two_meters}, Case{5, 10, "Mode 1 compteur", one_meter},
          Case{10, 5, "Mode 1 compteur", one_meter}, Case{0, 0, "Mode 1 compteur", one_meter}}) {
        SCOPED_TRACE(std::to_string(c.cbus0) + ", " + std::to_string(c.cbus1));
        DeviceSpec spec = interface(InterfaceKind::Wired, true);
        spec.record.data.Cbus0 = c.cbus0;
        spec.record.data.Cbus1 = c.cbus1;
        const int place = add(spec);
        startTool();
        expectState("'Interface USB -> Compteur' : détectée !",
                    "COM" + QString::number(sim.state(place)->comNumber), c.mode, c.commandes);
        EXPECT_EQ(form().type_interface, 1);
        fenetres.Form1.reset();
        sim.unplug(place);
    }
}

TEST_F(StartupTest, DeviceThatCannotBeOpenedLeavesTheControlsAsCreated) {
    add(interface(InterfaceKind::Wired, true));
    const FT_HANDLE held = holdOpen(wired_description);
    startTool();
    // A held device is still detected by its description but cannot be opened. The port shows
    // "------", no mode is shown and the controls stay as created.
    expectState("'Interface USB -> Compteur' : détectée !", "------", {}, as_created);
    EXPECT_FALSE(form().configuration_lue);
    FT_Close(held);
}

TEST_F(StartupTest, UnreadableConfigurationShowsNoMode) {
    add(interface(InterfaceKind::Wired, true));
    FailingBackend failing(sim);
    failing.failing = {"eeread"};
    d2xx_use_backend(&failing);
    startTool();
    // With the read failing, the port is still shown as COM1, yet no mode appears and the device
    // is closed again.
    expectState("'Interface USB -> Compteur' : détectée !", "COM1", {}, as_created);
    EXPECT_FALSE(form().configuration_lue);
    EXPECT_FALSE(sim.state(0)->open);
    // The form is reset while failing is still the backend. The simulator is put back before
    // failing is destroyed.
    fenetres.Form1.reset();
    d2xx_use_backend(&sim);
}

TEST_F(StartupTest, StartUpRunsOnce) {
    add(interface(InterfaceKind::Wired, true));
    startTool();
    sim.clearLog();
    // Entering Panel1 and moving focus after start-up must make no driver calls, which shows that
    // start-up runs only once.
    form().Panel1Enter();
    form().Button1->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(calls().empty());
}

} // namespace
