/*
 * Tests the .prg export (UsbExport) against scripted dialogs and a fake USB system. The fake
 * system's sysfs root and mount list feed a UsbDeviceLocator. Each test queues its answers before
 * run(): the model chosen, the reply to a question, and the paths or a cancel for the save dialog.
 * run() builds one fresh export and runs it. The checks then read the messages shown, the dialogs
 * opened and the bytes left on disk. plugDevice() mounts a medium holding DATA/PROGMAQ, and the
 * tests expect the save dialog to start in that folder. Some tests skip themselves when the host
 * cannot give files away, set extended attributes or run as another user.
 */
#include "app/CCfg.h"
#include "app/COrmiDoc.h"
#include "app/SetupT38A.h"
#include "export/UsbDeviceLocator.h"
#include "export/UsbExport.h"
#include "fw/ProgramWide.h"
#include "tests/export/FakeUsbSystem.h"
#include "tests/export/ScriptedSaveDialogHost.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/db/QtPrinters.h"
#include "tests/support/AttributesRefused.h"
#include "tests/support/ExtendedAccess.h"
#include "tests/support/FileOwners.h"
#include "tests/support/LegacyNames.h"
#include "tests/support/LinkedTargets.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ProtectedTargets.h"
#include "tests/support/ScriptedModelDialogHost.h"
#include "tests/support/StatusRefused.h"
#include "tests/support/SyncProbe.h"
#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>

namespace {

const QString NoDeviceQuestion = QStringLiteral("No hay ningún dispositivo Quorvanel conectado\n \t¿Desea continuar?");
const QString FirstCharacterRule =
    QStringLiteral("El primer carácter del nombre del fichero no puede ser numérico, ni '+', ni '-'");
const QString LengthRule = QStringLiteral("El nombre del fichero debe tener como máximo 8 caracteres");
// The double space inside this text is part of what the tests compare exactly.
const QString NotExported = QStringLiteral("Los datos del  fichero no se han exportado correctamente");
const QString Exported = QStringLiteral("Datos exportados a fichero correctamente");

// Configuration codes added by the fixture, queued as answers to the model dialog and passed to
// SetMachineModel.
constexpr int Classic = 1;
constexpr int T38A = 21;

// Builds runs of expected hex text: repeated("3030", 6) gives 24 characters.
QByteArray repeated(const char* pair, int count) { return QByteArray(pair).repeated(count); }

// The failure's box: the file chosen, then the system's reason with the name it concerns.
QString notExported(const QString& path, int error, const QString& concerns)
{
    // The expected failure box. For EISDIR on folder/PROG.prg it reads: the NotExported line, the
    // path, Qt's text for EISDIR, then the path again in parentheses.
    return QStringLiteral("%1\n%2\n%3 (%4)").arg(NotExported, path, qt_error_string(error), concerns);
}

// The .prg command on scripted dialogs and a fake system, against a catalogue of a classic
// model 1 and a T38A model 21.
class UsbExportTest : public ::testing::Test {
protected:
    // Only the classic configuration has dispenser and relay files. The work directory points into
    // the application's temporary path. The document starts on the classic model.
    UsbExportTest()
    {
        catalogue.AddMachineType(1, "Dravolino C-200");
        catalogue.AddMachineType(6, "Dravolino T38A-C", true);
        catalogue.AddConfiguration({.code = Classic, .machineType = 1, .description = "C",
                                    .dispenserFile = "DISP_C1.TXT", .relayFile = "RELES_C200.TXT"});
        catalogue.AddConfiguration({.code = T38A, .machineType = 6, .description = "T"});
        catalogue.WriteFile("RELES_C200.TXT", "| 1 | DISPENSADOR 1 | 0xF1 | 1 |\r\n");
        catalogue.WriteFile("DISP_C1.TXT", "| 1 | 3 | 1 | 1 | 1 | 0 | 0 |\r\n");
        app.profile().WriteString("Configuracion", "WorkDir", app.tempPath("work/"));
        doc.SetMachineModel(Classic);
    }

