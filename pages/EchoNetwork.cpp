/*
 * Supplies the EchoNetwork the echo code gets from create(): one built by a maker set through
 * install(), or else SystemEchoNetwork over a Linux socket. SystemEchoNetwork first tries an ICMP
 * datagram socket, bound so the kernel assigns the echo identifier, and otherwise a raw ICMP
 * socket identified by the process id. withIpHeader() tells callers which one open() got, since
 * raw sockets deliver the IP header too. send() and receive() use the descriptor open() made;
 * close() may repeat and also runs on destruction.
 */
#include "pages/EchoNetwork.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

EchoNetwork::Maker& maker()
{
    // A function-local static, made on first use, which install() and create() share.
    static EchoNetwork::Maker current;
    return current;
}

// The system's sockets: an ICMP datagram socket (no privilege needed where
// net.ipv4.ping_group_range admits the user), else a raw ICMP socket.
class SystemEchoNetwork final : public EchoNetwork
{
public:
    ~SystemEchoNetwork() override { close(); }

    bool open(QString& failure) override
    {
        // Reopening closes any earlier socket first, so no descriptor is left open.
        close();
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            socklen_t length = sizeof local;
            // Binding to port 0 lets the kernel choose the identifier our answers carry.
            if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
                // A datagram ICMP socket hands back only the ICMP message, hence no IP header.
                m_raw = false;
                m_identifier = ntohs(local.sin_port);
                return true;
            }
            close();
        }
        // Saved because the raw socket() call below overwrites errno; both reasons go into the
        // failure text.
        const int datagramError = errno;
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            m_raw = true;
            // A raw socket gets no identifier from the kernel, so the low 16 bits of the process
            // id serve: pid 70000 gives 4464.
            m_identifier = quint16(::getpid() & 0xFFFF);
            return true;
        }
        failure = QStringLiteral("no ICMP socket is allowed (%1; %2)")
                      .arg(QString::fromLocal8Bit(std::strerror(datagramError)),
                           QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }

    quint16 identifier() const override { return m_identifier; }
    bool withIpHeader() const override { return m_raw; }

    bool send(quint32 to, const QByteArray& message) override
    {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(to);
        const ssize_t sent = ::sendto(m_fd, message.constData(), size_t(message.size()), 0,
                                      reinterpret_cast<sockaddr*>(&target), sizeof target);
        // A partial send counts as failure, as does -1.
        return sent == message.size();
    }

    std::optional<Datagram> receive(int timeoutMs) override
    {
        pollfd ready{m_fd, POLLIN, 0};
        // A timeout, a poll error or readiness without POLLIN all give no datagram.
        if (::poll(&ready, 1, timeoutMs) <= 0 || !(ready.revents & POLLIN))
            return std::nullopt;
        // A longer packet is cut to 1024 bytes.
        char buffer[1024];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got =
            ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (got <= 0)
            return std::nullopt;
        return Datagram{ntohl(from.sin_addr.s_addr), QByteArray(buffer, int(got))};
    }

    void close() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Resetting to -1 makes a second close() do nothing.
        m_fd = -1;
    }

private:
    int m_fd = -1;
    bool m_raw = false;
    quint16 m_identifier = 0;
};

} // namespace

std::unique_ptr<EchoNetwork> EchoNetwork::create()
{
    if (maker())
        return maker()();
    return std::make_unique<SystemEchoNetwork>();
}

EchoNetwork::Maker EchoNetwork::install(Maker replacement)
{
    // ::maker() names the anonymous-namespace function; the old maker is moved out first so the
    // caller can put it back later.
    Maker previous = std::move(::maker());
    ::maker() = std::move(replacement);
    return previous;
}
