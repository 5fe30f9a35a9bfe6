#pragma once

#include "platform/base/system_reason.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

struct stat;

// A POSIX file descriptor, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

    // Reads until the end of the file, at most `limit` bytes; nothing on an
    // error, with errno telling why.
    std::optional<QByteArray> readUpTo(qsizetype limit) const;
    // False on an error, with errno telling why.
    bool writeAll(const QByteArray& bytes) const;

private:
    int fd_;
};

// Reads at most limit bytes of the open file once refusal, given the opened
// file's status, gives no reason to leave it. Throws FileError naming path
// with that reason or the system's.
QByteArray
readCheckedFile(const Descriptor& file, const QString& path, qsizetype limit,
                const std::function<std::optional<QString>(const struct stat&)>& refusal);
