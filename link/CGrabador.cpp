#include "link/CGrabador.h"

#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/MessageBoxes.h"
#include "fw/Profile.h"
#include "fw/WaitUi.h"
#include "link/SerialPort.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {
QString text(int id) { return fw::Application::get().strings().text(id); }
// A read that brings nothing returns after this long, and the window is pumped.
constexpr int EmptyReadMs = 40;
} // namespace

CGrabador::CGrabador(fw::WaitUi& wait, const fw::Profile& profile, fw::Clock& clock, bool trace)
    : m_wait(wait)
    , m_profile(profile)
    , m_clock(clock)
    , m_started(m_wait.Inicia())
{
    m_elapsed.start();
    if (trace) {
        m_trace.setFileName(QLatin1String(TraceFileName));
        m_trace.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
}

CGrabador::~CGrabador()
{
    m_trace.close();
    // A window this transfer did not start belongs to another one.
    if (m_started && !m_stopped)
        m_wait.Detiene();
}

int CGrabador::Conecta(SerialPort* port)
{
    // Without its window the transfer does not run: another one holds the window, or the
    // user closed it at once.
    if (!m_started)
        return 0;
    m_port = port;
    return BuscaMaquina();
}

int CGrabador::BuscaMaquina()
{
    int tries = m_timing.windows;
    m_portName = QStringLiteral("COM%1").arg(m_profile.GetInt(QStringLiteral("Ormi"), QStringLiteral("SerialPort"), 1));
    AsignaLinea2(fw::Application::get().strings().format(CommunicatingText, {m_portName, tries}));
    if (!openPort())
        return 0;
    int polls = 1;
    if (EstaCancelado())
        return 0;
    // The announcement heard last and when. A mode counts once the machine has announced it
    // twice in a row: one byte alone may be noise (a cable plugged in, a machine switched to
    // programming). The machine waits for EOT after each announcement, so two handed over
    // back to back are one.
    quint8 heard = 0;
    qint64 heardUs = 0;
    for (;;) {
        if (polls >= m_timing.pollsPerWindow) {
            if (tries > 1) {
                --tries;
            } else if (m_portName == QLatin1String("COM1")) {
                m_portName = QStringLiteral("COM2");
                tries = m_timing.windows;
                heard = 0;
            } else {
                fail(NoAnswerText);
                return 0;
            }
            AsignaLinea2(fw::Application::get().strings().format(CommunicatingText, {m_portName, tries}));
            m_port->Close();
            if (!openPort())
                return 0;
            polls = 0;
            m_clock.Sleep(m_timing.pauseMs);
        } else {
            quint8 byte = 0;
            quint32 count = 0;
            if (!m_port->Read(&byte, 1, count)) {
                fail(NoAnswerText);
                return 0;
            }
            if (count == 0) {
                AtiendeMensajes();
            } else {
                trace(QByteArrayView(reinterpret_cast<const char*>(&byte), 1));
                if (byte == Enq || byte == Stx) {
                    const qint64 at = nowUs();
                    if (heard == byte && at - heardUs >= LineTiming::QuietFloorUs) {
                        if (!write(QByteArray(1, char(Eot))))
                            return 0;
                        m_announcement = byte;
                        return byte == Enq ? 1 : 2;
                    }
                    heard = byte;
                    heardUs = at;
                }
            }
        }
        m_clock.Sleep(m_timing.pauseMs);
        ++polls;
        if (EstaCancelado())
            return 0;
    }
}

bool CGrabador::openPort() { return m_port->Open(m_portName, true, Baud); }

bool CGrabador::EscribeDatos(quint8 blockId, quint8 field, QByteArrayView data)
{
    // The length travels in one byte and the checksum covers n + 5 bytes.
    if (data.size() > MaxRecord) {
        m_failed = true;
        return false;
    }
    return runJob(Job{.control = Soh, .bytes = frame(int(data.size()), recordAddress(blockId, field), RecordType, data)});
}

bool CGrabador::EscribeByte(quint8 blockId, quint8 field, quint8 value, qint32 size)
{
    if (size != 1) {
        m_failed = true;
        return false;
    }
    return EscribeDatos(blockId, field, QByteArrayView(reinterpret_cast<const char*>(&value), 1));
}

bool CGrabador::EscribeMemoria(quint32 address, int length, const quint8* data, quint8 type)
{
    for (int done = 0; done < length;) {
        const int chunk = std::min(MaxChunk, length - done);
        const QByteArrayView piece(reinterpret_cast<const char*>(data + done), chunk);
        if (!runJob(Job{.control = Soh, .bytes = frame(chunk, address + quint32(done), type, piece)}))
            return false;
        done += chunk;
    }
    return true;
}

bool CGrabador::LeeMemoria(quint32 address, int length, quint8* destination, quint8 type)
{
    return readBlocks(memoryReads(address, length, destination, type));
}

bool CGrabador::LeeRegistro(quint8 blockId, quint8 field, int length, quint8* destination)
{
    return readBlocks({BlockRead{recordAddress(blockId, field), length, RecordType, destination}});
}

QList<CGrabador::BlockRead> CGrabador::memoryReads(quint32 address, int length, quint8* destination, quint8 type)
{
    QList<BlockRead> reads;
    for (int done = 0; done < length; done += MaxChunk)
        reads.append({address + quint32(done), std::min(MaxChunk, length - done), type, destination + done});
    return reads;
}

bool CGrabador::readBlocks(const QList<BlockRead>& reads)
{
    for (const BlockRead& read : reads) {
        if (read.length < 0 || read.length > MaxRecordRead)
            return false;
    }
    for (const BlockRead& read : reads) {
        if (read.before)
            read.before();
        if (!runJob(Job{.control = Stx, .bytes = frame(read.length, read.address, read.type, {}),
                        .destination = read.destination, .length = read.length}))
            return false;
    }
    return settle();
}

CGrabador::Job CGrabador::closingRead(const Job& job, quint8* destination)
{
    const int length = quint8(job.bytes[0]);
    const quint32 address = (quint32(quint8(job.bytes[1])) << 16) | (quint32(quint8(job.bytes[2])) << 8) | quint8(job.bytes[3]);
    return Job{.control = Stx, .bytes = frame(length, address, quint8(job.bytes[4]), {}), .destination = destination,
               .length = length};
}

QByteArray CGrabador::expectedBlock(const Job& job)
{
    if (job.control == Soh)
        return job.bytes.mid(5, quint8(job.bytes[0]));
    return QByteArray(reinterpret_cast<const char*>(job.destination), job.length);
}

bool CGrabador::settle()
{
    while (m_pending) {
        // The closing read's STX checks the last answer as any control byte does; the block it
        // reads must then be the one the machine confirmed or gave.
        const Job last = *m_pending;
        QByteArray held(quint8(last.bytes[0]), '\0');
        Job check = closingRead(last, reinterpret_cast<quint8*>(held.data()));
        std::optional<Job> voided;
        const Sent sent = sendAfterThePending(check, voided);
        if (sent == Sent::Failed || !EsperaConfirmacion(check))
            return false;
        m_pending.reset();
        if (sent == Sent::Job && held == expectedBlock(last)) {
            m_writing = false;
            return true;
        }
        // The last answer was void, or the machine does not hold what it confirmed.
        if (!drainLine() || !sendAgain(last))
            return false;
    }
    return true;
}

bool CGrabador::runJob(Job job)
{
    for (;;) {
        std::optional<Job> voided;
        const Sent sent = sendAfterThePending(job, voided);
        if (sent == Sent::Failed || !EsperaConfirmacion(job))
            return false;
        if (sent == Sent::Job)
            return true;
        // The answer before this one was void: it goes again, and this job after it, so that
        // the machine takes them in their order.
        m_pending.reset();
        if (!drainLine() || !sendAgain(*voided))
            return false;
    }
}

CGrabador::Sent CGrabador::sendAfterThePending(const Job& job, std::optional<Job>& voided)
{
    for (;;) {
        const Sent sent = EnviaTrama(job, voided);
        if (sent == Sent::NothingVoided) {
            if (!sendAgain(*voided))
                return Sent::Failed;
        } else if (sent == Sent::VoidedFirst) {
            if (!EsperaConfirmacion(*voided))
                return Sent::Failed;
        } else {
            return sent;
        }
    }
}

bool CGrabador::sendAgain(Job job) { return spendTry(job) && runJob(std::move(job)); }

bool CGrabador::spendTry(Job& job)
{
    if (job.control == Soh) {
        if (job.resendsLeft == 0)
            return fail(CommunicationErrorText);
        --job.resendsLeft;
        return true;
    }
    if (--job.blocksLeft == 0)
        return fail(ChecksumErrorText);
    return true;
}

CGrabador::Sent CGrabador::EnviaTrama(const Job& job, std::optional<Job>& voided)
{
    const Handshake handshake = EnviaControl(job.control, voided);
    if (handshake == Handshake::Failed)
        return Sent::Failed;
    if (handshake == Handshake::Voided)
        return Sent::NothingVoided;
    // The machine waits for bytes of this kind: a void answer of the same kind goes again
    // first, in this job's place, so that the order stays.
    const bool voidedFirst = handshake == Handshake::TakenAfterVoid && voided->control == job.control;
    if (voidedFirst && !spendTry(*voided))
        return Sent::Failed;
    const Job& sending = voidedFirst ? *voided : job;
    // What came after the ACK, before the frame has gone, cannot answer it.
    if (!takeWaiting() || !write(sending.bytes))
        return Sent::Failed;
    m_writing = m_writing || sending.control == Soh;
    if (voidedFirst)
        return Sent::VoidedFirst;
    return handshake == Handshake::Taken ? Sent::Job : Sent::JobVoidedAfter;
}

CGrabador::Handshake CGrabador::EnviaControl(quint8 control, std::optional<Job>& voided)
{
    if (m_announcement)
        return firstHandshake(control);
    if (m_pending)
        return checkingHandshake(control, voided);
    return plainHandshake(control);
}

CGrabador::Handshake CGrabador::plainHandshake(quint8 control)
{
    // Whatever the line brought since the last answer cannot be the answer to this byte.
    if (!takeWaiting())
        return Handshake::Failed;
    const qint64 sentTick = m_clock.TickCount();
    if (!write(QByteArray(1, char(control))) || !LeeBytes(1, m_timing.controlMs))
        return Handshake::Failed;
    m_line.noteAnswer(lastDeliveryUs(), earliestAnswerUs());
    return takeAck(quint8(m_received[0]), sentTick);
}

CGrabador::Handshake CGrabador::firstHandshake(quint8 control)
{
    // Until the machine answers, nothing may come but its announcement again: another byte
    // means the mode is in doubt.
    const quint8 announcement = *std::exchange(m_announcement, std::nullopt);
    const auto other = [announcement](QByteArrayView bytes) {
        return std::any_of(bytes.begin(), bytes.end(),
                           [announcement](char byte) { return quint8(byte) != announcement; });
    };
    const std::optional<QByteArray> waiting = takeWaiting();
    if (!waiting)
        return Handshake::Failed;
    if (other(*waiting)) {
        fail(CommunicationErrorText);
        return Handshake::Failed;
    }
    const qint64 sentTick = m_clock.TickCount();
    if (!write(QByteArray(1, char(control))))
        return Handshake::Failed;
    do {
        if (!LeeBytes(1, m_timing.controlMs))
            return Handshake::Failed;
    } while (!other(m_received));
    m_line.noteAnswer(lastDeliveryUs(), earliestAnswerUs());
    return takeAck(quint8(m_received[0]), sentTick);
}

CGrabador::Handshake CGrabador::checkingHandshake(quint8 control, std::optional<Job>& voided)
{
    // Bytes there before the control byte goes out came behind the last answer: it is void
    // and goes again from its own control byte, on a quiet line.
    const std::optional<QByteArray> before = takeWaiting();
    if (!before)
        return Handshake::Failed;
    if (!before->isEmpty()) {
        voided = std::exchange(m_pending, std::nullopt);
        return drainLine() ? Handshake::Voided : Handshake::Failed;
    }
    const qint64 sentTick = m_clock.TickCount();
    if (!write(QByteArray(1, char(control))) || !LeeBytes(1, m_timing.controlMs))
        return Handshake::Failed;
    const qint64 answeredUs = lastDeliveryUs();
    const std::optional<QByteArray> with = takeWaiting();
    if (!with)
        return Handshake::Failed;
    voided = std::exchange(m_pending, std::nullopt);
    quint8 last = with->isEmpty() ? quint8(m_received[0]) : quint8(with->back());
    if (last == Ack && with->isEmpty()) {
        // An ACK alone: nothing came behind the last answer, which stands. Where times tell,
        // one sooner than an answer could come stands only once the line stays quiet after it:
        // then the line has no wire; a byte behind it shows it was the last answer's.
        if (!m_line.soonerThanAnAnswer(answeredUs, earliestAnswerUs())) {
            voided.reset();
            return Handshake::Taken;
        }
        const std::optional<int> behind = drainLine();
        if (!behind)
            return Handshake::Failed;
        if (*behind == 0) {
            m_line.noteAnswer(answeredUs, earliestAnswerUs());
            voided.reset();
            return Handshake::Taken;
        }
        last = m_lastDrained;
    }
    // More than the answer came: the last answer is void.
    return answeredByTheLastByte(last, sentTick, Handshake::TakenAfterVoid);
}

CGrabador::Handshake CGrabador::takeAck(quint8 first, qint64 sentTick)
{
    // Noise before the answer, or a refusal: the machine's answer is the last byte.
    return first == Ack ? Handshake::Taken : answeredByTheLastByte(first, sentTick, Handshake::Taken);
}

CGrabador::Handshake CGrabador::answeredByTheLastByte(quint8 last, qint64 sentTick, Handshake accepted)
{
    // The machine answers the control byte after all it sent before, so its answer is the last
    // byte once the line is quiet; one that is no ACK may still be followed by the answer.
    for (;;) {
        const std::optional<int> more = drainLine();
        if (!more)
            return Handshake::Failed;
        if (*more > 0)
            last = m_lastDrained;
        if (last == Ack)
            return accepted;
        const qint64 left = m_timing.controlMs - (m_clock.TickCount() - sentTick);
        const Reception next = left > 0 ? receive(1, int(left)) : Reception::TimedOut;
        if (next == Reception::Failed)
            return Handshake::Failed;
        if (next == Reception::TimedOut) {
            fail(CommunicationErrorText);
            return Handshake::Failed;
        }
        last = quint8(m_received[0]);
    }
}

bool CGrabador::LeeBytes(int count, int limitMs)
{
    switch (receive(count, limitMs)) {
    case Reception::Complete:
        return true;
    case Reception::TimedOut:
        return fail(NoAnswerText);
    case Reception::Failed:
        break;
    }
    return false;
}

CGrabador::Reception CGrabador::receive(int count, int limitMs)
{
    m_received.clear();
    m_deliveries.clear();
    const qint64 start = m_clock.TickCount();
    for (;;) {
        // A port that fails (the device is gone) ends the reception at once.
        const std::optional<QByteArray> bytes = takeFromLine(int(count - m_received.size()), EmptyReadMs);
        if (!bytes)
            return Reception::Failed;
        if (!bytes->isEmpty()) {
            // Only the bytes of one reply tell how the line hands them over: the wait for its
            // first byte is the machine's.
            if (!m_deliveries.isEmpty())
                m_line.noteGap(nowUs() - m_deliveries.last());
            m_deliveries.append(nowUs());
            m_received.append(*bytes);
        } else {
            AtiendeMensajes();
        }
        // A cancel counts after every read, a complete one included: a machine that answers at
        // once would otherwise never let it be seen.
        if (EstaCancelado()) {
            failCancelled();
            return Reception::Failed;
        }
        if (m_received.size() == count)
            return Reception::Complete;
        if (!m_port->IsOpen()) {
            fail(NoAnswerText);
            return Reception::Failed;
        }
        if (m_clock.TickCount() - start >= limitMs)
            return Reception::TimedOut;
    }
}

bool CGrabador::EsperaConfirmacion(Job& job)
{
    for (;;) {
        if (!LeeBytes(1, m_timing.controlMs))
            return false;
        const quint8 reply = quint8(m_received[0]);
        if (reply == Ack) {
            if (job.control == Stx)
                return readBlock(job);
            m_pending = job;
            return true;
        }
        if (reply == Bel)
            return fail(CardFullText);
        if (reply == Etb)
            return fail(WriteErrorText);
        if (job.resendsLeft == 0)
            return fail(reply == Nak ? ChecksumErrorText : CommunicationErrorText);
        --job.resendsLeft;
        // A refusal may be noise before the real answer: that answer must not be taken as the
        // one to the frame sent again.
        std::optional<Job> none;
        if (!drainLine() || EnviaTrama(job, none) != Sent::Job)
            return false;
    }
}

bool CGrabador::readBlock(Job& job)
{
    for (;;) {
        if (!LeeBytes(job.length + 1, m_timing.blockMs))
            return false;
        const std::optional<QByteArray> behind = takeWaiting();
        if (!behind)
            return false;
        const QByteArrayView data = QByteArrayView(m_received).first(job.length);
        if (behind->isEmpty() && CalculaChecksum(data) == quint8(m_received.back())) {
            if (!write(QByteArray(1, char(Ack))))
                return false;
            std::copy(data.begin(), data.end(), job.destination);
            m_pending = job;
            return true;
        }
        // Noise before or inside a block shifts it: its last bytes come after the count, and
        // the sum may match all the same. The block sent again after the NAK must then start
        // on a quiet line, or it is read shifted too.
        if (!drainLine() || !write(QByteArray(1, char(Nak))))
            return false;
        if (--job.blocksLeft == 0)
            return fail(ChecksumErrorText);
    }
}

std::optional<int> CGrabador::waitQuiet(qint64 sinceUs)
{
    int late = 0;
    qint64 lastUs = sinceUs;
    const qint64 start = m_clock.TickCount();
    for (;;) {
        const qint64 leftUs = lastUs + m_line.quietUs() - nowUs();
        const std::optional<QByteArray> bytes = takeFromLine(BufferBytes, int(std::max<qint64>(0, leftUs + 999) / 1000));
        if (!bytes)
            return std::nullopt;
        if (bytes->isEmpty()) {
            if (nowUs() - lastUs >= m_line.quietUs())
                return late;
            continue;
        }
        late += int(bytes->size());
        lastUs = nowUs();
        m_lastDrained = quint8(bytes->back());
        AtiendeMensajes();
        if (EstaCancelado()) {
            failCancelled();
            return std::nullopt;
        }
        if (!m_port->IsOpen()) {
            fail(NoAnswerText);
            return std::nullopt;
        }
        // A line that never falls quiet is no line to talk on.
        if (m_clock.TickCount() - start >= m_timing.blockMs) {
            fail(CommunicationErrorText);
            return std::nullopt;
        }
    }
}

std::optional<QByteArray> CGrabador::takeWaiting()
{
    // A read's worth at the most: a line that keeps bringing bytes is not waited out here.
    const std::optional<QByteArray> bytes = takeFromLine(BufferBytes, 0);
    if (!bytes || bytes->isEmpty())
        return bytes;
    QByteArray waiting = *bytes;
    while (waiting.size() < BufferBytes) {
        const std::optional<QByteArray> more = takeFromLine(int(BufferBytes - waiting.size()), 0);
        if (!more)
            return std::nullopt;
        if (more->isEmpty())
            break;
        waiting.append(*more);
    }
    return waiting;
}

std::optional<QByteArray> CGrabador::takeFromLine(int capacity, int waitMs)
{
    std::array<quint8, BufferBytes> buffer{};
    quint32 read = 0;
    if (!m_port || !m_port->ReadSome(buffer.data(), quint32(std::clamp(capacity, 0, BufferBytes)), read, waitMs)) {
        fail(NoAnswerText);
        return std::nullopt;
    }
    QByteArray bytes(reinterpret_cast<const char*>(buffer.data()), read);
    trace(bytes);
    return bytes;
}

bool CGrabador::write(QByteArrayView bytes)
{
    trace(bytes);
    // The bytes leave after those still on the wire, a character each at the line's speed.
    m_outFreeUs = std::max(m_outFreeUs, nowUs()) + bytes.size() * m_line.characterUs();
    // A line that takes nothing any more is as good as a silent machine.
    return (m_port && m_port->Write(bytes)) || fail(NoAnswerText);
}

void CGrabador::trace(QByteArrayView bytes)
{
    if (m_trace.isOpen() && !bytes.isEmpty())
        m_trace.write(bytes.data(), bytes.size());
}

void CGrabador::MuestraMensaje(const QString& shown)
{
    MuestraProgreso(0);
    AsignaLinea2(fw::Application::get().strings().format(RecordingText, {shown}));
    AtiendeMensajes();
}

void CGrabador::MuestraProgreso(qint32 percent) { m_wait.AsignaProgreso(percent); }

void CGrabador::AsignaLinea1(const QString& line)
{
    m_line1 = line;
    showLines();
}

void CGrabador::AsignaLinea1(int stringId) { AsignaLinea1(text(stringId)); }

void CGrabador::AsignaLinea2(const QString& line)
{
    m_line2 = line;
    showLines();
}

void CGrabador::AsignaLinea2(int stringId) { AsignaLinea2(text(stringId)); }

void CGrabador::MuestraResultado(const QString& line)
{
    m_line2 = line;
    m_wait.Termina(m_line2);
}

void CGrabador::MuestraResultado(int stringId) { MuestraResultado(text(stringId)); }

void CGrabador::AtiendeMensajes() { m_wait.ProcesaMensajes(false); }

bool CGrabador::EstaCancelado() const { return m_wait.EstaCancelado(); }

void CGrabador::MuestraErrorTransferencia(int stringId)
{
    fw::MessageBoxes::stop(text(stringId));
    m_wait.Termina(TransferFailedText);
    m_wait.Detiene();
    m_stopped = true;
}

quint8 CGrabador::CalculaChecksum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum + quint8(byte));
    return quint8(-sum);
}

QByteArray CGrabador::frame(int length, quint32 address, quint8 type, QByteArrayView data)
{
    QByteArray out;
    out.append(char(length));
    out.append(char((address >> 16) & 0xFF));
    out.append(char((address >> 8) & 0xFF));
    out.append(char(address & 0xFF));
    out.append(char(type));
    out.append(data);
    out.append(char(CalculaChecksum(out)));
    return out;
}

void CGrabador::showLines() { m_wait.AsignaMensaje(m_line1 + QLatin1Char('\n') + m_line2); }

bool CGrabador::fail(int stringId)
{
    MuestraErrorTransferencia(stringId);
    m_failed = true;
    return false;
}

bool CGrabador::failCancelled() { return fail(m_writing ? WriteCancelledText : NoAnswerText); }
