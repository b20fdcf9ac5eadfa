#include "system/Download.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/UserInterface.h"
#include "system/CurlLibrary.h"

namespace kv {
namespace {

constexpr long kBufferBytes = 256 * 1024;
// Written back to disk in ranges of this size while the bytes come.
constexpr qint64 kWriteBackBytes = 8 * 1024 * 1024;
// Enough to tell a PE file ("MZ") and a Windows Installer package (8 bytes of signature).
constexpr qsizetype kHeadBytes = 8;
const QByteArray kMsiSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

DownloadLimits& limits() {
    static DownloadLimits value;
    return value;
}

// One file descriptor, closed with its owner.
class OpenFile {
  public:
    OpenFile() = default;
    ~OpenFile() { close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool open(const QString& path, int flags) {
        close();
        fd_ = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
        return fd_ >= 0;
    }
    int get() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

DownloadResult Failed(DownloadFailure failure, long status = 0, const QString& detail = {},
                      qint64 size = 0, bool resumed = false) {
    return {.failure = failure,
            .httpStatus = status,
            .detail = detail,
            .file = {},
            .size = size,
            .resumed = resumed};
}

// A transfer that ended with the complete file under its name.
DownloadResult Succeeded(const QString& file, long status, qint64 size, bool resumed,
                         bool wasWhole) {
    return {.httpStatus = status,
            .detail = {},
            .file = file,
            .size = size,
            .resumed = resumed,
            .wasWhole = wasWhole};
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The files of one job: the part, the record of the file begun, the complete file and its
// record.
struct JobFiles {
    explicit JobFiles(const DownloadJob& job)
        : part(QDir(job.folder).filePath(job.name + QStringLiteral(".part"))),
          validator(part + QStringLiteral(".validator")),
          complete(QDir(job.folder).filePath(job.name)),
          completeValidator(KeptRecordOf(complete)) {}
    void discardPart() const {
        QFile::remove(part);
        QFile::remove(validator);
    }
    QString part;
    QString validator;
    QString complete;
    QString completeValidator;
};

// "If-Range" needs a strong validator: an ETag that is not weak, else Last-Modified.
QByteArray strongValidator(const QByteArray& etag, const QByteArray& lastModified) {
    if (!etag.isEmpty() && !etag.startsWith("W/")) return etag;
    return lastModified;
}

// The record beside a part or a complete file: the address on its first line, the validator on
// its second, the file's whole size on its third when the server told it.
struct Record {
    QByteArray validator;
    qint64 total = -1;
};

Record savedRecord(const QString& path, const QString& url) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    if (lines.size() < 2 || lines[0] != url.toUtf8()) return {};
    bool ok = false;
    const qint64 total = lines.value(2).trimmed().toLongLong(&ok);
    return {lines[1].trimmed(), ok && total >= 0 ? total : -1};
}

bool saveRecord(const QString& path, const QString& url, const Record& record) {
    QFile::remove(path);
    if (record.validator.isEmpty()) return true;  // the server offers none: a later try starts over
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(url.toUtf8() + '\n' + record.validator + '\n' +
                      QByteArray::number(record.total) + '\n') > 0 &&
           file.commit();
}

bool renameFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A complete file kept from an earlier job becomes the part again, with its record, so that the
// server is asked whether it is still the file offered. A part of a try under way wins.
void takeUpKept(const JobFiles& files, const QString& url) {
    if (QFileInfo::exists(files.part) || !QFileInfo(files.complete).isFile()) return;
    if (savedRecord(files.completeValidator, url).validator.isEmpty()) return;
    if (renameFile(files.completeValidator, files.validator) &&
        !renameFile(files.complete, files.part))
        QFile::remove(files.validator);
}

// Writes a part back to disk on a thread of its own while its bytes come: each range of
// kWriteBackBytes is started as soon as it is written, and the range before it waited for, so
// that the flush at the end waits for the last range or two only. The thread that receives the
// bytes never waits for the disk. Ends (and joins) before the part's file is closed.
class WriteBack {
  public:
    WriteBack(int fd, qint64 from) : fd_(fd), written_(from), started_(from), done_(from) {
        worker_ = std::jthread([this](const std::stop_token& stop) { run(stop); });
    }
    // The part holds the bytes up to `written`.
    void reached(qint64 written) {
        {
            const std::lock_guard lock(mutex_);
            written_ = written;
        }
        wake_.notify_one();
    }

  private:
    void run(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        while (wake_.wait(lock, stop, [this] { return written_ - started_ >= kWriteBackBytes; })) {
            const qint64 to = written_;
            lock.unlock();
            ::sync_file_range(fd_, started_, to - started_, SYNC_FILE_RANGE_WRITE);
            if (started_ > done_)
                ::sync_file_range(fd_, done_, started_ - done_,
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                      SYNC_FILE_RANGE_WAIT_AFTER);
            done_ = started_;
            started_ = to;
            lock.lock();
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    qint64 written_;       // guarded by mutex_
    qint64 started_;       // the worker's: the bytes before it are being written back
    qint64 done_;          // the worker's: the bytes before it are on disk
    std::jthread worker_;  // last: stopped and joined first
};

// One transfer: the headers of the last response, the part it writes and why it stopped.
struct Transfer {
    const DownloadJob* job = nullptr;
    const JobFiles* files = nullptr;
    FileDownload::State* state = nullptr;
    std::stop_token stop;
    qint64 offset = 0;       // the bytes of the part asked to be resumed from
    qint64 partTotal = -1;   // the whole size of the file the part was begun as, when known
    bool connected = false;  // a connection to the server was made
    // The response's headers.
    long status = 0;
    qint64 contentLength = -1;
    qint64 rangeStart = -1;  // Content-Range: "bytes START-END/TOTAL", "bytes */TOTAL"
    qint64 rangeEnd = -1;
    qint64 rangeTotal = -1;
    QByteArray etag;
    QByteArray lastModified;
    // The part.
    bool begun = false;
    OpenFile part;
    QByteArray head;
    qint64 onDisk = 0;
    bool whole = false;  // the part was the whole file already: the body is not written
    std::unique_ptr<WriteBack> writeBack;  // after `part`: ends before the file is closed
    // Why the transfer was ended here; restart: once more from the first byte.
    DownloadFailure failure = DownloadFailure::None;
    QString detail;
    bool restart = false;

    bool fail(DownloadFailure why, const QString& text = {}) {
        failure = why;
        detail = text;
        return false;
    }
};

QByteArray headerValue(const QByteArray& line, const char* name) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed().toLower() != name) return {};
    return line.mid(colon + 1).trimmed();
}

// "bytes START-END/TOTAL" (206) or "bytes */TOTAL" (416); TOTAL may be "*" (unknown).
void parseContentRange(Transfer& transfer, const QByteArray& value) {
    if (!value.startsWith("bytes ")) return;
    const QList<QByteArray> parts = value.mid(6).split('/');
    if (parts.size() != 2) return;
    bool ok = false;
    const qint64 total = parts[1].trimmed().toLongLong(&ok);
    transfer.rangeTotal = ok && total >= 0 ? total : -1;
    const QList<QByteArray> span = parts[0].trimmed().split('-');
    bool startOk = false;
    bool endOk = false;
    const qint64 start = span.value(0).toLongLong(&startOk);
    const qint64 end = span.value(1).toLongLong(&endOk);
    if (span.size() == 2 && startOk && endOk && start >= 0 && end >= start) {
        transfer.rangeStart = start;
        transfer.rangeEnd = end;
    }
}

size_t onHeader(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const QByteArray line(data, qsizetype(size * count));
    if (line.startsWith("HTTP/")) {  // a new response (after a redirection, or 100 Continue)
        transfer->status = line.split(' ').value(1).toLong();
        transfer->contentLength = transfer->rangeStart = -1;
        transfer->rangeEnd = transfer->rangeTotal = -1;
        transfer->etag.clear();
        transfer->lastModified.clear();
    } else if (const QByteArray length = headerValue(line, "content-length"); !length.isEmpty()) {
        bool ok = false;
        const qint64 value = length.toLongLong(&ok);
        transfer->contentLength = ok && value >= 0 ? value : -1;
    } else if (const QByteArray range = headerValue(line, "content-range"); !range.isEmpty()) {
        parseContentRange(*transfer, range);
    } else if (const QByteArray etag = headerValue(line, "etag"); !etag.isEmpty()) {
        transfer->etag = etag;
    } else if (const QByteArray modified = headerValue(line, "last-modified");
               !modified.isEmpty()) {
        transfer->lastModified = modified;
    }
    return size * count;
}

bool roomFor(const Transfer& transfer) {
    if (transfer.contentLength <= 0) return true;
    const QStorageInfo storage(transfer.job->folder);
    return !storage.isValid() || storage.bytesAvailable() >= transfer.contentLength;
}

// The part to write: continued, or begun anew. A new part is emptied before its record names
// the new file, so that no record ever pairs a file with the bytes of another.
bool openPart(Transfer& transfer, qint64 total) {
    const JobFiles& files = *transfer.files;
    if (transfer.offset > 0) {
        QFile existing(files.part);
        if (existing.open(QIODevice::ReadOnly)) transfer.head = existing.read(kHeadBytes);
        return transfer.part.open(files.part, O_WRONLY | O_APPEND);
    }
    return transfer.part.open(files.part, O_WRONLY | O_CREAT | O_TRUNC) &&
           saveRecord(files.validator, transfer.job->url,
                      {strongValidator(transfer.etag, transfer.lastModified), total});
}

// A 206 continues the part when it begins at the part's end, runs to the file's end, and the
// file's size is the one the part was begun as.
bool continuesPart(const Transfer& transfer) {
    if (transfer.rangeStart != transfer.offset) return false;
    if (transfer.rangeTotal < 0) return true;  // a size the server does not tell
    return transfer.rangeEnd + 1 == transfer.rangeTotal &&
           (transfer.partTotal < 0 || transfer.rangeTotal == transfer.partTotal) &&
           (transfer.contentLength < 0 ||
            transfer.contentLength == transfer.rangeTotal - transfer.offset);
}

// A 416 for the bytes after the part's end says the part is the whole file when the server's
// size ("bytes */TOTAL") is the part's.
bool partIsWhole(const Transfer& transfer) {
    return transfer.offset > 0 && transfer.rangeTotal == transfer.offset &&
           (transfer.partTotal < 0 || transfer.partTotal == transfer.offset);
}

bool restartFromFirstByte(Transfer& transfer) {
    transfer.restart = true;  // the part no longer fits the file on the server
    return false;
}

DownloadFailure writeFailure(int error) {
    return error == ENOSPC || error == EDQUOT ? DownloadFailure::DiskFull
                                              : DownloadFailure::FolderUnusable;
}

bool failWriting(Transfer& transfer, int error) {
    return transfer.fail(writeFailure(error),
                         transfer.files->part + QStringLiteral(": ") + systemError(error));
}

// The part on disk, ready for the body's bytes, and the figures the watcher reads.
bool takePart(Transfer& transfer, qint64 total) {
    if (!openPart(transfer, total)) return failWriting(transfer, errno);
    transfer.onDisk = transfer.offset;
    transfer.state->received = transfer.offset;
    transfer.state->total = total;
    transfer.state->replyFrom = transfer.offset;
    return true;
}

// The first bytes of the body: is it the file asked for, and is there room for it?
bool begin(Transfer& transfer) {
    transfer.begun = true;
    if (transfer.status == 416) {
        if (!partIsWhole(transfer)) return restartFromFirstByte(transfer);
        transfer.whole = true;
        return takePart(transfer, transfer.offset);
    }
    if (transfer.status == 206 && !continuesPart(transfer)) return restartFromFirstByte(transfer);
    if (transfer.status == 200) transfer.offset = 0;  // the file has changed, or no range offered
    if (transfer.status == 404 || transfer.status == 410)
        return transfer.fail(DownloadFailure::NotFound);
    if (transfer.status != 200 && transfer.status != 206)
        return transfer.fail(DownloadFailure::ServerError);
    const qint64 total = transfer.status == 206 && transfer.rangeTotal >= 0 ? transfer.rangeTotal
                         : transfer.contentLength < 0                       ? -1
                                                      : transfer.offset + transfer.contentLength;
    if (transfer.job->maxBytes > 0 && total > transfer.job->maxBytes)
        return transfer.fail(DownloadFailure::TooLarge, QString::number(total));
    if (!roomFor(transfer)) return transfer.fail(DownloadFailure::DiskFull, QString::number(total));
    return takePart(transfer, total);
}

bool headAllowed(const Transfer& transfer) {
    return !transfer.job->needsSetup || LooksLikeWindowsSetup(transfer.head);
}

// The bytes written so far go to disk while more come; a part of less than a range needs no
// thread for it.
void writeBack(Transfer& transfer) {
    if (!transfer.writeBack) {
        if (transfer.onDisk - transfer.offset < kWriteBackBytes) return;
        transfer.writeBack = std::make_unique<WriteBack>(transfer.part.get(), transfer.offset);
    }
    transfer.writeBack->reached(transfer.onDisk);
}

bool writeAll(Transfer& transfer, const char* data, qint64 bytes) {
    while (bytes > 0) {
        const ssize_t n = ::write(transfer.part.get(), data, size_t(bytes));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failWriting(transfer, n < 0 ? errno : ENOSPC);
        data += n;
        bytes -= n;
        transfer.onDisk += n;
    }
    writeBack(transfer);
    return true;
}

size_t onBody(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    const qint64 bytes = qint64(size * count);
    if (!transfer->begun && !begin(*transfer)) return 0;
    if (transfer->whole) return size_t(bytes);  // the text of a 416 is no part of the file
    if (transfer->head.size() < kHeadBytes) {
        transfer->head += QByteArray(data, std::min(bytes, kHeadBytes - transfer->head.size()));
        if (transfer->head.size() >= kHeadBytes && !headAllowed(*transfer))
            return transfer->fail(DownloadFailure::NotWindowsSetup), 0;
    }
    if (transfer->job->maxBytes > 0 && transfer->onDisk + bytes > transfer->job->maxBytes)
        return transfer->fail(DownloadFailure::TooLarge), 0;
    if (!writeAll(*transfer, data, bytes)) return 0;
    transfer->state->received = transfer->onDisk;
    return size_t(bytes);
}

int onConnected(void* userData, char*, char*, int, int) {
    static_cast<Transfer*>(userData)->connected = true;
    return CURL_PREREQFUNC_OK;
}

int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(userData)->stop.stop_requested() ? 1 : 0;
}

bool isPlainHttp(const QString& url) {
    return url.startsWith(QLatin1String("http:"), Qt::CaseInsensitive);
}

DownloadFailure failureOf(CURLcode code, const Transfer& transfer) {
    switch (code) {
        case CURLE_OK:
            return DownloadFailure::None;
        case CURLE_ABORTED_BY_CALLBACK:
            return transfer.stop.stop_requested() ? DownloadFailure::Cancelled
                                                  : DownloadFailure::NoConnection;
        case CURLE_OPERATION_TIMEDOUT:
            // The time that ran out was the connection's when none was made.
            return transfer.connected ? DownloadFailure::Stalled : DownloadFailure::NoConnection;
        case CURLE_PARTIAL_FILE:
            return DownloadFailure::ShortReply;
        case CURLE_TOO_MANY_REDIRECTS:
            return DownloadFailure::RedirectRefused;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The address itself is checked before; a redirection led elsewhere.
            return transfer.status >= 300 && transfer.status < 400
                       ? DownloadFailure::RedirectRefused
                       : DownloadFailure::NoConnection;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return DownloadFailure::CertificateRefused;
        default:
            return DownloadFailure::NoConnection;
    }
}

// The body has ended well: the part is complete when it holds what was announced.
DownloadResult complete(Transfer& transfer) {
    if (!transfer.begun && !begin(transfer))
        return Failed(transfer.failure, transfer.status, transfer.detail);
    if (!headAllowed(transfer)) return Failed(DownloadFailure::NotWindowsSetup, transfer.status);
    const qint64 total = transfer.state->total.load();
    if (total >= 0 && transfer.onDisk != total)
        return Failed(DownloadFailure::ShortReply, transfer.status, {}, transfer.onDisk);
    const JobFiles& files = *transfer.files;
    // On disk before it is called complete: a reboot right after keeps the whole file.
    transfer.writeBack.reset();
    if (::fdatasync(transfer.part.get()) != 0)
        return Failed(writeFailure(errno), transfer.status,
                      files.part + QStringLiteral(": ") + systemError(errno), transfer.onDisk);
    if (!renameFile(files.part, files.complete))
        return Failed(DownloadFailure::NotRenamed, transfer.status,
                      files.complete + QStringLiteral(": ") + systemError(errno), transfer.onDisk);
    transfer.part.close();
    // The record stays with the complete file: the next job for it asks whether it is current.
    if (!renameFile(files.validator, files.completeValidator))
        QFile::remove(files.completeValidator);
    return Succeeded(files.complete, transfer.status, transfer.onDisk, transfer.offset > 0,
                     transfer.whole);
}

// What a download and its HEAD request both ask: the job's address (plain http only where the
// caller trusts it, DownloadJob::url; redirections lead to https only), the connection's time
// limit and the job's authorities.
void setJobOptions(curl::Options& options, const DownloadJob& job, const QByteArray& url,
                   const QByteArray& authorities, const DownloadLimits& limits) {
    options.setBasics(url.constData(), limits.stallSeconds);
    options.onlyProtocols(isPlainHttp(job.url) ? "http,https" : "https",
                          long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    options.allowRedirects("https", long(CURLPROTO_HTTPS));
    options.set("CURLOPT_CONNECTTIMEOUT", CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    if (!authorities.isEmpty())
        options.set("CURLOPT_CAINFO", CURLOPT_CAINFO, authorities.constData());
}

DownloadResult attempt(const curl::Functions& lib, const DownloadJob& job, const JobFiles& files,
                       FileDownload::State& state, const std::stop_token& stop, bool* restart) {
    using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
    using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
    Easy curl(lib.easyInit(), lib.cleanup);
    if (!curl) return Failed(DownloadFailure::NetworkLibrary);
    Transfer transfer;
    transfer.job = &job;
    transfer.files = &files;
    transfer.state = &state;
    transfer.stop = stop;
    const Record record = savedRecord(files.validator, job.url);
    const qint64 partSize = QFileInfo(files.part).size();
    Headers headers(nullptr, lib.slistFreeAll);
    QByteArray range;
    if (!record.validator.isEmpty() && partSize > 0) {
        transfer.offset = partSize;
        transfer.partTotal = record.total;
        range = QByteArray::number(partSize) + '-';
        headers.reset(lib.slistAppend(nullptr, ("If-Range: " + record.validator).constData()));
    }
    const QByteArray url = job.url.toUtf8();
    const QByteArray authorities = QFile::encodeName(job.certificateAuthorities);
    char errorText[CURL_ERROR_SIZE] = {};
    curl::Options options(lib, curl.get());
    setJobOptions(options, job, url, authorities, CurrentDownloadLimits());
    options.set("CURLOPT_BUFFERSIZE", CURLOPT_BUFFERSIZE, kBufferBytes);
    if (!range.isEmpty()) options.set("CURLOPT_RANGE", CURLOPT_RANGE, range.constData());
    if (headers) options.set("CURLOPT_HTTPHEADER", CURLOPT_HTTPHEADER, headers.get());
    options.set("CURLOPT_ERRORBUFFER", CURLOPT_ERRORBUFFER, errorText);
    options.set("CURLOPT_NOPROGRESS", CURLOPT_NOPROGRESS, 0L);
    options.set("CURLOPT_XFERINFOFUNCTION", CURLOPT_XFERINFOFUNCTION, &onProgress);
    options.set("CURLOPT_XFERINFODATA", CURLOPT_XFERINFODATA, &transfer);
    // Tells a connection that could not be made from one that went silent; a library too old
    // to say so takes both for the latter.
    lib.setopt(curl.get(), CURLOPT_PREREQFUNCTION, &onConnected);
    lib.setopt(curl.get(), CURLOPT_PREREQDATA, &transfer);
    options.set("CURLOPT_HEADERFUNCTION", CURLOPT_HEADERFUNCTION, &onHeader);
    options.set("CURLOPT_HEADERDATA", CURLOPT_HEADERDATA, &transfer);
    options.set("CURLOPT_WRITEFUNCTION", CURLOPT_WRITEFUNCTION, &onBody);
    options.set("CURLOPT_WRITEDATA", CURLOPT_WRITEDATA, &transfer);
    if (!options.refused().isEmpty())
        return Failed(DownloadFailure::NetworkLibrary, 0, options.refused());

    const CURLcode code = lib.perform(curl.get());
    DownloadResult result =
        transfer.failure != DownloadFailure::None
            ? Failed(transfer.failure, transfer.status, transfer.detail, transfer.onDisk)
        : code == CURLE_OK
            ? complete(transfer)
            : Failed(failureOf(code, transfer), transfer.status, QString::fromUtf8(errorText),
                     transfer.onDisk, transfer.offset > 0);
    // Read after complete(): a reply without a body begins there.
    *restart = transfer.restart;
    return result;
}

// What stays in the way of the next try goes: a part of a file that is not there, not wanted or
// does not fit.
bool discardsPart(DownloadFailure failure) {
    switch (failure) {
        case DownloadFailure::NotFound:
        case DownloadFailure::ServerError:
        case DownloadFailure::TooLarge:
        case DownloadFailure::NotWindowsSetup:
        case DownloadFailure::DiskFull:
            return true;
        default:
            return false;
    }
}

DownloadResult run(const curl::Library& library, const DownloadJob& job, FileDownload::State& state,
                   const std::stop_token& stop) {
    if (!library.problem.isEmpty())
        return Failed(DownloadFailure::NetworkLibrary, 0, library.problem);
    if (!QDir().mkpath(job.folder))
        return Failed(DownloadFailure::FolderUnusable, 0,
                      job.folder + QStringLiteral(": not made"));
    const JobFiles files(job);
    takeUpKept(files, job.url);
    bool restart = false;
    DownloadResult result = attempt(library.functions, job, files, state, stop, &restart);
    if (restart) {
        files.discardPart();
        result = attempt(library.functions, job, files, state, stop, &restart);
    }
    if (discardsPart(result.failure)) files.discardPart();
    return result;
}

// A HEAD request for the size and validator of a file; the same options as a download's.
RemoteFile askFileInfo(const curl::Functions& lib, const DownloadJob& job) {
    using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
    RemoteFile info;
    Easy curl(lib.easyInit(), lib.cleanup);
    if (!curl) return info;
    Transfer transfer;  // only its headers are used
    transfer.job = &job;
    const QByteArray url = job.url.toUtf8();
    const QByteArray authorities = QFile::encodeName(job.certificateAuthorities);
    char errorText[CURL_ERROR_SIZE] = {};
    const DownloadLimits current = CurrentDownloadLimits();
    curl::Options options(lib, curl.get());
    setJobOptions(options, job, url, authorities, current);
    options.set("CURLOPT_TIMEOUT", CURLOPT_TIMEOUT, current.connectSeconds + current.stallSeconds);
    options.set("CURLOPT_NOBODY", CURLOPT_NOBODY, 1L);
    options.set("CURLOPT_ERRORBUFFER", CURLOPT_ERRORBUFFER, errorText);
    options.set("CURLOPT_HEADERFUNCTION", CURLOPT_HEADERFUNCTION, &onHeader);
    options.set("CURLOPT_HEADERDATA", CURLOPT_HEADERDATA, &transfer);
    if (!options.refused().isEmpty()) {
        info.detail = options.refused();
        return info;
    }
    const CURLcode code = lib.perform(curl.get());
    info.httpStatus = transfer.status;
    info.detail = QString::fromUtf8(errorText);
    if (code != CURLE_OK || transfer.status != 200 || transfer.contentLength < 0) return info;
    info.known = true;
    info.size = transfer.contentLength;
    info.validator = strongValidator(transfer.etag, transfer.lastModified);
    return info;
}

}  // namespace

bool LooksLikeWindowsSetup(const QByteArray& firstBytes) {
    return firstBytes.startsWith("MZ") || firstBytes.startsWith(kMsiSignature);
}

QString KeptRecordOf(const QString& completeFile) {
    return completeFile + QStringLiteral(".validator");
}

void CleanDownloads(const QString& folder, const QString& keepPrefix, const QDateTime& olderThan) {
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (!keepPrefix.isEmpty() && entry.fileName().startsWith(keepPrefix)) continue;
        if (entry.lastModified() < olderThan) QFile::remove(entry.filePath());
    }
}

bool NamedLikeWindowsSetup(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".msi"), Qt::CaseInsensitive);
}

DownloadLimits CurrentDownloadLimits() {
    return limits();
}

void SetDownloadLimits(const DownloadLimits& value) {
    limits() = value;
}

FileDownload::FileDownload(DownloadJob job)
    : job_(std::move(job)), state_(std::make_shared<State>()) {
    // The library is loaded here, on the user-interface thread, as its loading asks.
    const curl::Library& library = curl::Loaded();
    // Touches only the job (a copy), the loaded library and the shared state.
    worker_ = std::jthread([&library, job = job_, state = state_](std::stop_token stop) {
        state->result = run(library, job, *state, stop);
        state->finished = true;
    });
}

FileDownload::~FileDownload() {
    cancel();
}

void FileDownload::cancel() {
    worker_.request_stop();
}

RemoteFile AskFileInfo(const DownloadJob& job) {
    const curl::Library& library = curl::Loaded();  // loaded on this thread, as its loading asks
    if (!library.problem.isEmpty()) return {};
    RemoteFile info;
    std::atomic_bool done{false};
    // The window keeps painting while the server answers.
    std::jthread worker([&library, &job, &info, &done] {
        info = askFileInfo(library.functions, job);
        done = true;
    });
    Ui().waitWithoutInput([&done] { return done.load(); });
    return info;
}

}  // namespace kv
