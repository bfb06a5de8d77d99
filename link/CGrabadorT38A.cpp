/*
 * Runs a transfer with a machine over a serial port through a command layer whose
 * mandaComandoMaquina does each exchange. Conecta opens the port named in the profile, sends a
 * break, says hello with "0" and can send an access code. Writes go as '3' commands carrying block
 * id, field and a piece of data, each confirmed by the reply's first byte. LeeTodo collects '2'
 * replies until one marks the end of data, BuscaRegistro finds a record in what was collected, and
 * Finaliza sends "9". exchange keeps m_silent for the later calls, and once a result is shown
 * (m_finished) nothing overwrites the window.
 */
#include "link/CGrabadorT38A.h"

#include "app/MachineModel.h"
#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/MessageBoxes.h"
#include "fw/Profile.h"
#include "fw/WaitUi.h"
#include "link/CGrabador.h"
#include "link/PackedBcd.h"
#include "link/SerialPort.h"

#include <cstdlib>
#include <utility>

namespace {

// In read data a record starts with this byte followed by 'R', block id and field; the byte
// followed by EndOfRecords ends the records.
constexpr quint8 RecordStart = 0xEC;
constexpr quint8 EndOfRecords = 0x01;
constexpr quint8 EndOfDataByte = 0xFF;
// The first byte of a reply: 'O' takes a piece, '?' refuses a piece or the access code.
constexpr char Accepted = 'O';
constexpr char Refused = '?';

QString text(int id) { return fw::Application::get().strings().text(id); }

} // namespace

CGrabadorT38A::CGrabadorT38A(fw::WaitUi& wait, const fw::Profile& profile, fw::Clock& clock)
    : m_wait(wait)
    , m_profile(profile)
    , m_clock(clock)
    , m_layer(profile, clock)
{
    // With the cancel flag, an exchange can return Aborted while it waits.
    m_layer.AsignaAbortar(&wait.cancelado());
    // One pump pass per empty read keeps the window painted and its cancel alive.
    m_layer.setIdleHook([this] { m_wait.ProcesaMensajes(false); });
    // Conecta and CierraEspera both go by whether this transfer started the window.
    m_started = m_wait.Inicia();
}

CGrabadorT38A::~CGrabadorT38A() = default;

bool CGrabadorT38A::Conecta(SerialPort* port)
{
    // Without its window the transfer does not run: another one holds the window, or the
    // user closed it at once.
    if (!m_started)
        return false;
    m_port = port;
    port->Close();
    // With no SerialPort entry in the profile's Ormi section, the port is COM1.
    m_portName = QStringLiteral("COM%1").arg(m_profile.GetInt(QStringLiteral("Ormi"), QStringLiteral("SerialPort"), 1));
    port->Open(m_portName, true, Baud);
    m_layer.AsignaPuerto(port);
    // A port that did not open gets no line settings; the hello fails on it.
    if (port->IsOpen()) {
        port->SetTwoStopBits();
        // Two stop bits are set and the break is sent before the hello, only on a port that
        // opened.
        sendBreak();
    }
    if (!Saluda()) {
        port->Close();
        fail(CannotConnectText);
        MuestraProgreso(100);
        return false;
    }
    // m_connected is always true here, since Saluda set it on success.
    if (m_accessCode && m_connected) {
        message(EnteringCodeText);
        MuestraProgreso(25);
        QByteArray reply;
        if (exchange(ComponeComandoClave(AccessCode), HelloReplyCapacity, reply) != MandaTrama485::Ok) {
            MuestraProgreso(100);
            return fail(CommunicationErrorText);
        }
        // An empty reply is taken as accepted.
        if (!reply.isEmpty() && reply[0] == Refused)
            return fail(WrongCodeText);
    }
    return true;
}

void CGrabadorT38A::sendBreak()
{
    m_port->SetBreak(true);
    // Holds the break for m_breakMs in steps, pumping the window between them: 250 ms in steps of
    // 100 sleeps 100, 100, then 50. A cancel cuts the wait short, but the break is still released.
    for (int waited = 0; waited < m_breakMs && !m_wait.EstaCancelado(); waited += BreakStepMs) {
        m_clock.Sleep(std::min(BreakStepMs, m_breakMs - waited));
        m_wait.ProcesaMensajes(false);
    }
    m_port->SetBreak(false);
}

bool CGrabadorT38A::Saluda()
{
    m_layer.AsignaReintentos(HelloRetries);
    QByteArray reply;
    // The hello counts only when a reply comes and EsFinDatos sees an end of data in it.
    if (exchange("0", HelloReplyCapacity, reply) != MandaTrama485::Ok) {
        message(CannotConnectText);
        MuestraProgreso(100);
        return false;
    }
    if (!EsFinDatos(reply)) {
        MuestraProgreso(100);
        return false;
    }
    m_connected = true;
    return true;
}

