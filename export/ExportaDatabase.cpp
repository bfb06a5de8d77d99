/*
 * Writes a compiled machine programming into a management database through a DAO connection.
 * AbreExportacion opens the database file named in the profile, commits a machine row of the type
 * when none exists, runs the options dialog and begins one transaction for the rest. Option values
 * then arrive through EscribeDatos and EscribeByte, products through AsignaProducto, the selection
 * union through FinalizaExportacion, and commitExport adds channel prices and commits. Most steps
 * run through guarded, which puts the connection in throw mode; the first DBException goes to
 * endAt, which rolls back, tells the user and sets m_ended, and every guarded step after that
 * returns false. Whatever is left uncommitted is rolled back by the destructor.
 */
#include "export/ExportaDatabase.h"

#include "db/DAODBConnection.h"
#include "db/DBException.h"
#include "db/FormatString.h"
#include "db/LeeDbNombresProductos.h"
#include "db/OleDateTime.h"
#include "export/ExportOptionsDialogHost.h"
#include "export/Maquina.h"
#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/MessageBoxes.h"
#include "fw/SystemFileName.h"
#include "fw/TextFormat.h"
#include "fw/Windows1252.h"

#include <array>
#include <limits>
#include <optional>

using fw::TextFormat;

namespace {

// One row of the machine-type table of the export.
struct TypeRow {
    int machineType;
    int optionConfiguration;  // written when an option is chosen
    int completeConfiguration; // when every selection was exported
    // The type's selection count: finishUnion writes union options for at most this many products,
    // and sets completeConfiguration only when the last product equals it.
    int selections;
    // The TIPO in TIPOS_OPCIONES whose INDEX=1 option is the base number of the union options.
    int unionOptionType;
};

constexpr std::array<TypeRow, 4> TypeTable{{
    {42, 51, 59, 18, 12},
    {87, 234, 234, 15, 31},
    {95, 254, 254, 20, 31},
    {100, 267, 267, 20, 31},
}};

// Key number of each selection 1..18 of machine type 42.
constexpr std::array<int, 18> ClassicKeys{2, 3, 4, 5, 6, 14, 10, 11, 15, 12, 8, 9, 16, 7, 13, 19, 17, 18};

// Linear search of the static table, so the returned pointer stays valid; nullptr means the type
// is not listed, which prepareMachine and finishUnion each handle their own way.
const TypeRow* typeRow(int machineType)
{
    for (const TypeRow& row : TypeTable) {
        if (row.machineType == machineType)
            return &row;
    }
    return nullptr;
}

// Model written into a new machine row when the type has no model at all.
constexpr int NoModel = 9999;
constexpr int ProductCodeLimit = 9998;
constexpr int FamilyCodeLimit = 9999;

QString text(int id) { return fw::Application::get().strings().text(id); }

void showText(int id) { fw::MessageBoxes::box(text(id)); }

// Every value placed between quotes in the SQL below goes through this escape.
QString sqlText(const QString& value) { return FormatString::EscapeSqlText(value); }

} // namespace

ExportaDatabase::ExportaDatabase(int machineType, ExportOptionsDialogHost& options, fw::Clock& clock)
    : m_machineType(machineType)
    , m_options(options)
    , m_clock(clock)
{
}

ExportaDatabase::~ExportaDatabase()
{
    // Whatever was not committed is not kept; the layer reports a failed rollback.
    if (m_connection && m_connection->IsOpen() && m_connection->GetTransDepth() > 0)
        m_connection->Rollback();
}

// Built from the connection's clock, which openDatabase sets to m_clock, so it needs an open
// connection.
QString ExportaDatabase::now() const
{
    return m_connection->FormatDateLiteral(OleDateTime::FromDateTime(m_connection->Clock().CurrentDateTime()), false);
}

bool ExportaDatabase::AbreExportacion()
{
    // The short-circuit order matters: the machine row is committed before the dialog, and the
    // transaction begins only after a machine is chosen. The dialog itself runs outside guarded.
    return openDatabase() && guarded([this] { return addMachineOfType(); }) && chooseMachine()
        && guarded([this] { return prepareMachine(); });
}

