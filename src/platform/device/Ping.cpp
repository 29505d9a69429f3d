/*
 * Sends one ICMP echo to an IPv4 address and waits for its reply on a worker thread. The
 * constructor checks the address and prepares the socket on the caller's thread, so a failure
 * there sets Unavailable and starts no worker. Otherwise Run takes over the socket, closes it and
 * stores the outcome in status_. The destructor signals cancelFd_ to end the wait early, then
 * joins.
 */
#include "platform/device/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"

namespace {

std::mutex g_reasonMutex;
std::string g_unavailableReason;  // set by the first refused socket

void ReportUnavailableOnce(const std::string& why) {
    {
        std::lock_guard lk(g_reasonMutex);
        // The first reason is kept and later ones are dropped, so repeated pings do not flood the
        // log. The lock is released before logging.
        if (!g_unavailableReason.empty()) return;
        g_unavailableReason = why;
    }
    Debug::LogWarning("ping unavailable: ", why, "; connectivity checks will report no answer");
}

// Internet checksum: adds big-endian 16-bit words, pads an odd last byte with a zero low byte,
// folds carries back in and inverts. Words 0x8000 and 0x8001 sum to 0x10001, fold to 0x0002 and
// give 0xfffd.
uint16_t Checksum(const unsigned char* data, size_t len) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    if (len & 1) sum += static_cast<uint32_t>(data[len - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// Shared by all workers, hence atomic; it wraps from 65535 to 0.
std::atomic<uint16_t> g_sequence{1};

}  // namespace

Ping::Ping(const std::string& ip, float timeoutSeconds) : ip_(ip) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, ip.c_str(), &to.sin_addr) != 1) {
        Debug::LogError("ping: \"", ip, "\" is not an IPv4 address");
        status_ = Status::Unavailable;
        return;
    }
    const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (sock < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM)
            ReportUnavailableOnce(
                "this user may not open ICMP datagram sockets (allow its group in the sysctl "
                "net.ipv4.ping_group_range)");
        else
            ReportUnavailableOnce(std::string("cannot open an ICMP datagram socket: ") + std::strerror(err));
        status_ = Status::Unavailable;
        return;
    }
    // Connecting a datagram socket sends nothing; it fixes the peer, so Run can use plain send and
    // recv.
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        Debug::LogError("ping ", ip, ": ", std::strerror(errno));
        ::close(sock);
        status_ = Status::Unavailable;
        return;
    }
    // Created before the thread starts because Run polls it. Its counter begins at 0, so it
    // becomes readable only when the destructor writes.
    cancelFd_ = ::eventfd(0, EFD_CLOEXEC);
    worker_ = std::thread([this, sock, timeoutSeconds] { Run(sock, timeoutSeconds); });
}

std::string Ping::unavailableReason() {
    std::lock_guard lk(g_reasonMutex);
    return g_unavailableReason;
}

Ping::~Ping() {
    if (worker_.joinable()) {
        // An eventfd takes an 8-byte integer, which is added to its counter.
        const uint64_t one = 1;
        const ssize_t n = ::write(cancelFd_, &one, sizeof one);
        (void)n;
        // Run uses this object's members, so the thread must finish before they go away and before
        // cancelFd_ is closed.
        worker_.join();
    }
    if (cancelFd_ >= 0) ::close(cancelFd_);
}

void Ping::Run(int sock, float timeoutSeconds) {
    using Clock = std::chrono::steady_clock;
    // The kernel puts the socket's own id into the echo and checks it on replies; the sequence tells
    // this echo from stale replies.
    const uint16_t seq = g_sequence.fetch_add(1);
    unsigned char packet[sizeof(icmphdr) + 16] = {};
    auto* hdr = reinterpret_cast<icmphdr*>(packet);
    hdr->type = ICMP_ECHO;
    hdr->un.echo.sequence = htons(seq);
    std::memcpy(packet + sizeof(icmphdr), "grayport-ping   ", 16);
    // Computed last, over the finished packet, while the checksum field is still zero. Checksum
    // works on big-endian words, so htons puts the result in network order.
    hdr->checksum = htons(Checksum(packet, sizeof packet));

    const auto start = Clock::now();
    // A negative timeout counts as zero.
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(std::max(0.0f, timeoutSeconds)));
    Status result = Status::TimedOut;
    if (::send(sock, packet, sizeof packet, 0) < 0) {
        result = Status::Unavailable;
    } else {
        while (true) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left < 0) break;
            pollfd fds[2] = {{sock, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
            // left is cut to whole milliseconds, so 1 is added to avoid waking early: with 0.4 ms
            // remaining, poll waits 1 ms instead of spinning at 0. Without an eventfd only the
            // socket is polled, and fds[1].revents stays 0.
            const int n = ::poll(fds, cancelFd_ >= 0 ? 2 : 1, static_cast<int>(left) + 1);
            if (n < 0 && errno == EINTR) continue;
            // A timeout, a poll error or a cancel leaves the result at TimedOut; a cancel wins
            // even if a reply is waiting.
            if (n <= 0 || (fds[1].revents & POLLIN)) break;
            unsigned char reply[512];
            const ssize_t got = ::recv(sock, reply, sizeof reply, 0);
            if (got < 0) {
                // An ICMP error (unreachable) for our echo: no answer will come.
                if (errno == EAGAIN || errno == EINTR) continue;
                break;
            }
            if (got < static_cast<ssize_t>(sizeof(icmphdr))) continue;
            const auto* r = reinterpret_cast<const icmphdr*>(reply);
            // Other messages go back to poll with only the remaining time, so they cannot extend
            // the deadline.
            if (r->type != ICMP_ECHOREPLY || ntohs(r->un.echo.sequence) != seq) continue;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Rounded to the nearest millisecond: 12.6 gives 13, and a reply under 0.5 ms gives 0.
            time_ = static_cast<int>(std::lround(ms));
            result = Status::Answered;
            break;
        }
    }
    ::close(sock);
    // Stored last, after time_ has been set for an answered ping.
    status_ = result;
}