void CGrabadorT38A::Finaliza()
{
    // A machine that answered nothing to the last command is not kept waiting for.
    if (!m_silent)
        m_layer.mandaComandoMaquina(nullptr, 0, QByteArrayView("9"));
    // Leftover input is discarded even after a silent machine.
    if (m_port)
        m_port->PurgeRx();
}

void CGrabadorT38A::CierraEspera()
{
    // A window this transfer did not start belongs to another one.
    if (m_started)
        m_wait.Detiene();
}

bool CGrabadorT38A::EscribeDatos(quint8 blockId, quint8 field, QByteArrayView data)
{
    QByteArray payload;
    // Raw record codes send their bytes in reverse order; others go as uppercase hex, doubling the
    // length: {0x1A, 0x2B} becomes "1A2B".
    if (IsRawRecordCode(blockId)) {
        for (qsizetype i = data.size(); i-- > 0;)
            payload.append(data[i]);
    } else {
        payload = data.toByteArray().toHex().toUpper();
    }
    // Each MaxPiece slice is its own '3' command, and the first that fails stops the rest.
    for (qsizetype at = 0; at < payload.size(); at += MaxPiece)
        if (!EscribeTrozo(blockId, field, QByteArrayView(payload).sliced(at, std::min<qsizetype>(MaxPiece, payload.size() - at))))
            return false;
    return true;
}

bool CGrabadorT38A::EscribeByte(quint8 blockId, quint8 field, quint8 value, qint32)
{
    // The record is a zero byte and then the first BCD byte, or a zero when no conversion comes
    // back; the size is not looked at.
    const std::optional<QByteArray> bcd = IntToBcd(value, 2, false);
    QByteArray record(1, '\0');
    record.append(bcd ? bcd->at(0) : '\0');
    return EscribeDatos(blockId, field, record);
}

bool CGrabadorT38A::EscribeTrozo(quint8 blockId, quint8 field, QByteArrayView piece)
{
    // After a command no try of which was answered, the records still to come are refused
    // at once: the machine is gone, and each would wait out every try again.
    if (m_silent)
        return false;
    QByteArray command;
    command.append('3');
    command.append(char(blockId));
    command.append(char(field));
    command.append(piece.first(std::min<qsizetype>(piece.size(), MaxPiece)));
    QByteArray reply;
    const int result = exchange(command, PieceReplyCapacity, reply);
    // The cancel box shows once per transfer, and only when some earlier exchange was not aborted.
    if (result == MandaTrama485::Aborted && m_wrote && !std::exchange(m_cancelSaid, true))
        fw::MessageBoxes::stop(text(CGrabador::WriteCancelledText));
    // Once an exchange has gone out unaborted, m_wrote stays true.
    m_wrote = m_wrote || result != MandaTrama485::Aborted;
    if (result != MandaTrama485::Ok)
        return fail(CommunicationErrorText);
    if (!reply.isEmpty() && reply[0] == Accepted)
        return true;
    // '?' means a checksum error; an empty reply or any other byte means a write error.
    return fail(!reply.isEmpty() && reply[0] == Refused ? ChecksumErrorText : WriteErrorText);
}

void CGrabadorT38A::MuestraMensaje(const QString& textShown)
{
    m_line2 = fw::Application::get().strings().format(RecordingText, {textShown});
    showLines();
    m_wait.ProcesaMensajes(false);
}

void CGrabadorT38A::MuestraProgreso(qint32 percent) { m_wait.AsignaProgreso(percent); }

bool CGrabadorT38A::LeeTodo(QByteArray& destination)
{
    QByteArray collected;
    int progress = 0;
    int emptyInARow = 0;
    for (;;) {
        QByteArray reply;
        if (exchange("2", BlockReplyCapacity, reply) != MandaTrama485::Ok)
            return fail(CommunicationErrorText);
        // A machine that keeps answering nothing, or more than the data can hold, ends the read.
        emptyInARow = reply.isEmpty() ? emptyInARow + 1 : 0;
        const bool end = EsFinDatos(reply);
        // The limits are checked before appending, so destination never exceeds DataCapacity.
        if (emptyInARow >= MaxEmptyReplies || collected.size() + reply.size() > DataCapacity)
            return fail(CommunicationErrorText);
        collected += reply;
        MuestraProgreso(progress);
        // Progress goes up by 4 per block.
        progress += 4;
        m_wait.ProcesaMensajes(false);
        // A cancel given while the window was pumped ends the read as one during an exchange
        // does, after the last block too: the user asked for nothing to be taken.
        if (m_wait.EstaCancelado())
            return fail(CommunicationErrorText);
        if (end)
            break;
    }
    destination = collected;
    return true;
}