    // The programming device, mounted; its folder.
    QString plugDevice()
    {
        // The disk and the mount are added before the folder is returned. Because of that, the
        // next run() finds the device, and tests compare the returned path with the dialog's
        // initialFolder.
        system.addDisk({});
        const QString medium = system.addMedium(QStringLiteral("QUORVANEL"), {QStringLiteral("DATA/PROGMAQ")});
        system.addMount(8, 17, medium);
        return medium + QStringLiteral("/DATA/PROGMAQ");
    }
    // Each call builds a new locator from the fake system's state at that moment. A device plugged
    // between two runs is therefore seen by the later one.
    void run() { UsbExport(doc, dialog, UsbDeviceLocator(system.sysfsRoot(), system.mountList())).Run(); }
    QString outPath(const QString& name) const { return app.tempPath(name); }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as "<missing>". An expectation on an absent file then
        // fails with a readable difference instead of matching an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A failed ASSERT here returns only from this helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Members are built in declaration order and destroyed in reverse. So app exists before the
    // catalogue that takes it, and the program-wide scopes and installs are in place before doc is
    // built.
    TestApplication app;
    CatalogueFixture catalogue{app};
    fw::ProgramWide<CCfg>::Scope cfg{30, 10};
    fw::ProgramWide<SetupT38A>::Scope setup;
    ScriptedModelDialogHost models;
    // While the fixture lives, models answers wherever the program-wide model dialog host is used.
    fw::ProgramWide<ModelDialogHost>::Install modelsInstall{models};
    ScriptedSaveDialogHost dialog;
    FakeUsbSystem system;
    COrmiDoc doc;
};

} // namespace

TEST_F(UsbExportTest, WritesAClassicDocumentIntoTheDevicesFolder)
{
    const QString folder = plugDevice();
    // The temperature record follows this value. Here the last line is EC210090; without the call
    // it is EC210080, as in AnExistingFileIsReplacedWhole.
    doc.SetWorkingTemperature(90);
    models.queueOk(Classic);
    dialog.queuePath(folder + QStringLiteral("/PROG1.prg"));
    run();

    // Only the success message appears: with the device mounted, no question is asked.
    EXPECT_EQ(app.messages().texts(), QStringList{Exported});
    ASSERT_EQ(dialog.opened().size(), 1);
    const SaveDialogRequest& request = dialog.opened().first();
    EXPECT_EQ(request.initialFolder, folder);
    EXPECT_EQ(request.defaultExtension, QStringLiteral("prg"));
    // The dialog proposes no file name; the name comes from the queued path.
    EXPECT_TRUE(request.fileName.isEmpty());
    ASSERT_EQ(models.opened().size(), 1);
    EXPECT_FALSE(models.opened().first().confirm);

    // Dispenser rows (block 30, row 0 from the catalogue), the relay (31), the sugar and
    // flags record of 80 bytes in four lines (32), the temperature (33).
    QByteArray expected = "42\r\n"
                          "EC1E00303330313031303030303031\r\n";
    // Rows 1 to 9 each carry six "3030" pairs after their prefix.
    for (int row = 1; row < 10; ++row)
        expected += "EC1E0" + QByteArray::number(row) + repeated("3030", 6) + "\r\n";
    expected += "EC1F00303146313031\r\n";
    expected += "EC2000" "4632" + repeated("3030", 3) + "4646" + repeated("3037", 20) + "\r\n";
    expected += "EC2000" + repeated("3037", 4) + repeated("3030", 21) + "\r\n";
    expected += "EC2000" + repeated("3030", 25) + "\r\n";
    expected += "EC2000" + repeated("3030", 5) + "\r\n";
    expected += "EC210090\r\n";
    EXPECT_EQ(contents(folder + QStringLiteral("/PROG1.prg")).toStdString(), expected.toStdString());
    // Only the chosen file is in the folder, so no temporary or leftover file stays beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("PROG1.prg")});
}

