/*
 * Plays a machine at the master end of a pseudo-terminal on its own thread, so a test can drive a
 * real serial port against it. The thread watches the slave's openings and closings through
 * inotify. Each new opening starts announcements: one byte every AnnouncementPeriod while
 * m_announcing is set, until the port answers EOT. After that, a SOH leads a frame that is stored
 * as a record or written into memory. A STX leads a request, whose block goes back with its
 * checksum and is sent again while the port answers NAK. Setters queue replies, delays, noise and
 * line changes under m_mutex for the thread to take, and getters copy what the thread recorded;
 * the state and input buffer belong to the thread alone.
 */
#include "tests/support/ClassicMachine.h"

#include "tests/support/PtyPair.h"

#include <cerrno>
#include <utility>

#include <poll.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr quint8 Soh = 0x01, Stx = 0x02, Eot = 0x04, Enq = 0x05, Ack = 0x06, Nak = 0x15, Etb = 0x17;

// Gives the two's complement of the byte sum, so a correct message's bytes plus its checksum add
// to zero modulo 256: bytes 0x01 and 0x02 sum to 3 and give 0xFD.
quint8 checksum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum + quint8(byte));
    return quint8(-sum);
}

} // namespace

ClassicMachine::ClassicMachine(int masterFd, Mode mode)
    : m_master(masterFd)
    , m_mode(mode)
    , m_watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // The slave device, found from the master, is watched for openings and closings; without a
    // watch portClosed reports nothing, and only a read failing with EIO marks the port closed.
    if (const char* slave = ::ptsname(masterFd); slave && m_watch >= 0)
        ::inotify_add_watch(m_watch, slave, IN_OPEN | IN_CLOSE);
    // The thread starts last, once every member initialised above is set.
    m_thread = std::thread([this] { run(); });
}

ClassicMachine::~ClassicMachine()
{
    // The stop flag ends the loop within one poll pass and cuts pauses and sends short, so join
    // returns; the watch is closed only afterwards, since the thread reads it.
    m_stop = true;
    m_thread.join();
    if (m_watch >= 0)
        ::close(m_watch);
}

void ClassicMachine::setAnnouncementNoise(const QByteArray& before) { setAnnouncementNoise(Noise{.before = before}); }

void ClassicMachine::setAnnouncementNoise(const Noise& noise)
{
    std::lock_guard lock(m_mutex);
    m_announcementNoise = noise;
}

void ClassicMachine::setStrayAnnouncementByte(quint8 byte, int offsetMs)
{
    std::lock_guard lock(m_mutex);
    m_strayByte = byte;
    m_strayOffsetMs = offsetMs;
}

void ClassicMachine::setReplyDelay(Reply reply, int milliseconds, bool everyTime)
{
    std::lock_guard lock(m_mutex);
    m_delays.insert(reply, {milliseconds, everyTime});
}

void ClassicMachine::scriptLineChange(quint32 address, int baud, int deliveryPeriodMs)
{
    std::lock_guard lock(m_mutex);
    m_lineChanges.insert(address, {baud, deliveryPeriodMs});
}

void ClassicMachine::queueConfirmations(const QList<quint8>& replies)
{
    std::lock_guard lock(m_mutex);
    m_confirmations += replies;
}

void ClassicMachine::queueControlReplies(const QList<quint8>& replies)
{
    std::lock_guard lock(m_mutex);
    m_controlReplies += replies;
}

void ClassicMachine::scriptBlockNoise(quint32 address, const Noise& noise)
{
    std::lock_guard lock(m_mutex);
    m_blockNoise.insert(address, noise);
}

void ClassicMachine::queueConfirmationNoise(const QList<Noise>& noise)
{
    std::lock_guard lock(m_mutex);
    m_confirmationNoise += noise;
}

QMap<ClassicMachine::Key, QByteArray> ClassicMachine::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

void ClassicMachine::setMemory(const QByteArray& memory)
{
    std::lock_guard lock(m_mutex);
    // A longer image is cut and a shorter one padded with zeros, so frames and requests always
    // address MemorySize bytes.
    m_memory = memory.left(MemorySize);
    m_memory.resize(MemorySize, '\0');
}

