/*
 * Sends one command to the machine as a request frame that carries a shared sequence number, then
 * reads the reply byte by byte through the reception state until the frame ends or the line goes
 * quiet. Each exchange retries until its tries or its overall deadline run out. Only a valid,
 * in-sequence reply that fits the caller's buffer advances the sequence. A valid out-of-band frame
 * is logged but answers nothing. Profile switches turn on a log file, a question after each send,
 * and randomly spoiled frames.
 */
#include "link/MandaTrama485.h"

#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/MessageBoxes.h"
#include "fw/Profile.h"
#include "fw/TextFormat.h"
#include "link/SerialPort.h"
#include "link/T38AFrame.h"

#include <cstring>
#include <random>

namespace {

// The log's own lines, kept as the machines' service staff know them.
const QString NoFrameText = QStringLiteral("Sale de mandaComandoMaquina sin trama");
const QString SendingText = QStringLiteral("Mandando trama:");
const QString SentDataText = QStringLiteral("Contenido de datos enviados decodificados:");
const QString ReceivingText = QStringLiteral("Recibiendo trama:");
const QString TwoStartsText = QStringLiteral("Se han recibido 2 inicios de cadena, ignoramos el primero.");
const QString GoodReplyText = QStringLiteral("Trama Ok en %d ms. Contenido de la respuesta decodificada:");
const QString OutOfBandText = QStringLiteral("Trama fuera de banda recibida. Contenido decodificado:");
const QString BadFrameText = QStringLiteral("Trama erronea: %d.El número de reintentos es %d, de %d");
const QString GivingUpText = QStringLiteral("Prueba::Trama erronea: %d. El número max de reintentos es %d");

const QString ComSection = QStringLiteral("GlobalCom");

QString logPath(const fw::Profile& profile)
{
    // The folder is taken as written, the name directly after it.
    return profile.GetString(QStringLiteral("Configuracion"), QStringLiteral("TempDir"))
        + QLatin1String(MandaTrama485::LogFileName);
}

std::function<int()> timeSeededDraw(fw::Clock& clock)
{
    // The generator sits behind a shared pointer, so copies of the returned function draw from one
    // state; each draw is 0 to 3, so spoiled() rejects about one frame in four.
    auto generator = std::make_shared<std::minstd_rand>(quint32(clock.CurrentDateTime().toSecsSinceEpoch()));
    return [generator] { return std::uniform_int_distribution<int>(0, 3)(*generator); };
}

} // namespace

MandaTrama485::MandaTrama485(const fw::Profile& profile, fw::Clock& clock)
    : m_clock(clock)
    , m_log(logPath(profile), clock)
    , m_draw(timeSeededDraw(clock))
    , m_logOn(profile.GetInt(ComSection, QStringLiteral("LOG"), 0) != 0)
    , m_stepByStep(profile.GetInt(ComSection, QStringLiteral("PararTrasEnviar"), 0) != 0)
    , m_randomBad(profile.GetInt(ComSection, QStringLiteral("ReintentosAleatorios"), 0) != 0)
{
    // Step mode reopens the log before each question so it can be read, which needs logging on.
    if (m_stepByStep)
        m_logOn = true;
}

MandaTrama485::~MandaTrama485() { CierraLog(); }

