/*
 * Encrypts text with AES-256-GCM and packs files into zip archives or unpacks them. The cipher key
 * is the SHA-256 hash of the caller's key text or, without one, the content of a key file that is
 * created on first use if allowed. Encrypted text is Base64 of nonce, ciphertext and tag, the
 * layout that Decrypt() cuts apart. Both archive routines write to temporary files beside their
 * targets and rename them at the end.
 */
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
#include <QTemporaryFile>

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
// Decrypt() cuts stored texts at offsets made from these two lengths, so changing either makes
// existing texts unreadable.
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

// Covers the read-then-create sequence among threads; between processes the hard link in
// createKeyFile() decides.
QMutex keyMutex;
std::atomic<bool> keyCreation{true};

QByteArray readKeyFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // One byte more than needed is requested, so a file that is too long is rejected just like a
    // short one.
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
    // The process id keeps processes off each other's temporary file; within a process, keyMutex
    // does so.
    const QByteArray tmp = QFile::encodeName(path + QStringLiteral(".%1.tmp").arg(::getpid()));
    // The owner-only mode holds for the final key file too, since link() only gives the same file
    // a second name.
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return QByteArray();
    const bool written = ::write(fd, fresh, kKeyLen) == kKeyLen && ::fsync(fd) == 0;
    ::close(fd);
    int linked = -1;
    // link() fails if the name exists, where rename() would replace the key already there.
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
    // A file that exists but is unreadable or of the wrong length is left alone: a new key could
    // not decrypt texts made with the old one.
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
    // No separator is added, so the folder path has to end with one.
    return base.isEmpty() ? QString() : base + QStringLiteral("crypt.key");
}

void MyCrypt::setKeyCreation(bool allowed)
{
    // With false, a missing key file makes keyless calls fail; an existing file is still read.
    keyCreation = allowed;
}

