/*
 * Tests the database export, which writes a document's program into a management database made
 * with SQLite. ManagementDatabase supplies the database helpers, the message boxes and the clock.
 * prepare() builds a document of three products and compiles it through a RecordingExporter. It
 * numbers each distinct block and field written as an option type from 100, makes the database
 * from BaseRows plus those rows, and records the expected value text of each option. run() then
 * exports with the scripted options host and the clock. Checks compare sorted table texts. A
 * failed export must leave every table as it was, except for a machine row that the opening made
 * and kept.
 */
#include "export/ZentroluxExport.h"

#include "app/CCfg.h"
#include "app/COrmiDoc.h"
#include "app/SetupT38A.h"
#include "db/FindCatalogueFile.h"
#include "db/LeeDbNombresProductos.h"
#include "export/ExportOptionsDialogHost.h"
#include "fw/ProgramWide.h"
#include "tests/db/FullDiskVfs.h"
#include "tests/export/ManagementDatabase.h"
#include "tests/export/ScriptedExportOptionsHost.h"
#include "tests/link/RecordingExporter.h"
#include "tests/support/CatalogueFixture.h"
#include "tests/support/DamagedFiles.h"
#include "tests/support/ScriptedModelDialogHost.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <sqlite3.h>

#include <optional>

namespace {

// Configuration codes added by the fixture, used as model dialog answers and document models.
constexpr int Classic = 1;
constexpr int T38A = 19;

const QString Exported = QStringLiteral("Datos exportados correctamente a la base de datos. Puede ir a Zentrolux Lite "
                                        "para grabar una tarjeta de programación para esta máquina.");
const QString NotExported =
    QStringLiteral("No se ha exportado nada: la base de datos ha anulado la exportación y ha quedado como estaba.");
// Now is the time on option rows. ChannelTime, on channel rows, is Now with the seconds set to
// zero.
const QString Now = QStringLiteral("2024-03-05 14:07:09");
const QString ChannelTime = QStringLiteral("2024-03-05 14:07:00");

// Fills the disk when the options dialog opens, if it is given one, then answers as the scripted host.
class FillingDiskOptionsHost : public ExportOptionsDialogHost {
public:
    FillingDiskOptionsHost(ExportOptionsDialogHost& answers, FullDiskVfs* disk)
        : m_answers(answers)
        , m_disk(disk)
    {
    }
    bool Run(ExportaZentroluxDlgData& data) override
    {
        if (m_disk)
            m_disk->setFreeBytes(0);
        return m_answers.Run(data);
    }

private:
    ExportOptionsDialogHost& m_answers;
    FullDiskVfs* m_disk;
};

// While it lives, every connection the engine opens checks foreign keys, as an engine that
// keeps its tables' relations does; a deferred one is checked at the commit.
class ForeignKeysChecked {
public:
    // Registers check for every SQLite connection opened in the process from now on; the
    // destructor removes it. Copying is deleted so the registration is cancelled exactly once.
    ForeignKeysChecked() { sqlite3_auto_extension(entry()); }
    ~ForeignKeysChecked() { sqlite3_cancel_auto_extension(entry()); }
    ForeignKeysChecked(const ForeignKeysChecked&) = delete;
    ForeignKeysChecked& operator=(const ForeignKeysChecked&) = delete;

private:
    static int check(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        return sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    }
    // The engine's type for any entry point.
    static void (*entry())() { return reinterpret_cast<void (*)()>(&check); }
};

// The tables that everyTable() snapshots; a refused export must leave all of them unchanged.
const char* const Tables[] = {"MAQUINAS",       "EMPLAZAMIENTOS",   "MODELO_MAQUINA",    "TIPO_MAQUINAS",
                              "TIPOS_OPCIONES", "OPCIONES_MAQUINAS", "PRODUCTOS",        "FAMILIA_PRODUCTOS",
                              "CANALES_MAQUINAS", "PRECIOS_PRODUCTOS", "CONFIG_MAQ",     "CONFIG_CAN",
                              "CONFIG_TEC",     "TECLASCANAL"};

// Machines 3 (type 42) and 4 (type 87), each with four channels and keys; product 1 with its
// picture; the union options of type 42 from 500 and of type 87 from 600.
const char* const BaseRows =
    "INSERT INTO EMPLAZAMIENTOS VALUES (1,'BAR',NULL),(2,'HOTEL','PLANTA 2');"
    "INSERT INTO TIPO_MAQUINAS VALUES (42,2),(87,8);"
    "INSERT INTO MODELO_MAQUINA VALUES (5,42,1),(6,87,1);"
    "INSERT INTO MAQUINAS VALUES (3,42,2,5,5,51,1),(4,87,2,5,6,234,2);"
    "INSERT INTO CONFIG_MAQ VALUES (51),(59),(234);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<4) "
    "INSERT INTO CONFIG_CAN SELECT c.v,i,i FROM n,(SELECT 51 AS v UNION SELECT 234) AS c;"
    "INSERT INTO CONFIG_TEC SELECT * FROM CONFIG_CAN;"
    "INSERT INTO PRODUCTOS VALUES (1,7,'CAFE SOLO','C:\\CAFE\\SOLO.BMP');"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<18) "
    "INSERT INTO TIPOS_OPCIONES SELECT 499+i,42,NULL,NULL,12,i FROM n "
    "UNION ALL SELECT 599+i,87,NULL,NULL,31,i FROM n WHERE i<=15;";