QByteArray ClassicMachine::memory() const
{
    std::lock_guard lock(m_mutex);
    return m_memory;
}

QList<QByteArray> ClassicMachine::frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

QList<QByteArray> ClassicMachine::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

QByteArray ClassicMachine::line() const
{
    std::lock_guard lock(m_mutex);
    return m_line;
}

void ClassicMachine::run()
{
    // A line's bytes come on time: the thread's sleeps must not overrun by the system's slack.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    while (!m_stop) {
        pollfd entry{m_master, POLLIN, 0};
        ::poll(&entry, 1, 2);
        char buffer[512];
        // Closings are read before the data, so bytes the port wrote just before closing, read in
        // this same pass, reach m_line but not the input of the next opening.
        const bool closed = portClosed();
        if (closed) {
            m_state = State::Closed;
            m_input.clear();
        }
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n < 0 && errno == EIO) {
            // No slave open: the port is closed; the next opening starts the announcement again.
            m_state = State::Closed;
            m_input.clear();
            ::usleep(2000);
            continue;
        }
        // Reading takes as long as the bytes would on a line at m_baud: 10 bytes at 9600 baud,
        // 8N1, take about 10.4 ms.
        if (n > 0 && m_baud > 0)
            std::this_thread::sleep_for(n * byteTime());
        if (n > 0) {
            std::lock_guard lock(m_mutex);
            m_line.append(buffer, n);
            // What the port sent before it closed is not the next opening's.
            if (!closed)
                m_input.append(buffer, n);
        }
        if (closed)
            continue;
        // The first pass with the port open after a closing restarts the handshake; backdating the
        // last announcement by one period makes the first one due at once.
        if (m_state == State::Closed) {
            m_state = State::Announcing;
            const auto now = std::chrono::steady_clock::now();
            m_lastAnnouncement = now - AnnouncementPeriod;
            m_firstAnnouncement = true;
            m_strayAt.reset();
            m_droppedAt.reset();
            quint8 stray = 0;
            int offsetMs = 0;
            {
                std::lock_guard lock(m_mutex);
                stray = std::exchange(m_strayByte, 0);
                offsetMs = m_strayOffsetMs;
            }
            // With an offset of -30, the stray byte goes now and the first announcement 30 ms
            // later; a positive offset leaves process to send the byte once its time has come
            // while announcing.
            if (stray != 0 && offsetMs < 0) {
                // The stray byte now, the first announcement that much later.
                send(QByteArray(1, char(stray)));
                m_lastAnnouncement = now - AnnouncementPeriod + std::chrono::milliseconds(-offsetMs);
            } else if (stray != 0) {
                m_strayAt = now + std::chrono::milliseconds(offsetMs);
                m_pendingStray = stray;
            }
        }
        process();
    }
}

// Drains every queued inotify event and counts openings against closings; a closing is reported
// only when the count is back at zero, so a second opener closing leaves the port open for the
// first.
bool ClassicMachine::portClosed()
{
    bool closed = false;
    alignas(inotify_event) char events[1024];
    ssize_t n = 0;
    while (m_watch >= 0 && (n = ::read(m_watch, events, sizeof events)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_OPEN) {
                ++m_openings;
            } else if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                // A machine started on an open port saw no opening: its first closing counts.
                m_openings = std::max(0, m_openings - 1);
                closed = closed || m_openings == 0;
            }
            // Events vary in length: the name after the header takes event->len bytes.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return closed;
}