int MandaTrama485::mandaComandoMaquina(quint8* reply, int replyCapacity, const quint8* command, int length)
{
    // One sequence serves every retry of this command; the stored value moves on only after a
    // valid reply.
    const quint8 sequence = s_sequence.load();
    const QByteArrayView commandBytes(command, std::max(length, 0));
    const QByteArray frame = T38AFrame::request(Address, sequence, commandBytes);
    int tryCount = 0;
    // The whole exchange gets retries + 1 reception windows, so with 3 retries it has 4 windows
    // before it gives up.
    qint64 exchangeEnd = m_clock.TickCount() + exchangeLimitMs(m_retries, m_replyTimeoutMs);
    m_reception.clearMark();
    for (;;) {
        if (aborted()) {
            EscribeTextoLog(NoFrameText);
            return Aborted;
        }
        if (m_clock.TickCount() >= exchangeEnd) {
            EscribeTextoLog(fw::TextFormat::format(GivingUpText, {m_elapsedMs, m_retries}));
            return NoReply;
        }
        // Once a reply has announced an out-of-band frame, odd-numbered tries only listen without
        // resending, so the announced frame can arrive; the next send clears the mark.
        const bool listenOnly = m_reception.mark() == T38AReception::Mark::OutOfBandPending && tryCount % 2 == 1;
        // A frame the port would not take is a failed port, as a failed read is.
        if ((!listenOnly && !send(frame, commandBytes)) || !m_port || !m_port->IsOpen())
            return PortFailed;
        if (m_stepByStep) {
            // A No answer abandons the exchange as unanswered; -1 means the exchange goes on.
            const int answer = askStep(tryCount, exchangeEnd);
            if (answer >= 0)
                return answer;
        }
        const Reception reception = receive(exchangeEnd);
        if (reception == Reception::ReadFailed)
            return PortFailed;
        if (reception == Reception::Aborted) {
            EscribeTextoLog(NoFrameText);
            return Aborted;
        }

        const QByteArray& stored = m_reception.stored();
        const bool valid = !spoiled() && T38AFrame::isValid(stored, sequence, tryCount);
        const bool outOfBand = m_reception.mark() == T38AReception::Mark::OutOfBandPending;
        // A valid out-of-band frame is only logged; the loop then counts it as a try and waits
        // again.
        if (valid && outOfBand) {
            const QByteArray data = T38AFrame::decodeData(stored);
            EscribeTextoLog(OutOfBandText);
            EscribeHexLog(data);
            NuevaLineaLog();
        } else if (valid) {
            const QByteArray data = T38AFrame::decodeData(stored);
            // With no reply buffer the caller wants only an acknowledgement: the sequence
            // advances, nothing is copied, and the stored reply length is left as it was.
            if (!reply) {
                s_sequence.store(T38AFrame::nextSequence(sequence));
                return Ok;
            }
            // A reply larger than the buffer is not copied; it falls through to the bad-frame log
            // below and is retried with the same sequence.
            if (data.size() <= replyCapacity) {
                s_sequence.store(T38AFrame::nextSequence(sequence));
                std::memcpy(reply, data.constData(), size_t(data.size()));
                m_replyLength = int(data.size());
                EscribeTextoLog(fw::TextFormat::format(GoodReplyText, {m_elapsedMs}));
                EscribeHexLog(data);
                NuevaLineaLog();
                return Ok;
            }
        }
        // This is reached for every outcome except a valid out-of-band frame.
        if (!valid || !outOfBand) {
            // A broken out-of-band frame ends the announcement.
            if (outOfBand && !stored.isEmpty())
                m_reception.clearMark();
            if (m_reception.mark() != T38AReception::Mark::OutOfBandPending)
                EscribeTextoLog(fw::TextFormat::format(BadFrameText, {m_elapsedMs, tryCount, m_retries}));
        }
        // Out-of-band frames count too, so a machine that keeps sending them cannot hold the
        // exchange.
        if (++tryCount > m_retries) {
            EscribeTextoLog(fw::TextFormat::format(GivingUpText, {m_elapsedMs, m_retries}));
            return NoReply;
        }
    }
}

bool MandaTrama485::send(const QByteArray& frame, QByteArrayView command)
{
    m_reception.clearMark();
    if (!m_port)
        return false;
    // Input is discarded both before and after the write, so only bytes arriving after the frame
    // has gone can be read as its reply.
    m_port->PurgeRx();
    if (!m_port->Write(frame))
        return false;
    EscribeTextoLog(SendingText);
    EscribeHexLog(frame);
    // The first command byte is the command character; any bytes after it are logged again as the
    // data.
    if (command.size() > 1) {
        EscribeTextoLog(SentDataText);
        EscribeHexLog(command.sliced(1));
        NuevaLineaLog();
    }
    // Whatever the line brought meanwhile cannot be the reply.
    m_port->PurgeRx();
    return true;
}