QString valueText(const QByteArray& payload)
{
    // One byte reads as unsigned decimal, so 0xF1 gives "241", not a negative number. Longer
    // payloads read as uppercase hex: bytes 0x12 0xAB give "12AB".
    return payload.size() == 1 ? QString::number(quint8(payload.at(0))) : QString::fromLatin1(payload.toHex().toUpper());
}

} // namespace

// The command on a classic or T38A document of three products, against a management database
// whose option types are made from the records the document compiles to.
class ZentroluxExportTest : public ManagementDatabase {
protected:
    ZentroluxExportTest()
    {
        catalogue.AddMachineType(1, "Dravolino C-200");
        catalogue.AddMachineType(6, "Dravolino T38A-C", true);
        catalogue.AddConfiguration({.code = Classic, .machineType = 1, .description = "C",
                                    .dispenserFile = "DISP_C1.TXT", .relayFile = "RELES_C200.TXT"});
        catalogue.AddConfiguration({.code = T38A, .machineType = 6, .description = "T"});
        catalogue.WriteFile("RELES_C200.TXT", "| 1 | DISPENSADOR 1 | 0xF1 | 1 |\r\n");
        catalogue.WriteFile("DISP_C1.TXT", "| 1 | 3 | 1 | 1 | 1 | 0 | 0 |\r\n");
        // Product number 3 has the catalogue name TE CON LIMON, which the export uses for the
        // document's "te".
        catalogue.AddProductName(3, QStringLiteral("TE"), 0, QStringLiteral("TE CON LIMON"), QStringLiteral("C:\\CAFE\\TE.BMP"));
        // The export opens the database named in the profile: z.mdb in the fixture's path.
        app.profile().WriteString("Configuracion", "Database", database());
    }

    QString database() const { return Path(QStringLiteral("z.mdb")); }