bool CGrabadorT38A::BuscaRegistro(QByteArrayView data, quint8 blockId, quint8 field, QByteArray& destination,
                                  int& length, int capacity)
{
    destination.clear();
    length = 0;
    bool found = false;
    // Matching records found before the end marker are joined together, clipped to capacity.
    // length counts every matching byte, so with capacity 4 and two 3-byte records, destination
    // holds 4 bytes, length is 6 and the result is false.
    for (qsizetype at = 0; at < data.size(); ++at) {
        if (quint8(data[at]) != RecordStart)
            continue;
        if (at + 1 < data.size() && quint8(data[at + 1]) == EndOfRecords)
            break;
        if (at + 3 >= data.size() || data[at + 1] != 'R' || quint8(data[at + 2]) != blockId
            || quint8(data[at + 3]) != field)
            continue;
        found = true;
        qsizetype end = at + 4;
        while (end < data.size() && quint8(data[end]) != RecordStart)
            ++end;
        const QByteArrayView bytes = data.sliced(at + 4, end - at - 4);
        length += int(bytes.size());
        destination.append(bytes.first(std::clamp<qsizetype>(capacity - destination.size(), 0, bytes.size())));
        // The loop's ++at lands on the RecordStart that ended the data.
        at = end - 1;
    }
    return found && length <= capacity;
}

QByteArray CGrabadorT38A::HexABytes(QByteArrayView hex)
{
    QByteArray bytes;
    // Takes at most MaxHexBytes pairs; a trailing odd character is ignored, so "1A2" gives one
    // byte, 0x1A.
    const qsizetype count = std::min<qsizetype>(hex.size() / 2, MaxHexBytes);
    for (qsizetype i = 0; i < count; ++i) {
        const char pair[3] = {hex[2 * i], hex[2 * i + 1], '\0'};
        bytes.append(char(std::strtol(pair, nullptr, 16)));
    }
    return bytes;
}

QByteArray CGrabadorT38A::HexATexto(QByteArrayView hex)
{
    const QByteArray bytes = HexABytes(hex);
    const qsizetype zero = bytes.indexOf('\0');
    // The text stops at the first zero byte and at MaxHexText bytes.
    return bytes.left(std::min<qsizetype>(zero < 0 ? bytes.size() : zero, MaxHexText));
}

QByteArray CGrabadorT38A::ComponeComandoClave(QByteArrayView code)
{
    QByteArray command(1, 'C');
    command.append(code.first(std::min<qsizetype>(code.size(), 4)));
    // 'C', at most four code characters, padded with spaces to five: "12" gives "C12  ".
    return command.leftJustified(5, ' ');
}

bool CGrabadorT38A::EsFinDatos(QByteArray& reply)
{
    if (reply.isEmpty())
        return false;
    if (quint8(reply[0]) == EndOfDataByte)
        return true;
    // Rewrites the reply in place: a 0xFF four bytes after RecordStart 'B' 0x0E becomes a space,
    // so the caller's bytes change before being collected.
    for (qsizetype i = 0; i + 4 < reply.size(); ++i)
        if (quint8(reply[i]) == RecordStart && reply[i + 1] == 'B' && reply[i + 2] == 0x0E
            && quint8(reply[i + 4]) == EndOfDataByte)
            reply[i + 4] = ' ';
    // A reply that does not start with 0xFF ends the data only when its last two bytes are
    // RecordStart and EndOfRecords.
    return reply.size() >= 2 && quint8(reply[reply.size() - 2]) == RecordStart
           && quint8(reply[reply.size() - 1]) == EndOfRecords;
}

void CGrabadorT38A::AsignaLinea1(int stringId)
{
    m_line1 = text(stringId);
    showLines();
}

void CGrabadorT38A::AsignaLinea2(const QString& line)
{
    m_line2 = line;
    showLines();
}

void CGrabadorT38A::MuestraResultado(int stringId)
{
    m_line2 = text(stringId);
    m_wait.Termina(m_line2);
    m_finished = true;
}

int CGrabadorT38A::exchange(QByteArrayView command, int capacity, QByteArray& reply)
{
    reply.resize(capacity);
    const int result = m_layer.mandaComandoMaquina(reinterpret_cast<quint8*>(reply.data()), capacity, command);
    // On success the buffer is cut to the layer's reply length; on any other result the reply is
    // empty.
    reply.resize(result == MandaTrama485::Ok ? m_layer.LongitudRespuesta() : 0);
    // m_silent is recomputed on every exchange, so any later answer clears it.
    m_silent = result == MandaTrama485::NoReply || result == MandaTrama485::PortFailed;
    return result;
}

void CGrabadorT38A::showLines()
{
    // After MuestraResultado sets m_finished, the two lines no longer replace the result shown.
    if (!m_finished)
        m_wait.AsignaMensaje(m_line1 + QLatin1Char('\n') + m_line2);
}

void CGrabadorT38A::message(int stringId)
{
    if (!m_finished)
        m_wait.AsignaMensaje(stringId);
}

bool CGrabadorT38A::fail(int stringId)
{
    m_failed = true;
    // Only the first failure's text is shown; later ones only set m_failed.
    if (!m_finished)
        MuestraResultado(stringId);
    return false;
}
