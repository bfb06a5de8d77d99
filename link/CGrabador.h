#pragma once

#include "link/ExportarProgramacion.h"
#include "link/LineTiming.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class SerialPort;

namespace fw {
class Clock;
class Profile;
class WaitUi;
} // namespace fw

// Writes into and reads from a classic machine with its byte protocol: the machine announces
// record mode (STX) or memory mode (ENQ) and gets EOT; writes go as SOH (ACK) and a frame of
// length, 24-bit address, type, data and checksum, confirmed by ACK, NAK (sent again up to
// three times), BEL or ETB; reads go as STX (ACK) and a six-byte request, answered by a block of
// data and checksum that the program acknowledges or NAKs (three blocks at most).
//
// Noise, or an answer read out of step, must never pass for the machine's answer, and the
// evidence comes from the protocol, never from how soon a machine answers. A mode is taken once
// the machine has announced it twice in a row. Every answer taken stands only once the next
// control byte has been answered by an ACK alone, with nothing before it or with it (and, on a
// line with a wire, nothing sooner than an answer could come); otherwise it goes again. The
// last answer of a transfer is checked by a closing read of the same block: a read asks for it
// again, a write reads back what it wrote, and both must agree. Every failure is reported here
// through the transfer error box.
class CGrabador : public ExportarProgramacion {
public:
    struct Timing {
        int controlMs = 5000; // a control answer or a confirmation
        int blockMs = 2000;
        int pollsPerWindow = 200;
        int windows = 3;
        int pauseMs = 1;
    };

    static constexpr quint8 Soh = 0x01, Stx = 0x02, Eot = 0x04, Enq = 0x05, Ack = 0x06, Bel = 0x07;
    static constexpr quint8 Nak = 0x15, Etb = 0x17;
    static constexpr quint8 RecordType = 0x40;
    static constexpr int Baud = 9600;
    static constexpr int MaxRecord = 250;
    static constexpr int MaxChunk = 50;
    static constexpr int MaxRecordRead = 254;
    static constexpr int Resends = 3;
    static constexpr int BlockTries = 3;
    static constexpr const char* TraceFileName = "Grabador.mon";

    static constexpr int CommunicationErrorText = 20203;
    static constexpr int ChecksumErrorText = 20204;
    static constexpr int WriteErrorText = 20205;
    static constexpr int RecordingText = 20206;
    static constexpr int NoAnswerText = 20210;
    static constexpr int CardFullText = 20211;
    static constexpr int TransferFailedText = 20212;
    static constexpr int CommunicatingText = 20213;
    static constexpr int WriteCancelledText = 20240;

    // Starts the wait window; with trace on, every byte both ways goes to Grabador.mon in the
    // current folder. When the window does not start (another transfer holds it), Conecta
    // gives 0 without opening the port and the window is left alone.
    CGrabador(fw::WaitUi& wait, const fw::Profile& profile, fw::Clock& clock, bool trace = false);
    ~CGrabador() override;
    CGrabador(const CGrabador&) = delete;
    CGrabador& operator=(const CGrabador&) = delete;

    // One read request: length bytes (at most MaxRecordRead) at a 24-bit address, of a type,
    // into the destination; before, when given, runs before the request is first sent.
    struct BlockRead {
        quint32 address = 0;
        int length = 0;
        quint8 type = RecordType;
        quint8* destination = nullptr;
        std::function<void()> before = {};
    };

    // 0: no machine, cancelled or no port; 1: memory mode; 2: record mode.
    int Conecta(SerialPort* port);

    bool EscribeDatos(quint8 blockId, quint8 field, QByteArrayView data) override;
    // Only a size of 1 is valid.
    bool EscribeByte(quint8 blockId, quint8 field, quint8 value, qint32 size) override;
    bool EscribeMemoria(quint32 address, int length, const quint8* data, quint8 type);
    bool LeeMemoria(quint32 address, int length, quint8* destination, quint8 type);
    bool LeeRegistro(quint8 blockId, quint8 field, int length, quint8* destination);
    // Every request in order, each block standing once the next request's STX is answered
    // cleanly, the last once a closing read of it gives the same bytes: nothing is returned
    // before. False after reporting (or, unsent, for a request too long).
    bool readBlocks(const QList<BlockRead>& reads);
    // The closing exchange of a write: reads back the last frame's block and compares it with
    // what was written, sending the frame again while the machine is not seen to hold it. A
    // write ends with it before its success is shown. False after reporting.
    bool settle();

    void MuestraMensaje(const QString& text) override;
    void MuestraProgreso(qint32 percent) override;
    void AsignaLinea1(const QString& text);
    void AsignaLinea1(int stringId);
    void AsignaLinea2(const QString& text);
    void AsignaLinea2(int stringId);
    void MuestraResultado(const QString& text);
    void MuestraResultado(int stringId);
    void AtiendeMensajes();
    bool EstaCancelado() const;
    void MuestraErrorTransferencia(int stringId);

    // The two's complement of the 8-bit sum.
    static quint8 CalculaChecksum(QByteArrayView bytes);
    // A frame or request: length, address bytes, type, data, checksum.
    static QByteArray frame(int length, quint32 address, quint8 type, QByteArrayView data);
    // The address of a record: 0, block id, field.
    static quint32 recordAddress(quint8 blockId, quint8 field) { return (quint32(blockId) << 8) | field; }
    // A memory read as requests of at most 50 bytes.
    static QList<BlockRead> memoryReads(quint32 address, int length, quint8* destination, quint8 type);