// Cases that consume input and change state continue the loop, so one pass handles several
// messages read together and returns only when it needs more bytes or more time.
void ClassicMachine::process()
{
    for (;;) {
        switch (m_state) {
        case State::Closed:
            return;
        case State::Announcing: {
            // Everything up to the EOT is dropped and bytes after it stay for Idle; while no EOT
            // has come, the input is cleared, so earlier bytes are never taken as a message.
            const qsizetype eot = m_input.indexOf(char(Eot));
            if (eot >= 0) {
                m_input.remove(0, eot + 1);
                m_state = State::Idle;
                continue;
            }
            m_input.clear();
            const auto now = std::chrono::steady_clock::now();
            if (m_strayAt && now >= *m_strayAt) {
                m_strayAt.reset();
                send(QByteArray(1, char(m_pendingStray)));
            }
            if (m_announcing && now - m_lastAnnouncement >= AnnouncementPeriod)
                announce();
            return;
        }
        // Reached after a dropped confirmation: announcements repeat until the port sends
        // anything; a leading EOT is taken as the answer, and any other byte stays for Idle.
        case State::AnnouncingAgain: {
            if (m_input.isEmpty()) {
                if (std::chrono::steady_clock::now() - m_lastAnnouncement >= AnnouncementPeriod)
                    announce();
                return;
            }
            if (quint8(m_input[0]) == Eot)
                m_input.remove(0, 1);
            m_state = State::Idle;
            continue;
        }
        case State::Idle: {
            if (m_input.isEmpty()) {
                const int againMs = m_announceAgainAfterMs;
                // After a frame went unconfirmed, a line quiet for m_announceAgainAfterMs brings
                // announcements back; any byte in the meantime clears the timer.
                if (m_droppedAt && std::chrono::steady_clock::now() - *m_droppedAt >= std::chrono::milliseconds(againMs)) {
                    m_droppedAt.reset();
                    m_state = State::AnnouncingAgain;
                    m_lastAnnouncement = std::chrono::steady_clock::now() - AnnouncementPeriod;
                    continue;
                }
                return;
            }
            m_droppedAt.reset();
            const quint8 byte = quint8(m_input[0]);
            m_input.remove(0, 1);
            // Bytes other than SOH and STX are skipped one at a time.
            if (byte != Soh && byte != Stx)
                continue;
            quint8 reply = Ack;
            {
                std::lock_guard lock(m_mutex);
                // A queued control reply replaces the ACK; a queued 0 sends nothing, and any reply
                // but ACK keeps the machine idle, so the bytes that follow are skipped as stray.
                reply = confirmation(Ack, m_controlReplies);
            }
            delay(byte == Soh ? Reply::SohAck : Reply::StxAck);
            if (reply != 0)
                send(QByteArray(1, char(reply)));
            if (reply == Ack)
                m_state = byte == Soh ? State::Frame : State::Request;
            continue;
        }
        case State::Frame: {
            // A frame is its length byte n, three address bytes, a byte that must be 0x40, n data
            // bytes, and a checksum over all before it; n = 3 waits for 9 bytes.
            if (m_input.isEmpty() || m_input.size() < quint8(m_input[0]) + 6)
                return;
            const int n = quint8(m_input[0]);
            const QByteArray frame = m_input.left(n + 6);
            m_input.remove(0, n + 6);
            m_state = State::Idle;
            quint8 normal = Ack;
            // A wrong sum gives NAK even when the marker byte is wrong too.
            if (checksum(frame.first(n + 5)) != quint8(frame.back()))
                normal = Nak;
            else if (quint8(frame[4]) != 0x40)
                normal = Etb;
            quint8 reply = normal;
            {
                std::lock_guard lock(m_mutex);
                m_frames.append(frame);
                reply = confirmation(normal, m_confirmations);
                // A queued confirmation replaces the reply, but data is kept only for a good frame
                // answered ACK, so a forced ACK on a bad frame stores nothing and a forced refusal
                // drops a good one.
                if (reply == Ack && normal == Ack) {
                    const QByteArray data = frame.mid(5, n);
                    if (m_mode == Mode::Record) {
                        // Records are keyed by the two low address bytes; the high one is not
                        // used.
                        m_records.insert({quint8(frame[2]), quint8(frame[3])}, data);
                    } else {
                        // Address bytes 0x01, 0x02, 0x03 give 0x010203; a write that would pass
                        // MemorySize is dropped whole, though the frame stays in m_frames.
                        const int address = (quint8(frame[1]) << 16) | (quint8(frame[2]) << 8) | quint8(frame[3]);
                        if (address + n <= MemorySize)
                            m_memory.replace(address, n, data);
                    }
                }
            }
            if (reply == 0 && m_announceAgainAfterMs > 0)
                m_droppedAt = std::chrono::steady_clock::now();
            delay(Reply::Confirmation);
            sendConfirmation(reply);
            continue;
        }
        case State::Request: {
            // A request is six bytes: block length, three address bytes, one more byte, and the
            // checksum of the first five.
            if (m_input.size() < 6)
                return;
            const QByteArray request = m_input.left(6);
            m_input.remove(0, 6);
            m_state = State::Idle;
            const int n = quint8(request[0]);
            const int address = (quint8(request[1]) << 16) | (quint8(request[2]) << 8) | quint8(request[3]);
            quint8 reply = checksum(request.first(5)) == quint8(request[5]) ? Ack : Nak;
            {
                std::lock_guard lock(m_mutex);
                m_requests.append(request);
                // A line change scripted for this address applies once and before the answer,
                // whatever the checksum, so the confirmation and block already go at the new speed
                // and burst period.
                if (const auto change = m_lineChanges.constFind(quint32(address)); change != m_lineChanges.cend()) {
                    m_baud = change->baud;
                    m_deliveryPeriodMs = change->deliveryPeriodMs;
                    m_lineChanges.erase(change);
                }
                reply = confirmation(reply, m_confirmations);
                if (reply == Ack) {
                    m_blockAddress = quint32(address);
                    if (m_mode == Mode::Record) {
                        // A missing record reads as zeros, and the block is always exactly n
                        // bytes, cut or padded.
                        m_block = m_records.value({quint8(request[2]), quint8(request[3])}).left(n);
                        m_block.resize(n, '\0');
                    } else {
                        m_block = m_memory.mid(address, n);
                        m_block.resize(n, '\0');
                    }
                }
            }
            delay(Reply::RequestConfirmation);
            sendConfirmation(reply);
            if (reply == Ack) {
                sendBlock();
                m_state = State::BlockAnswer;
            }
            continue;
        }
        case State::BlockAnswer: {
            if (m_input.isEmpty())
                return;
            const quint8 answer = quint8(m_input[0]);
            m_input.remove(0, 1);
            // NAK sends the same block again and counts the refusal; any other byte ends the
            // exchange.
            if (answer == Nak) {
                ++m_refusedBlocks;
                sendBlock();
                continue;
            }
            m_state = State::Idle;
            continue;
        }
        }
    }
}

