#pragma once
// One ICMP echo to an IPv4 address, answered on a worker thread.
//
// It uses an unprivileged datagram ICMP socket (SOCK_DGRAM, IPPROTO_ICMP), which Linux allows only to
// the groups in net.ipv4.ping_group_range. Where the socket is forbidden the ping is done at once
// with status Unavailable; the first such ping of the process logs one warning saying why, and
// unavailableReason() keeps saying it. An address that is not IPv4 is Unavailable with an error line. time()
// is the round trip in whole milliseconds, -1 until answered and on any failure. Destroying a pending ping
// stops its worker without waiting for the time-out.
#include <atomic>
#include <string>
#include <thread>

class Ping {
public:
    enum class Status { Pending, Answered, TimedOut, Unavailable };

    explicit Ping(const std::string& ip, float timeoutSeconds = 1.0f);
    ~Ping();
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    bool isDone() const { return status() != Status::Pending; }
    int time() const { return time_.load(); }
    Status status() const { return status_.load(); }
    const std::string& ip() const { return ip_; }
    static std::string unavailableReason();  // empty while ICMP sockets have worked or not been tried

private:
    void Run(int sock, float timeoutSeconds);

    std::string ip_;
    std::atomic<Status> status_{Status::Pending};
    std::atomic<int> time_{-1};
    int cancelFd_ = -1;  // eventfd: wakes the worker when the ping is destroyed
    std::thread worker_;
};