bool ExportaDatabase::openDatabase()
{
    // The empty default makes a missing key take the same path as an empty value.
    const QString path = fw::Application::get().profile().GetString(QStringLiteral("Configuracion"),
                                                                     QStringLiteral("Database"), QString());
    if (path.isEmpty()) {
        showText(NoDatabaseText);
        return false;
    }
    // The profile's text of a name whose bytes are not UTF-8 may stand for another database.
    if (!fw::SystemFileName::accept(path))
        return false;
    // The connection is kept only after Open succeeds, so a failed open leaves m_connection empty
    // and every later guarded step returns false.
    try {
        auto connection = std::make_unique<DAODBConnection>();
        connection->SetClock(m_clock);
        if (!connection->Open(path, true, false)) {
            showText(NoDatabaseText);
            return false;
        }
        m_connection = std::move(connection);
    } catch (const DBException& e) {
        fw::MessageBoxes::box(fw::Application::get().strings().format(OpenErrorText, {e.GetErrorMessage()}));
        return false;
    }
    return true;
}

bool ExportaDatabase::addMachineOfType()
{
    // Takes the newest model flagged as default version, then the newest model of the type, then
    // NoModel; -1 is treated as no value.
    int model = m_connection->QueryInt(TextFormat::format(
        QStringLiteral("SELECT MAX(CODIGO) FROM MODELO_MAQUINA WHERE TIPO_MAQUINA=%d AND VERSION_DEFECTO<>0"),
        {m_machineType}));
    if (model == -1) {
        model = m_connection->QueryInt(
            TextFormat::format(QStringLiteral("SELECT MAX(CODIGO) FROM MODELO_MAQUINA WHERE TIPO_MAQUINA=%d "), {m_machineType}));
    }
    if (model == -1)
        model = NoModel;
    if (m_connection->Exists(TextFormat::format(QStringLiteral("SELECT CODIGO FROM MAQUINAS WHERE TIPO=%d"), {m_machineType})))
        return true;

    // Kept by itself: the user gives it a site, so that the dialog lists it in the next export.
    // Its own transaction, so that a trigger that refuses it after the insert leaves no row.
    const long code = qMax(m_connection->QueryInt(QStringLiteral("SELECT MAX(CODIGO) FROM MAQUINAS")), 0) + 1;
    // The qMax above turns the no-row -1 into 0: an empty table gives code 1, and a highest code
    // of 7 gives 8.
    if (!m_connection->BeginTrans())
        return false;
    const int inserted = m_connection->Execute(TextFormat::format(
        QStringLiteral("INSERT INTO MAQUINAS (CODIGO,TIPO,DIVISA,MODO_COM,MODELO,CONFIGURACION) VALUES "
                       "(%ld,%d,%s,5,%d,51)"),
        {code, m_machineType, Maquina::profileCurrency(), model}));
    if (inserted < 1)
        return false; // the destructor rolls it back
    if (!m_connection->CommitTrans())
        return false;
    // Set only after the commit, so endAt names the machine as kept only once it really is.
    m_addedMachine = code;
    return true;
}

bool ExportaDatabase::chooseMachine()
{
    ExportaZentroluxDlgData options(m_machineType, m_connection.get());
    // A zero machine code counts as no choice, the same as a cancel.
    if (!m_options.Run(options) || options.machineCode == 0)
        return false;
    m_machineCode = qint32(options.machineCode);
    m_exportProducts = quint8(options.ExportarProds);
    m_exportUnion = quint8(options.ExportarUnion);
    return true;
}

bool ExportaDatabase::prepareMachine()
{
    // Nothing from here on is kept unless the export runs through.
    if (!m_connection->BeginTrans())
        return false;
    // The transaction is begun even without either option, so commitExport has one to commit.
    if (!m_exportProducts && !m_exportUnion)
        return true;

    const TypeRow* row = typeRow(m_machineType);
    // A type missing from TypeTable takes the first row's option configuration.
    const int configuration = row ? row->optionConfiguration : TypeTable.front().optionConfiguration;
    const int updated = m_connection->Execute(TextFormat::format(
        QStringLiteral("UPDATE MAQUINAS SET CONFIGURACION=%d WHERE CODIGO=%ld"), {configuration, long(m_machineCode)}));
    if (updated == 0) {
        showText(OutdatedDatabaseText);
        return false;
    }
    // The channels are rebuilt inside the transaction, so they are undone with it.
    Maquina(m_machineCode, m_connection.get()).RehaceCanales();
    return true;
}