    // The document of the model with its products; the records it compiles to become the
    // option types (from 100, in order) of the machine type, and the database is made.
    void prepare(int model, int machineType, const QString& extraRows = QString(), int recordModel = 0)
    {
        // recordModel lets the records come from one model while the export later runs on another.
        // The queued answer matches, so SelectMachineModel succeeds.
        doc.SetMachineModel(recordModel ? recordModel : model);
        models.queueOk(recordModel ? recordModel : model);
        ASSERT_TRUE(doc.SelectMachineModel());
        for (int number = 1; number <= 3; ++number) {
            static const char* const names[] = {"CAFE SOLO", " leche d'oro ", "te"};
            CDeviceCoffee* header = doc.AddDevice();
            header->SetProductNumber(number);
            header->SetSelectionNumber(number);
            // " leche d'oro " is stored as LECHE D ORO: upper case, trimmed, apostrophe replaced
            // by a space.
            header->SetName(names[number - 1]);
            CDeviceCoffee* device = doc.AddDevice();
            device->SetTypeIndex(0);
            device->SetStart(number);
            // Product n's device spans n to 10n; product 2, for example, spans 2 to 20.
            device->SetEnd(10 * number);
        }
        RecordingExporter recorder;
        ASSERT_TRUE(doc.CompileProgram(recorder));
        QString rows = QLatin1String(BaseRows);
        options_.clear();
        for (const RecordingExporter::Event& event : recorder.events()) {
            // Only data and byte writes carry option values; other recorded calls make no option
            // type.
            if (event.call != RecordingExporter::Call::Data && event.call != RecordingExporter::Call::Byte)
                continue;
            const QPair<int, int> address(event.block, event.field);
            // The first new address gets 100, the next 101, and so on. optionOf is a member and is
            // not cleared here, so tests that prepare twice clear it first.
            if (!optionOf.contains(address)) {
                optionOf.insert(address, 100 + int(optionOf.size()));
                rows += QStringLiteral("INSERT INTO TIPOS_OPCIONES VALUES (%1,%2,%3,%4,0,0);")
                            .arg(optionOf.value(address))
                            .arg(machineType)
                            .arg(event.block)
                            .arg(event.field);
            }
            // insert replaces, so a field written twice keeps its last value.
            options_.insert(optionOf.value(address), valueText(event.payload));
        }
        MakeManagement(QStringLiteral("z.mdb"), rows + extraRows);
        // The compiled model is swapped back for the model the test exports with.
        doc.SetMachineModel(model);
    }
    void run() { ZentroluxExport(doc, options, clock).Run(); }

    QStringList rows(const QString& select) const { return Rows(database(), select); }
    // The rows of a table as sorted texts.
    QStringList table(const char* name) const
    {
        // A SELECT without ORDER BY gives no fixed order, so rows are sorted before comparing.
        QStringList out = rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(name)));
        out.sort();
        return out;
    }
    QMap<QString, QStringList> everyTable() const
    {
        QMap<QString, QStringList> out;
        for (const char* name : Tables)
            out.insert(QLatin1String(name), table(name));
        return out;
    }
    // The option rows of the records, then those given, of the machine.
    QStringList optionRows(int machine, const QStringList& more) const
    {
        QStringList out;
        for (auto it = options_.begin(); it != options_.end(); ++it)
            out << QStringLiteral("%1|%2|1|%3|%4").arg(machine).arg(it.key()).arg(it.value(), Now);
        for (const QString& row : more)
            out << QStringLiteral("%1|%2|1|%3|%4").arg(machine).arg(row.section(QLatin1Char('|'), 0, 0),
                                                                     row.section(QLatin1Char('|'), 1), Now);
        out.sort();
        return out;
    }
    static QStringList channels(int machine, const QStringList& products)
    {
        QStringList out;
        for (int i = 0; i < products.size(); ++i)
            out << QStringLiteral("%1|%2|%3|0|1|0|0|100|9999|%4|10.0|%5")
                       .arg(machine)
                       .arg(i + 1)
                       .arg(i + 1)
                       .arg(products.at(i), ChannelTime);
        return out;
    }

    CatalogueFixture catalogue{app};
    fw::ProgramWide<CCfg>::Scope cfg{30, 10};
    fw::ProgramWide<SetupT38A>::Scope setup;
    ScriptedModelDialogHost models;
    fw::ProgramWide<ModelDialogHost>::Install modelsInstall{models};
    ScriptedExportOptionsHost options;
    COrmiDoc doc;
    QMap<QPair<int, int>, int> optionOf;
    QMap<int, QString> options_; // option number → value text, as the records leave them
};

