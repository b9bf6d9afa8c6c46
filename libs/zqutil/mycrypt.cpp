#include "mycrypt.h"
#include "pathconfig.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kKeyLen = MyCrypt::KeyLength;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

QMutex keyMutex;
std::atomic<bool> keyCreation{true};

QByteArray readKeyFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray key = f.read(kKeyLen + 1);
    return key.size() == kKeyLen ? key : QByteArray();
}

// Creates the key file without ever replacing one: the new key is written to a private temporary file
// and linked into place, so two processes starting together end up with the same key.
QByteArray createKeyFile(const QString &path)
{
    unsigned char fresh[kKeyLen];
    if (RAND_bytes(fresh, kKeyLen) != 1)
        return QByteArray();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".%1.tmp").arg(::getpid()));
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return QByteArray();
    const bool written = ::write(fd, fresh, kKeyLen) == kKeyLen && ::fsync(fd) == 0;
    ::close(fd);
    int linked = -1;
    if (written)
        linked = ::link(tmp.constData(), QFile::encodeName(path).constData());
    ::unlink(tmp.constData());
    if (linked != 0)
        return readKeyFile(path); // another process won the race, or we failed: use what is there
    return QByteArray(reinterpret_cast<const char *>(fresh), kKeyLen);
}

QByteArray cipherKey(const QString &key)
{
    if (!key.isEmpty())
        return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);

    const QString path = MyCrypt::keyFilePath();
    if (path.isEmpty()) {
        qWarning() << "MyCrypt: no key folder set";
        return QByteArray();
    }
    QMutexLocker lock(&keyMutex);
    QByteArray k = readKeyFile(path);
    if (k.isEmpty() && !QFileInfo::exists(path) && keyCreation)
        k = createKeyFile(path);
    if (k.isEmpty())
        qWarning() << "MyCrypt: key file unusable:" << path;
    return k;
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

} // namespace

QString MyCrypt::keyFilePath()
{
    const QString base = PathConfig::getPath();
    return base.isEmpty() ? QString() : base + QStringLiteral("crypt.key");
}

void MyCrypt::setKeyCreation(bool allowed)
{
    keyCreation = allowed;
}

QString MyCrypt::Encrypt(const QString &text, const QString &key, int)
{
    const QByteArray k = cipherKey(key);
    if (k.size() != kKeyLen)
        return QString();
    const QByteArray plain = text.toUtf8();
    QByteArray out(kNonceLen + plain.size() + kTagLen, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    auto *body = nonce + kNonceLen;
    if (RAND_bytes(nonce, kNonceLen) != 1)
        return QString();

    CtxPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(k.constData()), nonce) != 1
        || EVP_EncryptUpdate(ctx.get(), body, &len, reinterpret_cast<const unsigned char *>(plain.constData()), plain.size()) != 1)
        return QString();
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), body + total, &len) != 1)
        return QString();
    total += len;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, body + total) != 1)
        return QString();
    out.resize(kNonceLen + total + kTagLen);
    return QString::fromLatin1(out.toBase64());
}

QString MyCrypt::Decrypt(const QString &text, const QString &key, int)
{
    const QByteArray raw = QByteArray::fromBase64(text.toLatin1());
    if (raw.size() < kNonceLen + kTagLen)
        return QString();
    const QByteArray k = cipherKey(key);
    if (k.size() != kKeyLen)
        return QString();
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    const int bodyLen = raw.size() - kNonceLen - kTagLen;
    const unsigned char *body = nonce + kNonceLen;
    QByteArray tag = raw.right(kTagLen);
    QByteArray plain(bodyLen, '\0');

    CtxPtr ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    int total = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(k.constData()), nonce) != 1
        || EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &len, body, bodyLen) != 1)
        return QString();
    total = len;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + total, &len) != 1)
        return QString();
    total += len;
    plain.resize(total);
    return QString::fromUtf8(plain);
}

int MyCrypt::MergeFile(const QString &target, const QStringList &files)
{
    const QByteArray targetName = QFile::encodeName(target);
    zipFile zf = zipOpen64(targetName.constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return 1;
    int result = 0;
    for (const QString &path : files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            result = 2;
            break;
        }
        const QByteArray data = in.readAll();
        const QByteArray entry = QFileInfo(path).fileName().toUtf8();
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zf, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK
            || zipWriteInFileInZip(zf, data.constData(), static_cast<unsigned>(data.size())) != ZIP_OK
            || zipCloseFileInZip(zf) != ZIP_OK) {
            result = 3;
            break;
        }
    }
    if (zipClose(zf, nullptr) != ZIP_OK && result == 0)
        result = 4;
    if (result != 0)
        QFile::remove(target);
    return result;
}

int MyCrypt::UnMergeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    unzFile uf = unzOpen64(name.constData());
    if (!uf)
        return 1;
    const QDir folder = QFileInfo(path).absoluteDir();
    struct Entry {
        QString name;
        QByteArray data;
    };
    QList<Entry> entries;
    int result = 0;
    // Read and check every entry before writing any, so a bad archive changes nothing.
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char entryName[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(uf, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK) {
            result = 2;
            break;
        }
        const QString fileName = QString::fromUtf8(entryName);
        if (fileName.isEmpty() || fileName != QFileInfo(fileName).fileName() || fileName == QLatin1String("..")
            || fileName.contains(QLatin1Char('\\')) || info.uncompressed_size > 64u * 1024 * 1024) {
            result = 3;
            break;
        }
        QByteArray data(static_cast<int>(info.uncompressed_size), '\0');
        if (unzOpenCurrentFile(uf) != UNZ_OK) {
            result = 2;
            break;
        }
        const int got = data.isEmpty() ? 0 : unzReadCurrentFile(uf, data.data(), static_cast<unsigned>(data.size()));
        const int closed = unzCloseCurrentFile(uf);
        if (got != data.size() || closed != UNZ_OK) {
            result = 2;
            break;
        }
        entries.append({fileName, data});
    }
    unzClose(uf);
    if (result == 0 && entries.isEmpty())
        result = 1;
    if (result != 0)
        return result;
    for (const Entry &e : entries) {
        QFile out(folder.filePath(e.name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(e.data) != e.data.size())
            return 5;
    }
    return 0;
}
