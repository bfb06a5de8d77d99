/*
 * Tests the wait dialog through its public calls. Inicia shows it as the active modal window.
 * AsignaMensaje and AsignaProgreso take effect at the dialog's next tick, and Termina swaps in a
 * final text with an Aceptar button. Detiene does not return until the dialog has closed and
 * settled, so a test that must act while the window is open schedules the action beforehand on a
 * timer. A cancel from the button, Esc or the close box hides the window but keeps the run active
 * until Detiene clears the flag.
 */
#include "link/CEspereDlg.h"

#include "fw/DialogFit.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Spins a local event loop for the given time so the dialog's tick timer can fire; a plain sleep
// would block the very timers the progress and message tests wait on.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Uses sendEvent, which delivers synchronously, so the dialog has handled both press and release
// before the next assertion runs.
void pressKey(QWidget& widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Records the texts a window shows at the moment it appears.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(CEspereDlg& dialog)
        : m_dialog(dialog)
    {
        dialog.installEventFilter(this);
    }
    QStringList shown;

protected:
    // Returns false so the Show event still reaches the dialog; the filter only observes,
    // capturing the texts at the moment each start makes the window appear.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown << m_dialog.messageText() + QLatin1Char('|') + m_dialog.buttonText();
        return false;
    }

private:
    CEspereDlg& m_dialog;
};

class CEspereDlgTest : public ::testing::Test {
protected:
    // Runs the action once the event loop that is waiting meanwhile gets to it.
    void later(int milliseconds, std::function<void()> action)
    {
        // The dialog is the timer's context, so the action is dropped if the dialog is destroyed
        // first; otherwise it runs inside whichever event loop Detiene is blocking in.
        QTimer::singleShot(milliseconds, &dialog, std::move(action));
    }

    // Declared before the dialog so the application exists when the dialog is built and, with
    // members destroyed in reverse order, outlives it.
    TestApplication app;
    CEspereDlg dialog;
};

TEST_F(CEspereDlgTest, StartsOnceShowingTheWaitTextAsTheModalWindow)
{
    ASSERT_TRUE(dialog.Inicia());
    EXPECT_TRUE(dialog.EstaActivo());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_EQ(dialog.windowTitle(), "Espere por favor");
    EXPECT_EQ(dialog.messageText(), "Espere por favor");
    EXPECT_EQ(dialog.buttonText(), "Cancelar");
    EXPECT_EQ(dialog.progressValue(), 0);

    // A second start while active is refused and leaves the window open.
    EXPECT_FALSE(dialog.Inicia());
    EXPECT_TRUE(dialog.isVisible());
    dialog.Detiene();
    EXPECT_FALSE(dialog.EstaActivo());
}

// The program makes its one wait window before it loads the interface language.
TEST_F(CEspereDlgTest, EachStartTakesTheCaptionOfTheLanguageThenLoaded)
{
    app.strings().merge("dialog.101\tBitte warten Sie, bis die Kaffeemaschine geantwortet hat\n");
    ASSERT_TRUE(dialog.Inicia());
    EXPECT_EQ(dialog.windowTitle(), "Bitte warten Sie, bis die Kaffeemaschine geantwortet hat");
    EXPECT_GE(dialog.width(), fw::DialogFit::captionWidth(dialog));
    dialog.Detiene();
}

TEST_F(CEspereDlgTest, AMessageShowsAtTheNextTickAndStopClosesThere)
{
    ASSERT_TRUE(dialog.Inicia());
    dialog.AsignaMensaje(QStringLiteral("Grabando"));
    dialog.AsignaProgreso(40);
    QElapsedTimer closing;
    bool shownBeforeClose = false;
    // The finished signal fires as the window closes, so this checks that the queued message and
    // progress were displayed before closing and marks when the close began.
    QObject::connect(&dialog, &QDialog::finished, [&] {
        shownBeforeClose = dialog.messageText() == "Grabando" && dialog.progressValue() == 40;
        closing.start();
    });
    QElapsedTimer stop;
    stop.start();
    dialog.Detiene();

    EXPECT_TRUE(shownBeforeClose);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.EstaActivo());
    EXPECT_FALSE(dialog.EstaCancelado());
    // At most one tick to close, then the settling passes.
    EXPECT_LT(stop.elapsed() - closing.elapsed(), 2 * CEspereDlg::TickMs + 200);
    // The time from the close until Detiene returned must cover SettleMs, less 20 ms of timer
    // slack.
    EXPECT_GE(closing.elapsed(), CEspereDlg::SettleMs - 20);
}