TEST_F(ZentroluxExportTest, AClassicDocumentWithBothOptions)
{
    prepare(Classic, 42);
    // Machine 3 is chosen, with both options on.
    options.queueOk(3, true, true);
    models.queueOk(Classic);
    run();

    EXPECT_EQ(Boxes(), QStringList{Exported});
    EXPECT_EQ(table("OPCIONES_MAQUINAS"), optionRows(3, {"500|T02C01", "501|T03C02", "502|T04C03"}));
    EXPECT_EQ(table("MAQUINAS"), (QStringList{"3|42|2|5|5|51|1", "4|87|2|5|6|234|2"}));
    EXPECT_EQ(table("PRODUCTOS"),
              (QStringList{"1|7|CAFE SOLO|C:\\CAFE\\SOLO.BMP", "2|0|LECHE D ORO|NULL", "3|0|TE CON LIMON|C:\\CAFE\\TE.BMP"}));
    EXPECT_EQ(table("FAMILIA_PRODUCTOS"), QStringList{"0|CAFE"});
    // Configuration 51 has four channels. Products 1 to 3 fill the first three and the fourth
    // keeps 9999.
    EXPECT_EQ(table("CANALES_MAQUINAS"), channels(3, {"1", "2", "3", "9999"}));
    EXPECT_EQ(table("PRECIOS_PRODUCTOS"),
              (QStringList{"0|9999|1|2|10.0", "1|1|0|2|10.0", "2|2|0|2|10.0", "3|3|0|2|10.0", "4|9999|0|2|10.0"}));
    // Type 42's union kind is 2. The key rows here pair keys 2 to 4 with channels 1 to 3, unlike
    // kind 8's.
    EXPECT_EQ(table("TECLASCANAL"), (QStringList{"3|2|1", "3|3|2", "3|4|3"}));
}

TEST_F(ZentroluxExportTest, AT38ADocumentWithBothOptions)
{
    prepare(T38A, 87);
    options.queueOk(4, true, true);
    models.queueOk(T38A);
    run();

    EXPECT_EQ(Boxes(), QStringList{Exported});
    ASSERT_EQ(options.opened().size(), 1);
    EXPECT_EQ(options.opened().first().machineType, 87);
    EXPECT_EQ(table("OPCIONES_MAQUINAS"), optionRows(4, {"600|C01T01", "601|C02T02", "602|C03T03"}));
    EXPECT_EQ(table("MAQUINAS"), (QStringList{"3|42|2|5|5|51|1", "4|87|2|5|6|234|2"}));
    EXPECT_EQ(table("PRODUCTOS"), (QStringList{"1|7|CAFE SOLO|C:\\CAFE\\SOLO.BMP", "2|0|LECHE D ORO|NULL",
                                               "3|0|TE CON LIMON|C:\\CAFE\\TT38AE.BMP"}));
    EXPECT_EQ(table("FAMILIA_PRODUCTOS"), QStringList{"0|CAFE"});
    EXPECT_EQ(table("CANALES_MAQUINAS"), channels(4, {"1", "2", "3", "9999"}));
    EXPECT_EQ(table("PRECIOS_PRODUCTOS"),
              (QStringList{"0|9999|1|2|10.0", "1|1|0|2|10.0", "2|2|0|2|10.0", "3|3|0|2|10.0", "4|9999|0|2|10.0"}));
    // Union kind 8: the channel is the option's index.
    EXPECT_EQ(table("TECLASCANAL"), (QStringList{"4|1|1", "4|2|2", "4|3|3"}));
}