bool ExportaDatabase::guarded(const std::function<bool()>& step)
{
    // Once the export has ended, every step is skipped, so nothing runs after the first refusal.
    if (m_ended || !m_connection)
        return false;
    // The exception is copied out and handled after the block, so endAt runs only once throwing's
    // scope has closed.
    std::optional<DBException> failure;
    {
        const DBConnection::ThrowModeScope throwing(*m_connection);
        try {
            return step();
        } catch (const DBException& e) {
            failure = e;
        }
    }
    endAt(*failure);
    return false;
}

void ExportaDatabase::endAt(const DBException& failure)
{
    m_ended = true;
    // Read before the rollback, which is another call on the connection.
    const bool unusable = m_connection->LastErrorUnusable();
    // Before the user is told, so that the database is as it was while the box is up.
    if (m_connection->GetTransDepth() > 0)
        m_connection->Rollback();
    fw::MessageBoxes::box(failure.GetErrorMessage());
    // Only one closing message is shown, in this priority: unusable database, the kept new
    // machine, or nothing exported.
    if (unusable)
        showText(NoDatabaseText);
    else if (m_addedMachine)
        fw::MessageBoxes::box(fw::Application::get().strings().format(NewMachineKeptText, {*m_addedMachine}));
    else
        showText(NotExportedText);
}

bool ExportaDatabase::EscribeDatos(quint8 blockId, quint8 field, QByteArrayView payload)
{
    return guarded([&] { return writeOption(blockId, field, payload); });
}