TEST_F(UsbExportTest, TheHeaderIsTheTypeOfTheModelChosen)
{
    const QString folder = plugDevice();
    models.queueOk(T38A);
    dialog.queuePath(folder + QStringLiteral("/T.prg"));
    run();

    EXPECT_EQ(app.messages().texts(), QStringList{Exported});
    // Choosing T38A in the dialog changes the document's model, yet the document is not marked
    // modified.
    EXPECT_EQ(doc.GetMachineModel(), T38A);
    EXPECT_FALSE(doc.IsModified());
    const QByteArray file = contents(folder + QStringLiteral("/T.prg"));
    EXPECT_TRUE(file.startsWith("95\r\nEC3500")) << file.left(20).toStdString();
    // Raw records reversed, the temperature last; every line ends CR LF.
    EXPECT_TRUE(file.contains("\r\nEC36000000\r\n"));
    EXPECT_TRUE(file.endsWith("\r\nEC4C0080\r\n"));
    // Every LF has a CR before it: the count of '\n' equals the count of "\r\n".
    EXPECT_EQ(file.count('\n'), file.count("\r\n"));
}

TEST_F(UsbExportTest, WithoutTheDeviceNoEndsTheCommand)
{
    models.queueOk(Classic);
    // With no device plugged, No to the question ends the run before any dialog opens.
    app.messages().queueAnswer(fw::MessageAnswer::No);
    dialog.queuePath(outPath(QStringLiteral("PROG1.prg")));
    run();
    EXPECT_EQ(app.messages().texts(), QStringList{NoDeviceQuestion});
    EXPECT_TRUE(dialog.opened().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outPath(QStringLiteral("PROG1.prg"))));
}

TEST_F(UsbExportTest, WithoutTheDeviceYesOpensTheDialogWithoutAFolder)
{
    models.queueOk(Classic);
    app.messages().queueAnswer(fw::MessageAnswer::Yes);
    dialog.queuePath(outPath(QStringLiteral("PROG1.prg")));
    run();
    EXPECT_EQ(app.messages().texts(), (QStringList{NoDeviceQuestion, Exported}));
    ASSERT_EQ(dialog.opened().size(), 1);
    // After Yes, the dialog opens with no initial folder and the file goes wherever the queued
    // path points.
    EXPECT_TRUE(dialog.opened().first().initialFolder.isEmpty());
    EXPECT_TRUE(contents(outPath(QStringLiteral("PROG1.prg"))).startsWith("42\r\nEC1E00"));
}

TEST_F(UsbExportTest, TheDialogOpensAgainUntilTheNameIsAccepted)
{
    const QString folder = plugDevice();
    models.queueOk(Classic);
    // Refused in order: a leading digit, nine characters (more than eight) and a leading '-'.
    // OK.prg is then accepted. Each refusal reopens the dialog on the same folder.
    for (const char* name : {"1PROG.prg", "PROGRAMA1.prg", "-A.prg", "OK.prg"})
        dialog.queuePath(folder + QLatin1Char('/') + QLatin1String(name));
    run();
    EXPECT_EQ(app.messages().texts(), (QStringList{FirstCharacterRule, LengthRule, FirstCharacterRule, Exported}));
    EXPECT_EQ(dialog.opened().size(), 4);
    for (const SaveDialogRequest& request : dialog.opened())
        EXPECT_EQ(request.initialFolder, folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("OK.prg")});
}

TEST_F(UsbExportTest, ANameThatMayStandForAnotherFileIsRefusedAndTheDialogOpensAgain)
{
    // A legacy programming file on the stick, which the dialog gives as two replacement characters.
    const QByteArray folder = LegacyNames::bytes(plugDevice());
    // The name's bytes are not valid UTF-8, so the path the dialog returns cannot lead back to
    // this exact file.
    const QByteArray legacy = folder + "/\xff\xfe.prg";
    ASSERT_TRUE(LegacyNames::makeFile(legacy, "87\r\n"));
    const QString asRead = LegacyNames::asQtReadsIt(legacy);
    models.queueOk(Classic);
    dialog.queuePath(asRead);
    dialog.queuePath(QString::fromUtf8(folder) + "/OK.prg");
    run();
    EXPECT_EQ(app.messages().texts(),
              (QStringList{"No se puede usar el nombre " + asRead +
                               ": no está en UTF-8 y podría tomarse por el de otro archivo. Dé al archivo (o a su "
                               "carpeta) un nombre en UTF-8.",
                           Exported}));
    EXPECT_EQ(dialog.opened().size(), 2);
    // The refused name neither replaced nor touched the legacy file; only OK.prg was added.
    EXPECT_EQ(LegacyNames::entries(folder), (QList<QByteArray>{"OK.prg", "\xff\xfe.prg"}));
    EXPECT_EQ(LegacyNames::contents(legacy), "87\r\n");
}