QString MyCrypt::Encrypt(const QString &text, const QString &key, int)
{
    const QByteArray k = cipherKey(key);
    if (k.size() != kKeyLen)
        return QString();
    const QByteArray plain = text.toUtf8();
    // Five bytes of UTF-8 need 12 + 5 + 16 = 33 bytes, which is 44 characters of Base64. Even
    // empty text yields 28 bytes, so an empty result always means failure.
    QByteArray out(kNonceLen + plain.size() + kTagLen, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    auto *body = nonce + kNonceLen;
    // Each call needs a new nonce: GCM loses its protection when one repeats under the same key.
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
    // GCM adds no padding, so no bytes come out here, but the tag can be fetched only after this
    // call.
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
    // fromBase64() skips characters outside its alphabet, so damaged text is left to the length
    // check and the tag.
    const QByteArray raw = QByteArray::fromBase64(text.toLatin1());
    if (raw.size() < kNonceLen + kTagLen)
        return QString();
    const QByteArray k = cipherKey(key);
    if (k.size() != kKeyLen)
        return QString();
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    // For 33 raw bytes this is 33 - 12 - 16 = 5; for the shortest accepted input, 28 bytes, it is
    // 0.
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
    // The plain bytes must not be used before this check: a wrong key or an altered text fails
    // here. The empty result then looks the same as a decrypted empty text.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + total, &len) != 1)
        return QString();
    total += len;
    plain.resize(total);
    return QString::fromUtf8(plain);
}

namespace {

// Flushes a written file to the disk, so a rename never publishes a file whose data is still in flight.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renameFile(const QString &from, const QString &to)
{
    // Replaces an existing target in one step, where QFile::rename() would refuse.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A name for a temporary file beside `target`, created empty and owner-only; empty on failure.
QString reserveBeside(const QString &target)
{
    // Being beside the target keeps the file on the same file system, as rename() and link() need.
    // Auto-removal is off, so callers must rename or remove the file themselves.
    QTemporaryFile tmp(target + QStringLiteral(".XXXXXX.part"));
    tmp.setAutoRemove(false);
    if (!tmp.open())
        return QString();
    return tmp.fileName();
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // Comparing absolute paths also works for files that do not exist yet; canonical paths then
    // catch symbolic links to one file.
    if (fa.absoluteFilePath() == fb.absoluteFilePath())
        return true;
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

// Results: 0 done, 1 unusable target, 2 a source could not be read, 3 an entry could not be
// written, 4 the archive could not be finished or put in place. On failure the old target stays.
int MyCrypt::MergeFile(const QString &target, const QStringList &files, const QStringList &optionalFiles)
{
    for (const QString &path : files)
        if (sameFile(target, path))
            return 1;
    if (QFileInfo(target).isDir())
        return 1;
    const QString tmpPath = reserveBeside(target);
    if (tmpPath.isEmpty())
        return 1;
    zipFile zf = zipOpen64(QFile::encodeName(tmpPath).constData(), APPEND_STATUS_CREATE);
    if (!zf) {
        QFile::remove(tmpPath);
        return 1;
    }
    int result = 0;
    for (const QString &path : files) {
        QByteArray data;
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            data = in.readAll();
            // readAll() returns what it got before an error, so without this check a cut-off file
            // would be packed as complete.
            if (in.error() != QFileDevice::NoError) {
                result = 2;
                break;
            }
        } else if (QFileInfo::exists(path) || !optionalFiles.contains(path)) {
            // Reached for a missing required file, and for an existing one that cannot be opened
            // even if it is optional. A missing optional file goes on with empty data and gets an
            // empty entry.
            result = 2;
            break;
        }
        // The folder is dropped, so sources need distinct file names: UnMergeFile() refuses an
        // archive with a repeated name.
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
    // Runs after errors too, since it also frees zf; an earlier result is kept because it names
    // the first cause.
    if (zipClose(zf, nullptr) != ZIP_OK && result == 0)
        result = 4;
    if (result == 0 && !(syncFile(tmpPath) && renameFile(tmpPath, target)))
        result = 4;
    if (result != 0)
        QFile::remove(tmpPath);
    return result;
}

int MyCrypt::UnMergeFile(const QString &path)
{
    return UnMergeFile(path, UnMergeRules());
}

// Results: 0 done, 1 not openable or empty, 2 damaged, 3 an entry refused by name or size, 4 a
// required entry missing or one not accepted, 5 staging, backup or replacement failed.
int MyCrypt::UnMergeFile(const QString &path, const UnMergeRules &rules)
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
    QStringList seen;
    qint64 total = 0;
    int result = 0;
    // Read and check every entry before writing any, so a bad archive changes nothing.
    int rc = unzGoToFirstFile(uf);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char entryName[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(uf, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) != UNZ_OK) {
            result = 2;
            break;
        }
        const QString fileName = QString::fromUtf8(entryName);
        // Only bare file names pass, which keeps entries in the archive's own folder: a/b, ../x
        // and a folder entry such as a/ are refused.
        const bool plain = !fileName.isEmpty() && fileName == QFileInfo(fileName).fileName()
                           && fileName != QLatin1String("..") && fileName != QLatin1String(".")
                           && !fileName.contains(QLatin1Char('\\'));
        const bool allowed = rules.names.isEmpty() || rules.names.contains(fileName);
        // The declared sizes are checked before inflating anything, the real ones while reading.
        if (!plain || !allowed || seen.contains(fileName) || info.uncompressed_size > 64u * 1024 * 1024
            || total + static_cast<qint64>(info.uncompressed_size) > rules.maxTotal) {
            result = 3;
            break;
        }
        seen << fileName;
        total += static_cast<qint64>(info.uncompressed_size);
        // The 64 MiB limit above makes the size fit an int.
        QByteArray data(static_cast<int>(info.uncompressed_size), '\0');
        if (unzOpenCurrentFile(uf) != UNZ_OK) {
            result = 2;
            break;
        }
        const int got = data.isEmpty() ? 0 : unzReadCurrentFile(uf, data.data(), static_cast<unsigned>(data.size()));
        char extra = 0;
        const int more = unzReadCurrentFile(uf, &extra, 1);
        const int closed = unzCloseCurrentFile(uf);
        // The entry must deliver exactly its declared size and then end; closing reports a CRC
        // mismatch.
        if (got != data.size() || more != 0 || closed != UNZ_OK) {
            result = 2;
            break;
        }
        entries.append({fileName, data});
    }
    unzClose(uf);
    // A directory that ends before its last entry is damaged, not short.
    if (result == 0 && rc != UNZ_END_OF_LIST_OF_FILE)
        result = 2;
    if (result == 0 && entries.isEmpty())
        result = 1;
    for (const QString &needed : rules.required)
        if (result == 0 && !seen.contains(needed))
            result = 4;
    if (result != 0)
        return result;

    // Stage every entry beside its target; nothing is replaced until all are written and accepted.
    QStringList staged;
    // Returns before the renaming starts must call this, because reserveBeside() leaves its files
    // behind.
    const auto dropStaged = [&staged]() {
        for (const QString &s : qAsConst(staged))
            QFile::remove(s);
    };
    for (const Entry &e : qAsConst(entries)) {
        const QString target = folder.filePath(e.name);
        const QString tmp = reserveBeside(target);
        if (tmp.isEmpty()) {
            dropStaged();
            return 5;
        }
        // Listed before it is written, so that dropStaged() also removes it when the write fails.
        staged << tmp;
        QFile out(tmp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(e.data) != e.data.size()
            || !out.flush() || ::fsync(out.handle()) != 0) {
            dropStaged();
            return 5;
        }
        out.close();
        // The callback gets the entry's final name and the path of the finished temporary file,
        // while the old target is still in place. One refusal drops the whole archive.
        if (rules.accept && !rules.accept(e.name, tmp)) {
            dropStaged();
            return 4;
        }
    }

    // Hard links keep the old files while the new ones are renamed over them, so a rename that fails
    // midway can put every earlier target back.
    QStringList targets;
    // Runs parallel to targets and staged; an empty string means that no backup was made for that
    // target.
    QStringList backups;
    const auto dropBackups = [&backups]() {
        for (const QString &b : qAsConst(backups))
            if (!b.isEmpty())
                QFile::remove(b);
    };
    for (const Entry &e : qAsConst(entries)) {
        const QString target = folder.filePath(e.name);
        targets << target;
        QString backup;
        // A folder in a target's place makes its rename fail below, which puts the earlier ones back.
        const QFileInfo info(target);
        // isSymLink() is asked separately because exists() is false for a link whose destination
        // is missing.
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            backup = reserveBeside(target);
            // link() does not overwrite, so the reserved file is removed and only its name is
            // used.
            const bool linked = !backup.isEmpty() && QFile::remove(backup)
                                && ::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()) == 0;
            if (!linked) {
                if (!backup.isEmpty())
                    QFile::remove(backup);
                dropStaged();
                dropBackups();
                return 5;
            }
        }
        backups << backup;
    }
    // If the third rename fails (i = 2), targets 1 and 0 are put back, staged files from 2 on are
    // removed, and the result is 5.
    for (int i = 0; i < staged.size(); ++i) {
        if (renameFile(staged.at(i), targets.at(i)))
            continue;
        for (int j = i - 1; j >= 0; --j) {
            // Without a backup nothing stood here before, so undoing means deleting; otherwise the
            // old file is renamed over the new one.
            if (backups.at(j).isEmpty())
                QFile::remove(targets.at(j));
            else
                renameFile(backups.at(j), targets.at(j));
        }
        for (int j = i; j < staged.size(); ++j)
            QFile::remove(staged.at(j));
        dropBackups();
        return 5;
    }
    dropBackups();
    return 0;
}