TEST_F(ZentroluxExportTest, AProductNameCatalogueThatCannotBeReadIsReportedOnceInTheWholeExport)
{
    const QString names = catalogue.productNamesPath();
    const QString clean = Path(QStringLiteral("names.clean"));
    ASSERT_TRUE(QFile::copy(names, clean));
    const struct {
        const char* what;
        int model;
        int machineType;
        std::function<bool()> spoil;
        const char* box; // %1: the product-name database the program looks for
    } cases[] = {
        // The model's catalogue load finds the names unreadable first, then the products' look-up.
        {"no product-name database", Classic, 42, [&] { return QFile::remove(names); }, "unable to open database file (%1)"},
        {"a file that is no database", Classic, 42, [&] { return DamagedFiles::MakeFile(names, QByteArray(4096, 'x')); },
         "file is not a database (%1)"},
        // Only the look-up reads the product names.
        {"no table of product names", Classic, 42,
         [&] {
             CatalogueFixture::Run(names, QStringLiteral("DROP TABLE NOMBRES_PRODUCTOS"));
             return true;
         },
         "Error en la base de datos %1:\nno such table: NOMBRES_PRODUCTOS"},
        // A T38A model's load reads no names.
        {"no product-name database, T38A", T38A, 87, [&] { return QFile::remove(names); }, "unable to open database file (%1)"},
    };
    for (const auto& c : cases) {
        // Each case restores the clean name catalogue, deletes the database, starts a new document
        // and clears optionOf before prepare() builds everything again.
        SCOPED_TRACE(c.what);
        QFile::remove(names);
        ASSERT_TRUE(QFile::copy(clean, names));
        QFile::remove(database());
        doc.OnNewDocument();
        optionOf.clear();
        prepare(c.model, c.machineType);
        // The catalogue is spoiled only after prepare(), so the database and the expected options
        // are made from intact names.
        ASSERT_TRUE(c.spoil());
        ClearBoxes();
        options.queueOk(c.machineType == 42 ? 3 : 4, true, false);
        models.queueOk(c.model);
        run();
        // The box names the product-name database by its absolute path in native separators, found
        // the same way the program looks for it.
        const QString box = QString::fromUtf8(c.box).arg(
            QDir::toNativeSeparators(QFileInfo(FindCatalogueFile(LeeDbNombresProductos::DatabaseName())).absoluteFilePath()));
        EXPECT_EQ(Boxes(), (QStringList{box, Exported})) << Boxes().join(QLatin1Char('\n')).toStdString();
        // The products go by their names.
        EXPECT_EQ(rows("SELECT DESCRIPCION FROM PRODUCTOS ORDER BY DESCRIPCION"),
                  (QStringList{"CAFE SOLO", "LECHE D ORO", "TE"}));
    }
}

TEST_F(ZentroluxExportTest, ARecordWithoutItsOptionLeavesEveryTableAsItWas)
{
    prepare(Classic, 42);
    // A middle record: the first product's.
    const int middle = optionOf.value({32, 1});
    ASSERT_NE(middle, 0);
    Run(database(), QStringLiteral("DELETE FROM TIPOS_OPCIONES WHERE NUMERO_OPCION=%1").arg(middle));
    const QMap<QString, QStringList> before = everyTable();
    options.queueOk(3, true, true);
    models.queueOk(Classic);
    run();
    // The box names the block and field of the record whose option is gone, and nothing is
    // written.
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Direccion 32 campo 1 no encontrados en base de datos")});
    EXPECT_EQ(everyTable(), before);
}

TEST_F(ZentroluxExportTest, AProductRefusedAfterAnotherWasMadeLeavesNeitherOfThem)
{
    // The third product is refused after the first two were inserted in the same export.
    prepare(Classic, 42,
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PRODUCTOS WHEN NEW.DESCRIPCION='TE CON LIMON' "
                           "BEGIN SELECT RAISE(ABORT,'refused'); END;"));
    const QMap<QString, QStringList> before = everyTable();
    options.queueOk(3, true, true);
    models.queueOk(Classic);
    run();
    EXPECT_EQ(Boxes(), (QStringList{"refused", NotExported})) << Boxes().join(QLatin1Char('\n')).toStdString();
    // Not even the product made before it, nor the options and channels written before.
    EXPECT_EQ(everyTable(), before);
}