// Callers hold m_mutex; the next scripted reply, if any, replaces the normal one.
quint8 ClassicMachine::confirmation(quint8 normal, QList<quint8>& queue)
{
    return queue.isEmpty() ? normal : queue.takeFirst();
}

void ClassicMachine::announce()
{
    m_lastAnnouncement = std::chrono::steady_clock::now();
    ++m_announcements;
    Noise noise;
    // Announcement noise goes only with the first announcement after an opening.
    if (std::exchange(m_firstAnnouncement, false)) {
        std::lock_guard lock(m_mutex);
        noise = m_announcementNoise;
    }
    // Record mode announces with STX, memory mode with ENQ.
    sendWithNoise(QByteArray(1, char(m_mode == Mode::Record ? Stx : Enq)), noise);
}

// The scripted time for this reply kind is slept outside the lock, so the test thread's setters
// are not held; a one-time delay is removed on first use.
void ClassicMachine::delay(Reply reply)
{
    int milliseconds = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_delays.find(reply);
        if (found == m_delays.end())
            return;
        milliseconds = found->milliseconds;
        if (!found->everyTime)
            m_delays.erase(found);
    }
    pause(std::chrono::milliseconds(milliseconds));
}

// Sleeps in slices of at most 10 ms, so a stop cuts it short.
void ClassicMachine::pause(std::chrono::nanoseconds duration)
{
    const auto until = std::chrono::steady_clock::now() + duration;
    while (!m_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(until - std::chrono::steady_clock::now(),
                                                                       std::chrono::milliseconds(10)));
}

void ClassicMachine::sendBlock()
{
    delay(Reply::Block);
    QByteArray block = m_block;
    // While m_badBlocks is above zero, each block goes with its checksum one too high.
    quint8 sum = checksum(m_block);
    if (m_badBlocks > 0) {
        --m_badBlocks;
        sum = quint8(sum + 1);
    }
    block.append(char(sum));
    Noise noise;
    {
        std::lock_guard lock(m_mutex);
        // Noise for a block address is used once; a block sent again after NAK goes without it.
        noise = m_blockNoise.take(m_blockAddress);
    }
    sendWithNoise(block, noise);
}