int MandaTrama485::askStep(int& tryCount, qint64& exchangeEnd)
{
    // Closed and opened again, so it can be read while the question waits.
    CierraLog();
    AbreLog();
    const qint64 asked = m_clock.TickCount();
    const fw::MessageAnswer answer = fw::MessageBoxes::box(fw::Application::get().strings().text(StepQuestionTextId),
                                                           fw::MessageButtons::YesNoCancel,
                                                           fw::MessageIcon::Information);
    const qint64 answered = m_clock.TickCount();
    if (answer == fw::MessageAnswer::No)
        return NoReply;
    if (answer == fw::MessageAnswer::Cancel) {
        // Cancel restarts the exchange: tries start again from zero, the deadline is measured from
        // the answer, and input that came in meanwhile is dropped. Yes only extends the deadline
        // by the time the question stood open.
        tryCount = 0;
        exchangeEnd = answered + exchangeLimitMs(m_retries, m_replyTimeoutMs);
        m_port->PurgeRx();
    } else {
        exchangeEnd += answered - asked;
    }
    return -1;
}

MandaTrama485::Reception MandaTrama485::receive(qint64 exchangeEnd)
{
    m_reception.start();
    const qint64 start = m_clock.TickCount();
    // One reception ends at its own limit or at the exchange deadline, whichever comes first.
    const qint64 end = std::min(start + receptionLimitMs(m_replyTimeoutMs), exchangeEnd);
    qint64 lastByte = start;
    qint64 lastPump = start;
    EscribeTextoLog(ReceivingText);
    Reception result = Reception::Ended;
    for (;;) {
        if (aborted()) {
            result = Reception::Aborted;
            break;
        }
        quint8 byte = 0;
        quint32 count = 0;
        if (!m_port->Read(&byte, 1, count)) {
            result = Reception::ReadFailed;
            break;
        }
        if (count == 0) {
            // While idle, the caller's hook is pumped after every pause, so the window repaints
            // and a cancel is noticed mid-reply.
            m_clock.Sleep(m_idlePauseMs);
            pumpCaller(lastPump);
        } else {
            const T38AReception::Feed fed = m_reception.feed(byte);
            if (fed.restarted) {
                NuevaLineaLog();
                EscribeTextoLog(TwoStartsText);
            }
            EscribeHexLog(&byte, 1);
            // Only bytes inside a frame restart the silence timer, so noise outside a frame cannot
            // keep the reception open.
            if (fed.inFrame)
                lastByte = m_clock.TickCount();
            if (fed.ended)
                break;
            if (m_clock.TickCount() - lastPump >= PumpIntervalMs)
                pumpCaller(lastPump);
        }
        const qint64 now = m_clock.TickCount();
        // A timeout still returns Ended; whether anything usable came is judged from the stored
        // frame.
        if (now - lastByte > m_replyTimeoutMs || now >= end)
            break;
    }
    m_elapsedMs = quint32(m_clock.TickCount() - start);
    return result;
}

void MandaTrama485::pumpCaller(qint64& lastPump)
{
    if (m_idleHook)
        m_idleHook();
    lastPump = m_clock.TickCount();
}

qint64 MandaTrama485::longestFrameMs()
{
    // The reception takes at most MaxStored + 1 bytes of one frame; rounded up.
    constexpr qint64 bits = qint64(T38AReception::MaxStored + 1) * BitsPerByte;
    // Rounds up: 1000 bits at 9600 baud give 1,009,599 / 9600 = 105 ms, not 104.
    return (bits * 1000 + LineBaud - 1) / LineBaud;
}

qint64 MandaTrama485::receptionLimitMs(int replyTimeoutMs) { return replyTimeoutMs + longestFrameMs(); }

qint64 MandaTrama485::exchangeLimitMs(int retries, int replyTimeoutMs)
{
    // Negative retries count as zero, so every exchange gets at least one reception window.
    return qint64(std::max(retries, 0) + 1) * receptionLimitMs(replyTimeoutMs);
}

bool MandaTrama485::spoiled() { return m_randomBad && m_draw() == 0; }

void MandaTrama485::AbreLog()
{
    // Each log writer does nothing while the log is off; closing always happens, including in the
    // destructor.
    if (m_logOn)
        m_log.open();
}

void MandaTrama485::CierraLog() { m_log.close(); }

void MandaTrama485::EscribeHoraLog()
{
    if (m_logOn)
        m_log.timePrefix();
}

void MandaTrama485::EscribeHexLog(const quint8* bytes, int count)
{
    if (m_logOn)
        m_log.hex(bytes, count);
}

void MandaTrama485::EscribeTextoLog(const QString& text)
{
    if (m_logOn)
        m_log.text(text);
}

void MandaTrama485::NuevaLineaLog()
{
    if (m_logOn)
        m_log.newLine();
}