TEST_F(ZentroluxExportTest, AStatementTheDatabaseRefusesStopsTheExportAndKeepsNothing)
{
    prepare(Classic, 42);
    const QString clean = Path(QStringLiteral("clean.mdb"));
    ASSERT_TRUE(QFile::copy(database(), clean));
    const struct {
        const char* step;
        QString trigger; // when the trigger refuses
        bool modelDialog;
    } steps[] = {
        // The channels are inserted by one statement; two of them before the refusal.
        {"the chosen machine's channels", "AFTER INSERT ON CANALES_MAQUINAS WHEN NEW.NUMERO='3' ", false},
        {"a record's option",
         QStringLiteral("AFTER INSERT ON OPCIONES_MAQUINAS WHEN NEW.NUMERO=%1 ").arg(optionOf.value({32, 1})), true},
        {"a new product", "AFTER INSERT ON PRODUCTOS ", true},
        {"a channel's product", "AFTER UPDATE ON CANALES_MAQUINAS WHEN NEW.PRODUCTO_CANAL<>9999 ", true},
        {"a union option", "AFTER INSERT ON OPCIONES_MAQUINAS WHEN NEW.NUMERO=501 ", true},
        {"the key table", "AFTER INSERT ON TECLASCANAL ", true},
        {"the prices at the end", "AFTER INSERT ON PRECIOS_PRODUCTOS WHEN NEW.ZONA=0 ", true},
    };
    // The engine rolls the transaction back itself, undoes the statement alone, or undoes
    // nothing of the statement and leaves the transaction going.
    for (const char* refusal : {"ROLLBACK", "ABORT", "FAIL"}) {
        for (const auto& c : steps) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(c.step), QLatin1String(refusal)).toStdString());
            ClearBoxes();
            QFile::remove(database());
            // Every case starts from a fresh copy of the prepared database, so no trigger or row
            // carries over.
            ASSERT_TRUE(QFile::copy(clean, database()));
            Run(database(), QStringLiteral("CREATE TRIGGER giveUp %1BEGIN SELECT RAISE(%2,'gave up'); END")
                                .arg(c.trigger, QLatin1String(refusal)));
            const QMap<QString, QStringList> before = everyTable();
            const qsizetype dialogs = models.opened().size();
            options.queueOk(3, true, true);
            models.queueOk(Classic);
            run();
            // The engine's reason, then one word that nothing was exported.
            EXPECT_EQ(Boxes(), (QStringList{"gave up", NotExported})) << Boxes().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(everyTable(), before);
            // Stopped at once: not even the machine-model dialog after a failed opening.
            EXPECT_EQ(models.opened().size(), dialogs + (c.modelDialog ? 1 : 0));
            // A fresh host drops any answers queued but not used by the stopped export.
            models = ScriptedModelDialogHost();
        }
    }
}