void ClassicMachine::sendConfirmation(quint8 reply)
{
    Noise noise;
    {
        std::lock_guard lock(m_mutex);
        if (!m_confirmationNoise.isEmpty())
            noise = m_confirmationNoise.takeFirst();
    }
    // A reply of 0 sends only the noise.
    sendWithNoise(reply != 0 ? QByteArray(1, char(reply)) : QByteArray(), noise);
}

void ClassicMachine::sendWithNoise(QByteArray answer, const Noise& noise)
{
    // With a pause the stream breaks after as many bytes as the answer has: answer ABCD with noise
    // xy before sends xyAB, waits, then CD.
    if (noise.pauseMs > 0) {
        const qsizetype half = answer.size() / 2;
        const QByteArray stream = noise.before + answer.left(half) + noise.inside + answer.mid(half) + noise.after;
        send(stream.left(answer.size()));
        pause(std::chrono::milliseconds(noise.pauseMs));
        send(stream.mid(answer.size()));
        return;
    }
    // Behind an adapter a burst ends right after the noise before or inside the answer: the
    // rest of it comes a burst later, the worst place for a quiet time too short.
    QByteArray pending = noise.before;
    const auto endBurst = [&] {
        if (m_deliveryPeriodMs > 0 && !pending.isEmpty()) {
            send(pending);
            pending.clear();
        }
    };
    endBurst();
    const qsizetype half = answer.size() / 2;
    pending += answer.left(half) + noise.inside;
    if (!noise.inside.isEmpty())
        endBurst();
    send(pending + answer.mid(half) + noise.after);
}

std::chrono::nanoseconds ClassicMachine::byteTime() const
{
    termios line{};
    ::tcgetattr(m_master, &line);
    // Bits of one character, from the port's own termios: start, eight data, parity if set, one or
    // two stop. 8N1 at 9600 baud is 10 bits, 1,041,666 ns; a zero baud divides by 1.
    const long long bits = 1 + 8 + ((line.c_cflag & PARENB) ? 1 : 0) + ((line.c_cflag & CSTOPB) ? 2 : 1);
    return std::chrono::nanoseconds(bits * 1'000'000'000LL / std::max(1, m_baud.load()));
}

std::chrono::steady_clock::time_point ClassicMachine::handedOver(std::chrono::steady_clock::time_point arrival) const
{
    const auto period = std::chrono::milliseconds(m_deliveryPeriodMs.load());
    if (period.count() <= 0)
        return arrival;
    // Rounds an arrival up to the next burst boundary counted from m_epoch: with a 16 ms period,
    // 20 ms after the epoch becomes 32 ms, and 32 ms stays, the nanosecond taken off keeping exact
    // boundaries in place.
    const auto ticks = (arrival - m_epoch + period - std::chrono::nanoseconds(1)) / period;
    return m_epoch + ticks * period;
}

void ClassicMachine::send(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        // m_line logs both directions, the machine's bytes beside the port's.
        m_line.append(bytes);
    }
    const auto start = std::chrono::steady_clock::now();
    const bool paced = m_baud > 0;
    const auto byte = std::chrono::duration_cast<std::chrono::steady_clock::duration>(byteTime());
    // On a paced line byte i arrives i+1 byte times after the start; unpaced, all arrive at the
    // start.
    const auto arrival = [&](qsizetype index) { return paced ? start + byte * int(index + 1) : start; };
    qsizetype done = 0;
    while (done < bytes.size() && !m_stop) {
        // The bytes handed over together: each alone on a paced line, all that have arrived by
        // the adapter's next burst behind one.
        const auto at = handedOver(arrival(done));
        qsizetype end = done + 1;
        // Unpaced with no adapter period, every byte shares the start time, so the whole buffer is
        // one write.
        while (end < bytes.size() && (!paced || m_deliveryPeriodMs > 0) && handedOver(arrival(end)) == at)
            ++end;
        std::this_thread::sleep_until(at);
        // A failed or stopped write ends the send; the rest stays unsent but is already in m_line.
        if (!PtyPair::writeAll(m_master, bytes.sliced(done, end - done), &m_stop))
            return;
        done = end;
    }
}
