/*
 * Tests the serial-port selection dialog. The resolver's device and tty-class roots are empty temp
 * folders, so only COMn entries in the profile's "Puertos" section that point to existing paths
 * are listed. The dialog lists them in numeric order and selects the one stored under
 * "Ormi"/"SerialPort" when it is listed, else the first. OK stores the shown number, or 0 with an
 * empty list; cancel stores nothing.
 */
#include "link/SelPuertoDlg.h"

#include "tests/support/TestApplication.h"

#include <QComboBox>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Ports given by the profile only: the computer's own devices are looked for in an empty folder.
class SelPuertoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the devices folder is created; the tty-class folder does not exist.
        roots.devices = app.tempPath("dev");
        roots.ttyClass = app.tempPath("class-tty");
        QDir().mkpath(roots.devices);
    }

    void givePorts(std::initializer_list<int> numbers)
    {
        // /dev/null is an existing path, so each port given here resolves.
        for (int n : numbers)
            app.profile().WriteString("Puertos", QStringLiteral("COM%1").arg(n), "/dev/null");
    }

    QStringList entries(const SelPuertoDlg& dialog) const
    {
        QStringList out;
        for (int i = 0; i < dialog.portList()->count(); ++i)
            out.append(dialog.portList()->itemText(i));
        return out;
    }

    TestApplication app;
    PortResolver::Roots roots;
};

TEST_F(SelPuertoDlgTest, ListsTheExistingPortsInOrderAndSelectsTheProfilesPort)
{
    givePorts({3, 1});
    // COM2 points at a path that is never created, so it is left out of the list.
    app.profile().WriteString("Puertos", "COM2", app.tempPath("missing"));
    struct Case {
        int profileValue;
        QString selected;
    };
    // A stored 5 is not listed, so COM1 is selected while portText still shows COM5.
    for (const Case& c : {Case{3, "COM3"}, Case{1, "COM1"}, Case{5, "COM1"}}) {
        app.profile().WriteInt("Ormi", "SerialPort", c.profileValue);
        SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
        EXPECT_EQ(dialog.windowTitle(), "Seleccionar puerto serie");
        EXPECT_EQ(dialog.portText(), QStringLiteral("COM%1").arg(c.profileValue));
        EXPECT_EQ(entries(dialog), (QStringList{"COM1", "COM3"}));
        EXPECT_EQ(dialog.portList()->currentText(), c.selected) << c.profileValue;
        EXPECT_EQ(dialog.devicePathShown(), "/dev/null");
        EXPECT_EQ(dialog.portList()->itemData(0, Qt::ToolTipRole).toString(), "/dev/null");
        EXPECT_EQ(dialog.noPortNoteShown(), "");
    }

    // OK keeps the entry shown: the first one.
    SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
    // The profile still holds 5 from the loop; OK stores 1, the entry shown.
    dialog.accept();
    EXPECT_EQ(app.profile().GetInt("Ormi", "SerialPort", -1), 1);
    EXPECT_EQ(dialog.portText(), "COM1");
}

TEST_F(SelPuertoDlgTest, ComTenIsNotTakenForComOne)
{
    // COM10 must be sorted after COM1 and stored as 10, not matched as 1.
    givePorts({1, 10});
    app.profile().WriteInt("Ormi", "SerialPort", 1);
    SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
    EXPECT_EQ(entries(dialog), (QStringList{"COM1", "COM10"}));
    EXPECT_EQ(dialog.portList()->currentText(), "COM1");

    dialog.portList()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(app.profile().GetInt("Ormi", "SerialPort", -1), 10);
}

TEST_F(SelPuertoDlgTest, PortsZeroToTwelveAreOffered)
{
    // 13 is outside 0..12 and is not listed.
    givePorts({0, 12, 13});
    SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
    EXPECT_EQ(entries(dialog), (QStringList{"COM0", "COM12"}));
}

// An empty list says why; OK then stores 0.
TEST_F(SelPuertoDlgTest, WithNoPortTheDialogSaysSoAndOkStoresZeroAndCancelNothing)
{
    // Stored 4: cancel keeps it, and OK on the empty list stores 0.
    app.profile().WriteInt("Ormi", "SerialPort", 4);
    {
        SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
        EXPECT_EQ(dialog.portList()->count(), 0);
        EXPECT_EQ(dialog.noPortNoteShown(), "No se ha encontrado ningún puerto serie. Conecte el cable o el "
                                             "adaptador USB y vuelva a abrir esta ventana.");
        dialog.reject();
        EXPECT_EQ(app.profile().GetInt("Ormi", "SerialPort", -1), 4);
    }
    SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
    dialog.accept();
    EXPECT_EQ(app.profile().GetInt("Ormi", "SerialPort", -1), 0);
    EXPECT_EQ(dialog.devicePathShown(), "");

    // A port that appears is listed the next time, without the note.
    givePorts({2});
    // LlenaPuertos reads the profile again, so the new COM2 is listed.
    dialog.LlenaPuertos();
    EXPECT_EQ(entries(dialog), QStringList{"COM2"});
    EXPECT_EQ(dialog.noPortNoteShown(), "");
}

TEST_F(SelPuertoDlgTest, TheDefaultPortIsComOne)
{
    givePorts({1, 2});
    SelPuertoDlg dialog(app.profile(), PortResolver(app.profile(), roots));
    EXPECT_EQ(dialog.portText(), "COM1");
    EXPECT_EQ(dialog.portList()->currentText(), "COM1");
}

} // namespace