TEST_F(ZentroluxExportTest, AFailedExportSaysWhatTheDatabaseHoldsWithOrWithoutTheMachineRowItMade)
{
    prepare(Classic, 42);
    const QString clean = Path(QStringLiteral("clean.mdb"));
    ASSERT_TRUE(QFile::copy(database(), clean));
    // The type has a machine no more: the opening makes machine 5, kept before the options dialog.
    const QString noMachine = QStringLiteral("UPDATE MAQUINAS SET TIPO=41 WHERE CODIGO=3;");
    const QString refuseProducts = QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON PRODUCTOS BEGIN SELECT RAISE(ABORT,'x'); END;");
    const QString full = QStringLiteral("database or disk is full");
    const QString mismatch = QStringLiteral("No coinciden los tipos de datos.");
    enum class Disk { Room, FullFromTheStart, FullFromTheOptionsDialog };
    const struct {
        const char* what;
        QString setUp; // run on the copy first
        Disk disk;
        long machine; // chosen in the options dialog
        QString cause;
        bool machineKept;
        bool optionsDialog;
        bool foreignKeysChecked = false;
    } cases[] = {
        {"a refused product", refuseProducts, Disk::Room, 3, "x", false, true},
        {"a refused product, new machine", noMachine + refuseProducts, Disk::Room, 5, "x", true, true},
        {"a full disk", QString(), Disk::FullFromTheOptionsDialog, 3, full, false, true},
        {"a full disk, new machine", noMachine, Disk::FullFromTheOptionsDialog, 5, full, true, true},
        {"a text as a number", "UPDATE MAQUINAS SET DIVISA='not a number' WHERE CODIGO=3", Disk::Room, 3, mismatch,
         false, true},
        {"a text as a number, new machine", "UPDATE MAQUINAS SET TIPO='not a number'", Disk::Room, 3, mismatch, true,
         true},
        // The new machine row itself is not kept.
        {"the new machine row refused after its insert",
         noMachine + "CREATE TRIGGER t AFTER INSERT ON MAQUINAS BEGIN SELECT RAISE(FAIL,'gave up'); END", Disk::Room, 5,
         "gave up", false, false},
        {"a full disk before the new machine row", noMachine, Disk::FullFromTheStart, 5, full, false, false},
        // Its insert goes through, but its commit does not: a deferred constraint fails there.
        {"the new machine row's commit refused",
         noMachine + "CREATE TABLE PENDIENTES (EMPLAZAMIENTO INTEGER REFERENCES EMPLAZAMIENTOS(CODIGO) DEFERRABLE "
                     "INITIALLY DEFERRED);"
                     "CREATE TRIGGER t AFTER INSERT ON MAQUINAS BEGIN INSERT INTO PENDIENTES VALUES (-1); END",
         Disk::Room, 5, "FOREIGN KEY constraint failed", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBoxes();
        QFile::remove(database());
        ASSERT_TRUE(QFile::copy(clean, database()));
        if (!c.setUp.isEmpty())
            Run(database(), c.setUp);
        QMap<QString, QStringList> expected = everyTable();
        if (c.machineKept) {
            // The kept machine row. Inserting it and sorting keeps the expected table in the order
            // table() returns.
            expected["MAQUINAS"] << QStringLiteral("5|42|2|5|5|51|NULL");
            expected["MAQUINAS"].sort();
        }
        const qsizetype dialogs = options.opened().size();
        options.queueOk(c.machine, true, true);
        models.queueOk(Classic);
        {
            // The extension and the full-disk VFS exist only during the run, so the checks
            // afterwards read the database normally.
            std::optional<ForeignKeysChecked> foreignKeys;
            if (c.foreignKeysChecked)
                foreignKeys.emplace();
            std::optional<FullDiskVfs> disk;
            if (c.disk != Disk::Room)
                disk.emplace();
            if (c.disk == Disk::FullFromTheStart)
                disk->setFreeBytes(0);
            // Only the case that fills the disk at the options dialog passes the VFS; &*disk is
            // reached only when disk holds one.
            FillingDiskOptionsHost filling(options, c.disk == Disk::FullFromTheOptionsDialog ? &*disk : nullptr);
            ZentroluxExport(doc, filling, clock).Run();
        }

        // The engine's reason, then what the database holds: as it was, or with the new machine.
        const QString summary = c.machineKept
            ? QStringLiteral("No se ha exportado nada más: la base de datos ha anulado la exportación. La máquina "
                             "nueva 5, que se añadió al empezar, sigue en la base de datos.")
            : NotExported;
        ASSERT_EQ(Boxes().size(), 2) << Boxes().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Boxes().first().contains(c.cause)) << Boxes().first().toStdString();
        EXPECT_EQ(Boxes().last(), summary);
        EXPECT_EQ(everyTable(), expected);
        // When the failure comes while making the machine row, the options dialog never opens.
        EXPECT_EQ(options.opened().size(), dialogs + (c.optionsDialog ? 1 : 0));
        options = ScriptedExportOptionsHost();
        models = ScriptedModelDialogHost();
    }
}