    bool HaFallado() const { return m_failed; }
    const QString& portName() const { return m_portName; }
    void setTiming(const Timing& timing) { m_timing = timing; }

private:
    // The most one read of the port takes: a whole block with its checksum.
    static constexpr int BufferBytes = MaxRecordRead + 2;
    // A frame (after SOH) or a read request (after STX) and the tries it has left.
    struct Job {
        quint8 control = Soh;
        QByteArray bytes;
        quint8* destination = nullptr;
        int length = 0;
        int resendsLeft = Resends;
        int blocksLeft = BlockTries;
    };
    // How a control byte went. Voided: bytes had come behind the answer before, which goes
    // again first; nothing was sent and the line is quiet. TakenAfterVoid: the machine took the
    // control byte, but more than its ACK came, so the answer before goes again after.
    enum class Handshake { Failed, Taken, TakenAfterVoid, Voided };
    // What went after the control byte: nothing (the answer before was void and goes again
    // first); the void answer's own bytes again, in the job's place (same kind, one of its tries
    // spent); the job's bytes; the job's bytes, the void answer of another kind to go after.
    enum class Sent { Failed, NothingVoided, VoidedFirst, Job, JobVoidedAfter };
    // What a reception got: every byte wanted, none in time (not reported), or a failure (reported).
    enum class Reception { Complete, TimedOut, Failed };

    int BuscaMaquina();
    bool openPort();
    // The job's frame or request, first sent or sent again: its control byte (which checks the
    // answer before it), the discard, its bytes.
    Sent EnviaTrama(const Job& job, std::optional<Job>& voided);
    Handshake EnviaControl(quint8 control, std::optional<Job>& voided);
    Handshake firstHandshake(quint8 control);
    Handshake plainHandshake(quint8 control);
    Handshake checkingHandshake(quint8 control, std::optional<Job>& voided);
    // The answer to a control byte sent at sentTick, the first byte received being first: an
    // ACK, or, after anything else, the last byte once the line is quiet.
    Handshake takeAck(quint8 first, qint64 sentTick);
    // Waits for the line to fall quiet and then, while the last byte is no ACK, for more until
    // the control byte's time is over: accepted when the line ends with an ACK, else a failure
    // (reported).
    Handshake answeredByTheLastByte(quint8 last, qint64 sentTick, Handshake accepted);
    // The job sent and answered; the answer before it goes again when in doubt.
    bool runJob(Job job);
    // The job's bytes sent once the answer before has stood or gone again first: Job, or
    // JobVoidedAfter when it goes again after.
    Sent sendAfterThePending(const Job& job, std::optional<Job>& voided);
    // A job whose answer was in doubt spends a try and goes again.
    bool sendAgain(Job job);
    bool spendTry(Job& job);
    // Takes the confirmation of the job's bytes, sending them again on a refusal; a read then
    // takes its block. The answer taken is left to stand by the next exchange.
    bool EsperaConfirmacion(Job& job);
    // A block of length data bytes and its checksum. One that fails the sum, or that the line
    // brings bytes behind, is refused with NAK on a quiet line.
    bool readBlock(Job& job);
    // A read of the block the job wrote or read, into destination.
    static Job closingRead(const Job& job, quint8* destination);
    // What the job's block must hold: the data written, or the data read.
    static QByteArray expectedBlock(const Job& job);
    // count bytes within the time, each read taking what the line has handed over by then; the
    // times they came are kept, and the gaps between them taught to the line's timing.
    bool LeeBytes(int count, int limitMs);
    Reception receive(int count, int limitMs);
    // Reads what the line still brings until it has been silent for its quiet time since
    // sinceUs or the last byte; the count that came. None after reporting: the port failed, the
    // user cancelled, or bytes kept coming for a block's time.
    std::optional<int> waitQuiet(qint64 sinceUs);
    std::optional<int> drainLine() { return waitQuiet(nowUs()); }
    // What the line has handed over and not been read, without waiting; none after reporting.
    std::optional<QByteArray> takeWaiting();
    // What the line has handed over within waitMs, at most capacity bytes (traced); none after
    // reporting a port that failed.
    std::optional<QByteArray> takeFromLine(int capacity, int waitMs);
    bool write(QByteArrayView bytes);
    qint64 nowUs() const { return m_elapsed.nsecsElapsed() / 1000; }
    // When the line handed over the last byte received.
    qint64 lastDeliveryUs() const { return m_deliveries.isEmpty() ? nowUs() : m_deliveries.last(); }
    // The soonest an answer to what was written last can come: once it is on the wire and a
    // character back.
    qint64 earliestAnswerUs() const { return m_outFreeUs + m_line.characterUs(); }
    void trace(QByteArrayView bytes);
    void showLines();
    bool fail(int stringId);
    // A cancel seen while the line is in use: a write says the machine holds part of it.
    bool failCancelled();

    fw::WaitUi& m_wait;
    const fw::Profile& m_profile;
    fw::Clock& m_clock;
    Timing m_timing;
    QFile m_trace;
    SerialPort* m_port = nullptr;
    LineTiming m_line{Baud};
    QElapsedTimer m_elapsed;
    // When what was written has left the wire at the line's speed.
    qint64 m_outFreeUs = 0;
    QByteArray m_received;
    // When each read of the reception handed its bytes over.
    QList<qint64> m_deliveries;
    // The last byte a wait for a quiet line took.
    quint8 m_lastDrained = 0;
    // The job whose answer was taken and has not stood yet.
    std::optional<Job> m_pending;
    // The announcement taken, until the first exchange shows it was the machine's.
    std::optional<quint8> m_announcement;
    // Frames have gone out since the last closing exchange: the machine may hold part of a write.
    bool m_writing = false;
    QString m_portName;
    QString m_line1;
    QString m_line2;
    const bool m_started;
    bool m_stopped = false;
    bool m_failed = false;
};