bool ExportaDatabase::writeOption(quint8 blockId, quint8 field, QByteArrayView payload)
{
    const int option = m_connection->QueryInt(TextFormat::format(
        QStringLiteral("SELECT NUMERO_OPCION FROM TIPOS_OPCIONES WHERE NUMERO_TIPO=%d AND DIRECCION=%d AND CAMPO=%d "),
        {m_machineType, int(blockId), int(field)}));
    if (option == -1) {
        // Ends the export without a rollback here; the open transaction is undone by the
        // destructor, and every later guarded step returns false.
        m_ended = true;
        fw::MessageBoxes::box(fw::Application::get().strings().format(OptionNotFoundText, {int(blockId), int(field)}));
        return false;
    }
    QString value;
    // One byte is stored in decimal, e.g. 0x0A as "10"; any other size becomes upper-case hex
    // pairs, e.g. {0x0A, 0xFF} as "0AFF", and an empty payload becomes an empty string.
    if (payload.size() == 1) {
        value = QString::number(quint8(payload.front()));
    } else {
        for (const char byte : payload)
            value += QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    const int updated = m_connection->Execute(TextFormat::format(
        QStringLiteral("UPDATE OPCIONES_MAQUINAS SET VALOR='%s',DIRTY=1,FECHA_CAMBIO=%s WHERE CODIGO=%ld AND NUMERO=%ld"),
        {sqlText(value), now(), long(m_machineCode), long(option)}));
    // Update first, and insert only when the machine had no row for this option.
    if (updated == 0) {
        m_connection->Execute(TextFormat::format(
            QStringLiteral("INSERT INTO OPCIONES_MAQUINAS (VALOR,DIRTY,FECHA_CAMBIO,CODIGO,NUMERO) VALUES "
                           "('%s',1,%s,%ld,%ld) "),
            {sqlText(value), now(), long(m_machineCode), long(option)}));
    }
    return true;
}

bool ExportaDatabase::EscribeByte(quint8 blockId, quint8 field, quint8 value, qint32)
{
    // The size argument is ignored; only the one byte is written.
    const char byte = char(value);
    return EscribeDatos(blockId, field, QByteArrayView(&byte, 1));
}

void ExportaDatabase::MuestraMensaje(const QString&) {}

void ExportaDatabase::MuestraProgreso(qint32) {}

void ExportaDatabase::AsignaProducto(qint32 productNumber, const QByteArray& name)
{
    // Recorded before any check, so FinalizaExportacion sees the last product number even when
    // products are not exported or the export has ended.
    m_lastProduct = productNumber;
    if (!m_exportProducts || !m_connection || m_ended)
        return;
    // The name is trimmed, its apostrophes become spaces and it is upper-cased, e.g. " Café's "
    // becomes "CAFÉ S".
    QString productName = fw::Windows1252::decode(name).trimmed();
    productName.replace(QLatin1Char('\''), QLatin1Char(' '));
    productName = productName.toUpper();
    if (productName.isEmpty())
        return;

    QString description;
    QString picture;
    // A reader of its own for each product, as the catalogue may change in between; once it
    // could not be read, the products go by their names without a word more.
    if (!m_catalogueFailed) {
        LeeDbNombresProductos names;
        // A failed read sets the flag, so later products skip the catalogue.
        m_catalogueFailed = !names.LeeDescripcionProducto(fw::Windows1252::encode(productName), description, picture);
    }
    if (description.isEmpty())
        description = productName;
    // The lambda returns true, so guarded's result only tells whether the export has ended; it is
    // dropped here.
    guarded([&] {
        exportProduct(productNumber, description, productName, picture);
        return true;
    });
}

void ExportaDatabase::exportProduct(qint32 productNumber, const QString& description, const QString& name,
                                    const QString& picture)
{
    // Product, then picture, then the channel named after the product number is pointed at the
    // product, all within the export's transaction.
    const int product = findOrCreateProduct(description, name);
    setPicture(product, picture);
    m_connection->Execute(TextFormat::format(
        QStringLiteral("UPDATE CANALES_MAQUINAS SET PRODUCTO_CANAL=%d WHERE CODIGO=%ld AND NUMERO='%s'"),
        {product, long(m_machineCode), sqlText(Maquina::ObtenNombreCanal(productNumber, m_machineType))}));
}

int ExportaDatabase::findOrCreateProduct(const QString& description, const QString& name)
{
    const QString byDescription = QStringLiteral("SELECT CODIGO FROM PRODUCTOS WHERE DESCRIPCION='%s'");
    int product = m_connection->QueryInt(TextFormat::format(byDescription, {sqlText(description)}));
    // Falls back to a product whose description equals the normalised name.
    if (product == -1)
        product = m_connection->QueryInt(TextFormat::format(byDescription, {sqlText(name)}));
    if (product != -1)
        return product;
    // An empty table gives code 1; any new code stays below ProductCodeLimit.
    product = freeCode(QStringLiteral("SELECT MAX(CODIGO) FROM PRODUCTOS WHERE CODIGO<%d"), ProductCodeLimit, 0, 1);
    const int family = ObtenFamiliaProductos();
    m_connection->Execute(TextFormat::format(
        QStringLiteral("INSERT INTO PRODUCTOS (CODIGO,DESCRIPCION,FAMILIA) VALUES (%ld,'%s',%d)"),
        {long(product), sqlText(description), family}));
    return product;
}

int ExportaDatabase::freeCode(const QString& maxBelow, int limit, int noRow, int lowest)
{
    // With limit 9998: if the highest code below 9998 is 9997, the limit drops to 9997 and the
    // query repeats; if the highest code is then 120, the result is 121. The result is always
    // below the first limit.
    for (;;) {
        int highest = m_connection->QueryInt(TextFormat::format(maxBelow, {limit}));
        if (highest == -1)
            highest = noRow;
        --limit;
        // The code just below the old limit is in use: look further down.
        if (highest == limit)
            continue;
        const int code = highest + 1;
        // A result below lowest is not returned; the search goes on with the lowered limit.
        if (code >= lowest)
            return code;
    }
}

void ExportaDatabase::setPicture(int product, QString picture)
{
    const QString drawing = m_connection->QueryString(
        TextFormat::format(QStringLiteral("SELECT FILE_DRAW FROM PRODUCTOS WHERE CODIGO=%ld"), {long(product)}));
    // An existing drawing is never overwritten, and an empty picture writes nothing.
    if (!drawing.isEmpty() || picture.isEmpty())
        return;
    if (m_machineType == 87) {
        // The T38A pictures are the same files with "T38A" one character into their name.
        const qsizetype folder = picture.indexOf(QStringLiteral("CAFE\\"));
        // Inserts one character after the five-character "CAFE\\" folder name, e.g.
        // "CAFE\\B01.BMP" becomes "CAFE\\BT38A01.BMP"; without that folder it inserts at position
        // 5, capped at the string's length.
        const qsizetype at = folder >= 0 ? folder + 6 : 5;
        picture.insert(qMin(at, picture.size()), QStringLiteral("T38A"));
    }
    m_connection->Execute(TextFormat::format(QStringLiteral("UPDATE PRODUCTOS SET FILE_DRAW='%s' WHERE CODIGO=%ld"),
                                             {sqlText(picture), long(product)}));
}

int ExportaDatabase::ObtenFamiliaProductos()
{
    const int family = m_connection->QueryInt(QStringLiteral("SELECT CODIGO FROM FAMILIA_PRODUCTOS WHERE NOMBRE='CAFE'"));
    if (family != -1)
        return family;
    // With noRow -1 and no lower bound, an empty family table gives code 0; otherwise the code is
    // one above the highest code below FamilyCodeLimit.
    const int code = freeCode(QStringLiteral("SELECT MAX(CODIGO) FROM FAMILIA_PRODUCTOS WHERE CODIGO<%d"), FamilyCodeLimit, -1,
                              std::numeric_limits<int>::min());
    m_connection->Execute(
        TextFormat::format(QStringLiteral("INSERT INTO FAMILIA_PRODUCTOS (CODIGO,NOMBRE) VALUES (%ld,'CAFE')"), {long(code)}));
    return code;
}

bool ExportaDatabase::FinalizaExportacion()
{
    if (!m_exportUnion)
        return true;
    // No AsignaProducto call was made: returns false without ending the export.
    if (m_lastProduct == -1)
        return false;
    return guarded([this] { return finishUnion(); });
}

bool ExportaDatabase::finishUnion()
{
    const TypeRow* row = typeRow(m_machineType);
    if (!row)
        return false;
    // Checked before the cap below, so a last product above the selection count does not set the
    // complete configuration.
    if (m_lastProduct == row->selections) {
        m_connection->Execute(TextFormat::format(QStringLiteral("UPDATE MAQUINAS SET CONFIGURACION=%ld WHERE CODIGO=%ld"),
                                                 {long(row->completeConfiguration), long(m_machineCode)}));
    }
    const int base = m_connection->QueryInt(TextFormat::format(
        QStringLiteral("SELECT NUMERO_OPCION FROM TIPOS_OPCIONES WHERE TIPO=%d AND NUMERO_TIPO=%d AND INDEX=1"),
        {row->unionOptionType, m_machineType}));
    // Without a base option no union option is written, though the configuration update above
    // stays in the transaction.
    if (base == -1)
        return false;
    // The cap keeps type 42's loop within ClassicKeys' 18 entries, and lastProduct() then reports
    // the capped value.
    m_lastProduct = qMin(m_lastProduct, row->selections);
    for (int i = 1; i <= m_lastProduct; ++i) {
        if (m_machineType == 42) {
            const int key = ClassicKeys[std::size_t(i - 1)];
            // Selection i maps to its key, e.g. i=6 has key 14, so value "T14C06" goes to option
            // base+12; key 2 lands on base itself.
            writeUnionOption(base + key - 2, QString::asprintf("T%02dC%02d", key, i));
        } else if (m_machineType == 87) {
            // Selection i maps to channel and key i, e.g. i=3 writes "C03T03" to option base+2.
            // Other types write no union options but still rebuild the key table.
            writeUnionOption(base + i - 1, QString::asprintf("C%02dT%02d", i, i));
        }
    }
    Maquina(m_machineCode, m_connection.get()).RehaceTeclasCanal();
    return true;
}

void ExportaDatabase::writeUnionOption(long option, const QString& value)
{
    // Delete then insert replaces any existing value for the option, where writeOption updates or
    // inserts.
    m_connection->Execute(TextFormat::format(QStringLiteral("DELETE FROM OPCIONES_MAQUINAS WHERE CODIGO=%ld AND NUMERO=%ld"),
                                             {long(m_machineCode), option}));
    m_connection->Execute(TextFormat::format(
        QStringLiteral("INSERT INTO OPCIONES_MAQUINAS (CODIGO,NUMERO,VALOR,DIRTY,FECHA_CAMBIO ) VALUES (%ld,%ld,'%s',1,%s) "),
        {long(m_machineCode), option, sqlText(value), now()}));
}

bool ExportaDatabase::commitExport()
{
    // The prices are made inside the transaction just before the commit, so a refused statement
    // ends the export and rolls both back.
    const bool kept = guarded([this] {
        Maquina(m_machineCode, m_connection.get()).CreaPreciosCanales();
        return m_connection->CommitTrans();
    });
    // A commit that returns false without throwing gives false and no message.
    if (kept)
        showText(ExportedText);
    return kept;
}
