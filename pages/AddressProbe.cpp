/*
 * Turns dotted address texts into numbers, tests range membership and probes whether a host
 * answers ICMP echo. ProbeAddress resolves the text to IPv4, opens an EchoNetwork, sends numbered
 * requests built by echoRequest and reads datagrams until isOurReply accepts one or each wait runs
 * out. The module-wide sequence counter is shared by all probes, so replies are matched against
 * the block of numbers this call used.
 */
#include "pages/AddressProbe.h"

#include "binding/MessageSeam.h"
#include "pages/EchoNetwork.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>

namespace {

constexpr int kProbeCount = 3;
constexpr int kProbeWaitMs = 1000;
constexpr int kEchoRequest = 8;
constexpr int kEchoReply = 0;
constexpr int kEchoLength = 12;

constexpr int kMostDatagramsPerWait = 64;

// Module-wide: every echo request carries its own sequence number.
quint16 g_sequence = 0;

// Adds the bytes as big-endian 16-bit words, padding an odd last byte with a zero low byte, folds
// the carries back in and returns the ones' complement.
quint16 internetChecksum(const QByteArray& bytes)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += (quint32(quint8(bytes[i])) << 8) | quint8(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += quint32(quint8(bytes.back())) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

void put16(QByteArray& bytes, int at, quint16 value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

quint16 get16(const QByteArray& bytes, qsizetype at)
{
    return quint16((quint8(bytes[at]) << 8) | quint8(bytes[at + 1]));
}

// Builds a 12-byte echo request: type at 0, identifier at 4, sequence at 6 and the low 32 bits of
// the current millisecond time at 8; the checksum is computed while its field at 2 is still zero.
QByteArray echoRequest(quint16 identifier, quint16 sequence)
{
    QByteArray message(kEchoLength, '\0');
    message[0] = char(kEchoRequest);
    put16(message, 4, identifier);
    put16(message, 6, sequence);
    const quint32 tick = quint32(QDateTime::currentMSecsSinceEpoch());
    put16(message, 8, quint16(tick >> 16));
    put16(message, 10, quint16(tick));
    put16(message, 2, internetChecksum(message));
    return message;
}

// An echo reply of ours (identifier, one of the sequence numbers sent) from the target.
bool isOurReply(const EchoNetwork& network, const EchoNetwork::Datagram& datagram, quint32 target,
                quint16 firstSequence, int sent)
{
    if (datagram.from != target)
        return false;
    qsizetype offset = 0;
    if (network.withIpHeader()) {
        if (datagram.packet.isEmpty())
            return false;
        // When the IPv4 header comes first, its low four bits give its length in 32-bit words, so
        // a value of 5 puts the echo message at byte 20.
        offset = (quint8(datagram.packet[0]) & 0x0F) * 4;
    }
    if (datagram.packet.size() < offset + kEchoLength)
        return false;
    if (quint8(datagram.packet[offset]) != kEchoReply)
        return false;
    if (get16(datagram.packet, offset + 4) != network.identifier())
        return false;
    const quint16 sequence = get16(datagram.packet, offset + 6);
    // The unsigned 16-bit difference survives wrap-around: with firstSequence 65535 and two
    // requests sent, sequences 65535 and 0 give differences 0 and 1, both below 2.
    return quint16(sequence - firstSequence) < quint16(sent);
}

bool resolve(const QString& text, quint32& address)
{
    QHostAddress parsed;
    // A literal IPv4 address needs no lookup; blank text fails before any lookup, and otherwise
    // the first IPv4 address of a blocking host lookup is used.
    if (parsed.setAddress(text) && parsed.protocol() == QAbstractSocket::IPv4Protocol) {
        address = parsed.toIPv4Address();
        return true;
    }
    if (text.trimmed().isEmpty())
        return false;
    const QHostInfo info = QHostInfo::fromName(text);
    for (const QHostAddress& found : info.addresses()) {
        if (found.protocol() == QAbstractSocket::IPv4Protocol) {
            address = found.toIPv4Address();
            return true;
        }
    }
    return false;
}

} // namespace

quint32 AddressToNumber(const QString& text, qint32 emptyGroup)
{
    quint32 sum = 0;
    QString group;
    const auto groupValue = [&](bool endedByDot) {
        bool ok = false;
        const quint32 value = group.toUInt(&ok, 10);
        if (ok && !group.isEmpty())
            return value;
        return endedByDot ? quint32(emptyGroup) : 0u;
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            sum += groupValue(true);
            sum <<= 8;
            group.clear();
        } else {
            group.append(c);
        }
    }
    return sum + groupValue(false);
}

bool InAddressRange(quint32 address, quint32 start, quint32 count)
{
    // start + count is taken modulo 2^32, as the device's own unsigned arithmetic does.
    return start <= address && address < quint32(start + count);
}

AddressUse ProbeAddress(const QString& text, QWidget* parent)
{
    quint32 target = 0;
    if (!resolve(text, target)) {
        MessageSeam::current().showMessage(parent, QMessageBox::Information,
                                           QCoreApplication::applicationName(),
                                           QStringLiteral("Unable to resolve "));
        return AddressUse::Free;
    }
    std::unique_ptr<EchoNetwork> network = EchoNetwork::create();
    QString failure;
    if (!network->open(failure)) {
        MessageSeam::current().showMessage(
            parent, QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("The address %1 cannot be checked: %2.").arg(text, failure));
        return AddressUse::Unknown;
    }
    // Remembering the first number of this call lets later waits still accept replies to this
    // call's earlier requests.
    const quint16 firstSequence = g_sequence;
    AddressUse verdict = AddressUse::Free;
    for (int probe = 0; probe < kProbeCount && verdict == AddressUse::Free; ++probe) {
        const quint16 sequence = g_sequence++;
        // A failed send skips the wait for that probe but still uses up its sequence number.
        if (!network->send(target, echoRequest(network->identifier(), sequence)))
            continue;
        // Other hosts' answers and foreign ICMP messages do not end the wait.
        const QDeadlineTimer deadline(kProbeWaitMs);
        for (int n = 0; n < kMostDatagramsPerWait && !deadline.hasExpired(); ++n) {
            const auto datagram = network->receive(int(deadline.remainingTime()));
            // An empty result ends this probe's wait.
            if (!datagram)
                break;
            if (isOurReply(*network, *datagram, target, firstSequence, probe + 1)) {
                verdict = AddressUse::InUse;
                break;
            }
        }
    }
    network->close();
    return verdict;
}

bool IsAddressInUse(const QString& text, QWidget* parent)
{
    return ProbeAddress(text, parent) == AddressUse::InUse;
}
