#include "platform/base/secret_box.h"

#include "platform/base/file_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes a file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Repeats a read() or write() of the bytes from `done` on until all `size`
// bytes have moved; false on an error or an early end of file.
template <class Transfer> bool transferAll(qsizetype size, Transfer transfer) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString userConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Dorvanel");
}

SecretBox::SecretBox(const QString& configFolder)
    : folder_(configFolder), keyPath_(configFolder + QStringLiteral("/secret.key")) {
    if (sodium_init() < 0)
        throw FileError(keyPath_, QStringLiteral("libsodium does not start"));
}

QByteArray SecretBox::seal(const QByteArray& plain) const {
    const QByteArray key = loadOrMakeKey();
    QByteArray sealed(kNonceSize + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, kNonceSize);
    crypto_secretbox_easy(nonce + kNonceSize, reinterpret_cast<const unsigned char*>(plain.data()),
                          size_t(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.data()));
    return sealed;
}

std::optional<QByteArray> SecretBox::open(const QByteArray& sealed) const {
    const QByteArray key = loadKey();
    if (key.isEmpty())
        throw FileError(keyPath_,
                        QStringLiteral("missing: the stored secrets sealed with it cannot "
                                       "be read back"));
    if (sealed.size() < kNonceSize + qsizetype(crypto_secretbox_MACBYTES))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - kNonceSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + kNonceSize, size_t(sealed.size() - kNonceSize), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return plain;
}

// The key, or an empty array when the key file does not exist.
QByteArray SecretBox::loadKey() const {
    const QByteArray path = QFile::encodeName(keyPath_);
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return {};
        throw FileError(keyPath_, systemReason());
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        throw FileError(keyPath_, systemReason());
    if (status.st_uid != ::geteuid())
        throw FileError(keyPath_, QStringLiteral("belongs to another user; the key of the stored "
                                                 "secrets must be the user's own"));
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw FileError(keyPath_, QStringLiteral("is open to other users (mode %1); the key of "
                                                 "the stored secrets must be readable by its "
                                                 "owner only (mode 600)")
                                      .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (!S_ISREG(status.st_mode) || status.st_size != kKeySize ||
        !transferAll(kKeySize, [&](qsizetype done) {
            return ::read(fd.get(), key.data() + done, size_t(kKeySize - done));
        }))
        throw FileError(keyPath_, QStringLiteral("does not hold a key of %1 bytes").arg(kKeySize));
    return key;
}

// A new key is written to a private temporary file and linked in place, so
// that the key file appears whole or not at all, also when two programs make
// one at the same time (the second then takes the first one's key).
QByteArray SecretBox::loadOrMakeKey() const {
    QByteArray key = loadKey();
    if (!key.isEmpty())
        return key;

    if (!QDir(folder_).exists()) {
        QDir().mkpath(QFileInfo(folder_).absolutePath());
        if (!QDir().mkdir(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner) &&
            !QDir(folder_).exists())
            throw FileError(folder_, QStringLiteral("cannot be created"));
    }

    QByteArray temporary = QFile::encodeName(keyPath_ + QStringLiteral(".XXXXXX"));
    const Descriptor fd(::mkstemp(temporary.data())); // mode 0600
    if (fd.get() < 0)
        throw FileError(keyPath_, systemReason());
    key.resize(kKeySize);
    randombytes_buf(key.data(), size_t(kKeySize));
    const bool written =
        transferAll(kKeySize,
                    [&](qsizetype done) {
                        return ::write(fd.get(), key.constData() + done, size_t(kKeySize - done));
                    }) &&
        ::fsync(fd.get()) == 0;
    const QString writeReason = systemReason();
    const bool linked =
        written && ::link(temporary.constData(), QFile::encodeName(keyPath_).constData()) == 0;
    const int linkErrno = errno;
    ::unlink(temporary.constData());
    if (!written)
        throw FileError(keyPath_, writeReason);
    if (!linked) {
        if (linkErrno == EEXIST)
            return loadKey();
        errno = linkErrno;
        throw FileError(keyPath_, systemReason());
    }
    return key;
}
