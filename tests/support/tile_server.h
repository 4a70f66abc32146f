// A tile server of the tests on 127.0.0.1 (a port the system picks): it answers the paths it
// was given (PNG tiles made with libpng, or any bytes), 404 for every other path, and on the
// paths marked so stalls after half the body or closes with the body cut short. It counts the
// requests of every path. One thread per connection, so that a stalled answer holds no other.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nqtest {

class TileServer {
  public:
    enum Kind { WHOLE, STALL, CUT };

    TileServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(listener_, 64);
        socklen_t len = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TileServer()
    {
        stop_ = true;
        thread_.join();
        std::vector<std::thread> rest;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            rest.swap(workers_);
        }
        for (std::thread &t : rest) t.join();
        close(listener_);
    }
    TileServer(const TileServer &) = delete;
    TileServer &operator=(const TileServer &) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // What `path` answers: the bytes whole, half of them and then nothing, or half and a close.
    void put(const std::string &path, const std::string &bytes, Kind kind = WHOLE)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = Answer{bytes, kind};
    }
    int count(const std::string &path)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return counts_[path];
    }
    int total()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (auto &c : counts_) n += c.second;
        return n;
    }

  private:
    struct Answer {
        std::string bytes;
        Kind kind;
    };

    void serve()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(listener_, nullptr, nullptr);
            if (c < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, c] {
                answer(c, read_request(c));
                close(c);
            });
        }
    }

    static std::string read_request(int c)
    {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd p{c, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) break;
            ssize_t r = recv(c, buffer, sizeof buffer, 0);
            if (r <= 0) break;
            request.append(buffer, static_cast<size_t>(r));
        }
        size_t start = request.find(' ');
        if (start == std::string::npos) return "";
        start++;
        return request.substr(start, request.find(' ', start) - start);
    }

    static bool send_all(int c, const std::string &s)
    {
        return send(c, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
    }

    void answer(int c, const std::string &path)
    {
        Answer a{"", WHOLE};
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            counts_[path]++;
            auto at = answers_.find(path);
            if (at != answers_.end()) a = at->second, found = true;
        }
        if (!found) {
            send_all(c, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot here\n");
            return;
        }
        const std::string head =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(a.bytes.size()) + "\r\nConnection: close\r\n\r\n";
        if (a.kind == WHOLE) {
            send_all(c, head + a.bytes);
            return;
        }
        send_all(c, head + a.bytes.substr(0, a.bytes.size() / 2));
        if (a.kind == STALL) {
            // Nothing more until the client gives up or the server stops.
            for (int i = 0; i < 300 && !stop_; ++i) {
                pollfd p{c, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) break;
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> counts_;
};

} // namespace nqtest