TEST_F(UsbExportTest, CancelInEitherDialogEndsWithoutAMessage)
{
    // First run: cancel at the model dialog, before any device exists, so no save dialog opens.
    models.queueCancel();
    run();
    EXPECT_TRUE(dialog.opened().isEmpty());

    const QString folder = plugDevice();
    models.queueOk(Classic);
    dialog.queueCancel();
    run();
    EXPECT_EQ(dialog.opened().size(), 1);
    // Messages are not cleared between the three runs. An empty list here shows that neither
    // cancel produced a box.
    EXPECT_TRUE(app.messages().shown().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    // Cancel after a refused name.
    models.queueOk(Classic);
    // Third run: the name is refused, then the dialog is cancelled. The only box is the
    // first-character rule.
    dialog.queuePath(folder + QStringLiteral("/1.prg"));
    dialog.queueCancel();
    run();
    EXPECT_EQ(app.messages().texts(), QStringList{FirstCharacterRule});
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(UsbExportTest, AFailedSaveIsToldAndLeavesWhatWasThere)
{
    const QString folder = plugDevice();
    // A folder under the chosen name cannot be replaced, whoever runs the test; nor can a file
    // be made in a folder that does not exist.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("PROG.prg")));
    writeFile(folder + QStringLiteral("/PROG.prg/KEEP"), "keep");
    const struct {
        QString path;
        int error;
    } cases[] = {{folder + QStringLiteral("/PROG.prg"), EISDIR}, {folder + QStringLiteral("/NONE/X.prg"), ENOENT}};
    for (const auto& c : cases) {
        // Messages build up across runs, so each case starts from an empty list.
        app.messages().clear();
        models.queueOk(Classic);
        dialog.queuePath(c.path);
        run();
        EXPECT_EQ(app.messages().texts(), QStringList{notExported(c.path, c.error, c.path)}) << c.path.toStdString();
        EXPECT_EQ(app.messages().shown().first().icon, fw::MessageIcon::Warning);
    }
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/PROG.prg")).isDir());
    EXPECT_EQ(contents(folder + QStringLiteral("/PROG.prg/KEEP")), "keep");
    // The Hidden flag also shows any dot-file the export might have left beside the directory.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(UsbExportTest, AnExistingFileIsReplacedWhole)
{
    const QString folder = plugDevice();
    const QString path = folder + QStringLiteral("/OLD.prg");
    // Old contents of 5000 'x' bytes. The check that no 'x' remains shows that no tail of the old
    // file survives past the new contents.
    writeFile(path, QByteArray(5000, 'x'));
    models.queueOk(Classic);
    dialog.queuePath(path);
    run();
    EXPECT_EQ(app.messages().texts(), QStringList{Exported});
    const QByteArray file = contents(path);
    EXPECT_TRUE(file.startsWith("42\r\n"));
    EXPECT_TRUE(file.endsWith("EC210080\r\n"));
    EXPECT_FALSE(file.contains('x'));
}

TEST_F(UsbExportTest, ExportedIsToldOnlyOnceTheFolderOnTheStickHoldsTheFile)
{
    const QString folder = plugDevice();
    const QString path = folder + QStringLiteral("/PROG.prg");
    // Error 0 lets every folder sync succeed. EIO makes them fail, and the failure box names the
    // folder rather than the file.
    for (const int error : {0, EIO}) {
        app.messages().clear();
        SyncProbe probe;
        probe.failFolders(error);
        models.queueOk(Classic);
        dialog.queuePath(path);
        run();
        EXPECT_EQ(app.messages().texts(), QStringList{error ? notExported(path, error, folder) : Exported}) << error;
        const QList<SyncProbe::Sync> syncs = probe.syncsUnder(folder);
        ASSERT_FALSE(syncs.isEmpty()) << error;
        // The last sync under the folder is of the folder itself and sees only the exported file.
        EXPECT_TRUE(syncs.back().folder) << probe.describe().toStdString();
        EXPECT_EQ(syncs.back().entries, QStringList{"PROG.prg"}) << probe.describe().toStdString();
    }
}

TEST_F(UsbExportTest, AReplacedFileKeepsItsGroupOwnerAndMode)
{
    if (!FileOwners::mayGiveAway())
        GTEST_SKIP() << "only root may make files of another owner";
    const QString folder = plugDevice();
    const QString path = folder + QStringLiteral("/OLD.prg");
    writeFile(path, "old");
    // Another user and group, with mode 0640, all set before the export replaces the file.
    ASSERT_TRUE(FileOwners::give(path, FileOwners::OtherUser, FileOwners::OtherGroup, 0640));
    models.queueOk(Classic);
    dialog.queuePath(path);
    run();
    EXPECT_EQ(app.messages().texts(), QStringList{Exported});
    const struct stat exported = FileOwners::status(path);
    EXPECT_EQ(exported.st_uid, FileOwners::OtherUser);
    EXPECT_EQ(exported.st_gid, FileOwners::OtherGroup);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(exported.st_mode & 07777, 0640u);
}

TEST_F(UsbExportTest, AReplacedFileKeepsItsAclAndAttributesOrAModeThatWidensNoOnesAccess)
{
    const QString folder = plugDevice();
    if (const QString why = ExtendedAccess::whyNot(folder); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    int n = 0;
    for (const ExtendedAccess::Case& c : ExtendedAccess::cases()) {
        app.messages().clear();
        const QString path = folder + QStringLiteral("/OLD%1.prg").arg(++n);
        writeFile(path, "old");
        ASSERT_TRUE(ExtendedAccess::give(path)) << c.what;
        const QString before = ExtendedAccess::state(path);
        models.queueOk(Classic);
        dialog.queuePath(path);
        {
            // The refusal lives only in the inner block around run(), so the checks after it read
            // the attributes normally.
            std::optional<AttributesRefused> refused;
            if (c.refusal != 0)
                refused.emplace(c.refusal);
            run();
        }
        EXPECT_EQ(app.messages().texts(), QStringList{Exported}) << c.what;
        // An empty c.after means the case expects the attributes exactly as they were before the
        // export.
        EXPECT_EQ(ExtendedAccess::state(path), c.after.isEmpty() ? before : c.after) << c.what;
        EXPECT_TRUE(contents(path).startsWith("42\r\n")) << c.what;
    }
}

TEST_F(UsbExportTest, AnExportOverAFileWhoseStatusCannotBeReadIsToldAndLeavesTheFile)
{
    const QString folder = plugDevice();
    const QString path = folder + QStringLiteral("/OLD.prg");
    writeFile(path, "old");
    const QString before = ProtectedTargets::state(path);
    for (const int error : {EIO, EACCES}) {
        app.messages().clear();
        models.queueOk(Classic);
        dialog.queuePath(path);
        {
            // Reading the status of OLD.prg fails with this error during the run only. Only the
            // prefix of the box is checked, and the file must be left as it was.
            const StatusRefused refused("OLD.prg", error);
            run();
        }
        ASSERT_EQ(app.messages().texts().size(), 1) << error;
        EXPECT_TRUE(app.messages().texts().first().startsWith(NotExported)) << error << ": " << app.messages().texts().first().toStdString();
        EXPECT_EQ(ProtectedTargets::state(path), before) << error;
    }
}

TEST_F(UsbExportTest, AnExportReplacesTheFileThatOpeningItsNameGivesWhateverLinksLeadThere)
{
    // Without the device, wherever the user chooses.
    const auto exportTo = [&](const QString& path) {
        app.messages().clear();
        models.queueOk(Classic);
        app.messages().queueAnswer(fw::MessageAnswer::Yes);
        dialog.queuePath(path);
        run();
    };
    exportTo(outPath(QStringLiteral("REF.prg")));
    // A plain export gives the reference bytes that each linked case must end up holding.
    const QByteArray exported = contents(outPath(QStringLiteral("REF.prg")));
    ASSERT_TRUE(exported.startsWith("42\r\n"));
    for (const LinkedTargets::Case& c : LinkedTargets::cases()) {
        QTemporaryDir dir;
        ASSERT_TRUE(LinkedTargets::make(dir.path(), c, "87\r\n")) << c.what;
        const QString others = LinkedTargets::others(dir.path(), c);
        exportTo(dir.path() + "/" + c.name);
        EXPECT_EQ(app.messages().texts(), (QStringList{NoDeviceQuestion, Exported})) << c.what;
        // The file reached by opening the chosen name holds the export. The other entries of the
        // case are unchanged.
        EXPECT_EQ(contents(dir.filePath(c.opened)), exported) << c.what;
        EXPECT_EQ(LinkedTargets::others(dir.path(), c), others) << c.what;
    }
}

TEST_F(UsbExportTest, AFileTheUserMayNotWriteIsToldAndLeftAsItWas)
{
    const OrdinaryUser user;
    if (!user.available())
        GTEST_SKIP() << user.whyNot().toStdString();
    // The catalogue that the export reads, readable by that user.
    ASSERT_EQ(::chmod(QFile::encodeName(app.tempPath()).constData(), 0755), 0);
    QStringList notRun;
    for (const ProtectedTargets::Case& c : ProtectedTargets::runnableCases(notRun)) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("OLD.prg"));
        ASSERT_TRUE(ProtectedTargets::make(path, "87\r\n", c, user)) << c.what;
        const QString before = ProtectedTargets::state(path);
        // What the child's run takes from the scripts is the child's own.
        const QString result = user.run([&] {
            app.messages().clear();
            models.queueOk(Classic);
            app.messages().queueAnswer(fw::MessageAnswer::Yes);
            dialog.queuePath(path);
            run();
            return app.messages().texts().join(" | ");
        });
        // Refused as a file the user may not write, or (in another's sticky folder) not remove.
        const QString refusal = NoDeviceQuestion + " | " + notExported(path, c.folder == ProtectedTargets::Folder::OpenToAll ? EACCES : EPERM, path);
        EXPECT_EQ(result.toStdString(), (c.refused ? refusal : NoDeviceQuestion + " | " + Exported).toStdString()) << c.what;
        if (c.refused) {
            EXPECT_EQ(ProtectedTargets::state(path), before) << c.what;
        } else {
            EXPECT_TRUE(contents(path).startsWith("42\r\n")) << c.what;
        }
    }
    // Cases this host cannot set up are skipped only after the runnable ones have been checked.
    if (!notRun.isEmpty())
        GTEST_SKIP() << ProtectedTargets::notRunReason(notRun);
}

TEST_F(UsbExportTest, ARefusedProductWritesNothing)
{
    const QString folder = plugDevice();
    const QString path = folder + QStringLiteral("/OLD.prg");
    writeFile(path, "old");
    CDeviceCoffee* header = doc.AddDevice();
    header->SetProductNumber(1);
    header->SetSelectionNumber(1);
    header->SetName("LECHE");
    // Twelve devices spanning 0 to 1024 after product 1's header. The export refuses product 1
    // with a single box.
    for (int d = 0; d < 12; ++d) {
        CDeviceCoffee* device = doc.AddDevice();
        device->SetStart(0);
        device->SetEnd(1024);
    }
    models.queueOk(Classic);
    dialog.queuePath(path);
    run();
    ASSERT_EQ(app.messages().shown().size(), 1);
    EXPECT_TRUE(app.messages().texts().first().startsWith(QStringLiteral("No se puede grabar el producto 1")));
    // The refusal comes before anything is written: the old file and the folder listing are
    // untouched.
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("OLD.prg")});
}

TEST_F(UsbExportTest, TheDocumentsCommandOpensTheProgramWideDialog)
{
    // The document's own command uses the program-wide save dialog host, here the scripted one.
    fw::ProgramWide<SaveDialogHost>::Install install(dialog);
    models.queueOk(Classic);
    // Whether or not this machine has the device plugged in, the dialog opens.
    app.messages().queueAnswer(fw::MessageAnswer::Yes);
    dialog.queueCancel();
    doc.OnExportarQuorvanel();
    EXPECT_EQ(dialog.opened().size(), 1);
    EXPECT_EQ(models.opened().size(), 1);
    // Whether a real device is present depends on the host, so the only box allowed is the
    // question.
    for (const QString& text : app.messages().texts())
        EXPECT_EQ(text, NoDeviceQuestion);
}