TEST_F(CEspereDlgTest, AFinalTextHoldsTheWindowUntilTheUserConfirms)
{
    ASSERT_TRUE(dialog.Inicia());
    dialog.Termina(QStringLiteral("Programación finalizada"));
    QString message;
    QString button;
    bool visibleAtClick = false;
    QElapsedTimer confirmed;
    // The click happens after 300 ms, while Detiene is still waiting for the user to confirm the
    // final text.
    later(300, [&] {
        message = dialog.messageText();
        button = dialog.buttonText();
        visibleAtClick = dialog.isVisible();
        dialog.button()->click();
        confirmed.start();
    });
    dialog.Detiene();

    EXPECT_TRUE(visibleAtClick);
    EXPECT_EQ(message, "Programación finalizada");
    EXPECT_EQ(button, "Aceptar");
    // After the confirmation Detiene still waits out the settling time, bounded here by 400 ms of
    // slack.
    EXPECT_GE(confirmed.elapsed(), CEspereDlg::SettleMs - 20);
    EXPECT_LT(confirmed.elapsed(), CEspereDlg::SettleMs + 400);
    // Pressing "Aceptar" cancels like any close; Detiene clears the flag.
    EXPECT_FALSE(dialog.EstaCancelado());
    EXPECT_FALSE(dialog.EstaActivo());
}

TEST_F(CEspereDlgTest, AfterACancelStopOnlyChangesStateAndReturns)
{
    ASSERT_TRUE(dialog.Inicia());
    // A cancel hides the window, but the run stays active, so later calls still belong to it.
    dialog.button()->click();
    EXPECT_TRUE(dialog.EstaCancelado());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.EstaActivo());

    dialog.AsignaMensaje(QStringLiteral("No hay respuesta"));
    dialog.Termina(QStringLiteral("¡¡ TRANSFERENCIA ERRONEA !!"));
    EXPECT_TRUE(dialog.EstaCancelado());
    QElapsedTimer stop;
    stop.start();
    dialog.Detiene();
    // With the window already gone, Detiene only waits the settling time; neither the message nor
    // Termina's final text holds it open for a confirmation.
    EXPECT_GE(stop.elapsed(), CEspereDlg::SettleMs - 20);
    EXPECT_LT(stop.elapsed(), CEspereDlg::SettleMs + 400);
    EXPECT_FALSE(dialog.EstaCancelado());
    EXPECT_FALSE(dialog.EstaActivo());

    // A new start begins uncancelled, with the working texts.
    ASSERT_TRUE(dialog.Inicia());
    EXPECT_FALSE(dialog.EstaCancelado());
    EXPECT_EQ(dialog.messageText(), "Espere por favor");
    EXPECT_EQ(dialog.buttonText(), "Cancelar");
    dialog.Detiene();
}

TEST_F(CEspereDlgTest, EscCancelsAndEnterDoesNothing)
{
    ASSERT_TRUE(dialog.Inicia());
    // Return and Enter are separate keys, and neither may trigger the button.
    pressKey(dialog, Qt::Key_Return);
    pressKey(dialog, Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.EstaCancelado());

    pressKey(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.EstaCancelado());
    dialog.Detiene();
    EXPECT_FALSE(dialog.EstaCancelado());
}

TEST_F(CEspereDlgTest, TheCloseBoxCancels)
{
    ASSERT_TRUE(dialog.Inicia());
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.EstaCancelado());
    dialog.Detiene();
}

TEST_F(CEspereDlgTest, ProgressAboveAHundredShowsAFullBar)
{
    ASSERT_TRUE(dialog.Inicia());
    dialog.AsignaProgreso(150);
    // Progress is applied at the tick, so the check waits one tick plus 50 ms; 150 shows as 100,
    // and -5 as 0.
    wait(CEspereDlg::TickMs + 50);
    EXPECT_EQ(dialog.progressValue(), 100);
    dialog.AsignaProgreso(-5);
    wait(CEspereDlg::TickMs + 50);
    EXPECT_EQ(dialog.progressValue(), 0);
    dialog.Detiene();
}

TEST_F(CEspereDlgTest, StringIdsGiveTheTableTexts)
{
    ASSERT_TRUE(dialog.Inicia());
    // An id is looked up in the string table; ConfirmTextId yields Aceptar as the message, while
    // the button keeps Cancelar.
    dialog.AsignaMensaje(CEspereDlg::ConfirmTextId);
    wait(CEspereDlg::TickMs + 50);
    EXPECT_EQ(dialog.messageText(), "Aceptar");
    EXPECT_EQ(dialog.buttonText(), "Cancelar");
    dialog.Detiene();
}

} // namespace

TEST_F(CEspereDlgTest, ANewStartNeverShowsTheLastTransfersFinalText)
{
    ASSERT_TRUE(dialog.Inicia());
    dialog.Termina(QStringLiteral("CAFETERA CONFIGURADA CORRECTAMENTE"));
    // The confirming click is scheduled two ticks from now, inside Detiene's wait.
    later(2 * CEspereDlg::TickMs, [&] { dialog.button()->click(); });
    dialog.Detiene();
    ASSERT_EQ(dialog.buttonText(), "Aceptar");

    // Installed only after the first run, the watcher sees just the second start; a single entry
    // means the window appeared once, already with the working texts.
    ShowWatcher watcher(dialog);
    ASSERT_TRUE(dialog.Inicia());
    EXPECT_EQ(watcher.shown, QStringList{"Espere por favor|Cancelar"});
    dialog.Detiene();
}