TEST_F(ZentroluxExportTest, ACancelAtEitherDialogKeepsOnlyTheMachineRowTheOpeningMade)
{
    prepare(Classic, 42);
    // The type has a machine no more: the opening makes one, which stays.
    Run(database(), QStringLiteral("UPDATE MAQUINAS SET TIPO=41 WHERE CODIGO=3"));
    QMap<QString, QStringList> before = everyTable();
    options.queueCancel();
    // Cancel at the options dialog: everything is as before except machine 5, made at opening.
    run();
    // Appended unsorted: 5|... already sorts after the 3| and 4| rows.
    before["MAQUINAS"] << QStringLiteral("5|42|2|5|5|51|NULL");
    EXPECT_EQ(everyTable(), before);

    Run(database(), QStringLiteral("UPDATE MAQUINAS SET TIPO=42 WHERE CODIGO=3"));
    const QMap<QString, QStringList> again = everyTable();
    const qsizetype dialogs = models.opened().size();
    options.queueOk(3, true, true);
    // Cancel at the model dialog, after the options dialog: nothing changes and no box is shown.
    models.queueCancel();
    run();
    EXPECT_EQ(models.opened().size(), dialogs + 1);
    EXPECT_EQ(everyTable(), again);
    EXPECT_EQ(Boxes(), QStringList());
}

TEST_F(ZentroluxExportTest, TheUnionWithoutProductOrWithoutItsBaseOptionIsStillKept)
{
    for (bool products : {false, true}) {
        SCOPED_TRACE(products ? "no base option" : "no product");
        ClearBoxes();
        QFile::remove(database());
        doc.OnNewDocument();
        optionOf.clear();
        // With products, the base options of kind 12 (500 to 517) are deleted. Without products,
        // the document is emptied after prepare() instead.
        prepare(Classic, 42, products ? QStringLiteral("DELETE FROM TIPOS_OPCIONES WHERE TIPO=12;") : QString());
        if (!products) {
            doc.OnNewDocument();
            doc.SetMachineModel(Classic);
            // Without products the document compiles to fewer records, all of them known.
        }
        options.queueOk(3, false, true);
        models.queueOk(Classic);
        run();
        EXPECT_EQ(Boxes(), QStringList{Exported});
        // No union options from 500 and no key rows are written, yet the records' own options
        // still are.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM OPCIONES_MAQUINAS WHERE NUMERO>=500"), QStringList{"0"});
        EXPECT_EQ(table("TECLASCANAL"), QStringList());
        EXPECT_NE(table("OPCIONES_MAQUINAS"), QStringList());
    }
}

TEST_F(ZentroluxExportTest, AModelOfAnotherTypeChangesTheRecordsNotTheMachineType)
{
    // The option types of type 42 are those of the T38A records.
    prepare(Classic, 42, QString(), T38A);
    options.queueOk(3, false, false);
    models.queueOk(T38A);
    run();
    EXPECT_EQ(Boxes(), QStringList{Exported});
    ASSERT_EQ(options.opened().size(), 1);
    // The options dialog gets the machine type of the chosen machine, not of the model, while the
    // document's model becomes T38A.
    EXPECT_EQ(options.opened().first().machineType, 42);
    EXPECT_EQ(doc.GetMachineModel(), T38A);
    EXPECT_EQ(table("OPCIONES_MAQUINAS"), optionRows(3, {}));
}

TEST_F(ZentroluxExportTest, TheDocumentsCommandOpensTheProgramWideDialog)
{
    prepare(Classic, 42);
    // The document's command uses the program-wide options host; a cancel there shows no box.
    fw::ProgramWide<ExportOptionsDialogHost>::Install install(options);
    options.queueCancel();
    doc.OnExportarZentrolux();
    ASSERT_EQ(options.opened().size(), 1);
    EXPECT_EQ(options.opened().first().machineType, 42);
    EXPECT_EQ(Boxes(), QStringList());
}
