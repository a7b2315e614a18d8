#pragma once
// A GSM modem on a pseudo-terminal for tests: the program opens device() as its serial port;
// the modem records every byte it gets and answers each command line (ended by CR) from a
// script: the reply of the first scripted prefix that the line starts with, else "OK". After
// "AT+CMGS=" it prompts "> " and takes the text up to Ctrl+Z, then gives the send reply.
// It keeps the terminal's other end open itself, so the port can be opened and closed freely.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vx::test {

class FakeModem {
public:
    FakeModem()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        device_ = QString::fromLocal8Bit(ptsname(master_));
        slave_ = ::open(device_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios raw{};
        if (slave_ >= 0 && tcgetattr(slave_, &raw) == 0) {
            cfmakeraw(&raw);
            tcsetattr(slave_, TCSANOW, &raw);
        }
        thread_ = std::thread([this] { Run(); });
    }
    ~FakeModem()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    bool ok() const { return slave_ >= 0; }
    QString device() const { return device_; }

    // The reply to command lines starting with the prefix ("AT+CMGS=" replaces the prompt).
    void answer(const QByteArray& prefix, const QByteArray& reply)
    {
        std::lock_guard lock(mutex_);
        script_.append({prefix, reply});
    }
    // The reply after the text and Ctrl+Z.
    void sendReply(const QByteArray& reply)
    {
        std::lock_guard lock(mutex_);
        sendReply_ = reply;
    }
    // Echo every byte back, as a modem does before "ATE0".
    void echo(bool on) { echo_ = on; }
    // Answer nothing at all.
    void silent(bool on) { silent_ = on; }

    QByteArray received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    QList<QByteArray> commands() const
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    // The texts taken after a prompt, without Ctrl+Z.
    QList<QByteArray> texts() const
    {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    void Reply(const QByteArray& bytes)
    {
        if (!silent_ && !bytes.isEmpty())
            (void)!::write(master_, bytes.constData(), size_t(bytes.size()));
    }

    void Take(char byte)
    {
        QByteArray reply;
        {
            std::lock_guard lock(mutex_);
            received_ += byte;
            if (inText_) {
                if (byte == '\x1A' || byte == '\x1B') {
                    inText_ = false;
                    texts_ << line_;
                    line_.clear();
                    reply = byte == '\x1A' ? sendReply_ : QByteArray();
                } else {
                    line_ += byte;
                }
            } else if (byte == '\r') {
                const QByteArray command = std::exchange(line_, QByteArray());
                commands_ << command;
                reply = "\r\nOK\r\n";
                if (command.startsWith("AT+CMGS=")) {
                    reply = "\r\n> ";
                    inText_ = true;
                }
                for (const auto& [prefix, scripted] : script_)
                    if (command.startsWith(prefix)) {
                        reply = scripted;
                        break;
                    }
                if (inText_ && !reply.contains('>'))
                    inText_ = false;
            } else if (byte != '\n') {
                line_ += byte;
            }
        }
        Reply(reply);
    }

    void Run()
    {
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            if (echo_ && !silent_)
                (void)!::write(master_, buffer, size_t(n));
            for (ssize_t i = 0; i < n; ++i)
                Take(buffer[i]);
        }
    }

    int master_ = -1;
    int slave_ = -1;
    QString device_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> echo_{false};
    std::atomic<bool> silent_{false};
    mutable std::mutex mutex_;
    QList<std::pair<QByteArray, QByteArray>> script_;
    QByteArray sendReply_ = "\r\n+CMGS: 17\r\n\r\nOK\r\n";
    QByteArray received_;
    QByteArray line_;
    QList<QByteArray> commands_;
    QList<QByteArray> texts_;
    bool inText_ = false;
};

} // namespace vx::test
