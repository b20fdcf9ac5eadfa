#pragma once
// FileDownload: one file fetched to disk, streamed as it comes (memory stays flat whatever its
// size), into "NAME.part" in a folder of the user's cache, renamed to NAME only once it is
// complete. A later try resumes the part with a range request that the server honours only while
// the file is the one begun (If-Range with its ETag or Last-Modified, kept beside the part in
// "NAME.part.validator"), after a cancel, a lost connection, a kill or a reboot; a changed file
// starts over.
//
// Errors: every way the transfer ends is a DownloadResult with its failure; nothing is thrown.
// What stays on disk after a failure is what helps the next try: the part after a cancel, a stall,
// a lost connection or a short reply; nothing after a refusal (404, a file too large, one that is
// no Windows setup, a full disk). A complete file keeps its record ("NAME.validator"): the next
// job for it asks the server whether it is still the file offered (a range request from its end,
// which the server answers with 416 for the same file) and finishes without a download when it
// is.
//
// The bytes go to disk while they come (written back every few megabytes), so that the flush
// before the file is called complete waits for the last few megabytes only.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace kv {

enum class DownloadFailure {
    None,
    Cancelled,
    NotFound,            // 404 or 410
    ServerError,         // another status that is no file
    CertificateRefused,  // the server's certificate is not trusted
    NoConnection,        // none made, or lost in the middle
    Stalled,             // no byte within the stall time
    ShortReply,          // the connection ended before the announced length
    DiskFull,            // not enough free space for the announced length, or none left
    TooLarge,            // above the size ceiling
    NotWindowsSetup,     // the first bytes are no PE file and no Windows Installer package
    NetworkLibrary,      // libcurl cannot be used
    RedirectRefused,     // a redirection to an address that is not allowed (no https), or too many
    FolderUnusable,      // the folder cannot be made, or the file not written in it
    NotRenamed,          // complete, but the part could not take the file's name
};

struct DownloadResult {
    DownloadFailure failure = DownloadFailure::None;
    long httpStatus = 0;
    QString detail;         // the network library's or the file system's word, for the support log
    QString file;           // the complete file (success only)
    qint64 size = 0;        // its size, or what is on disk after a failure
    bool resumed = false;   // the transfer continued a part left by an earlier try
    bool wasWhole = false;  // the part or kept file on disk was already the whole file
};

struct DownloadJob {
    QString url;     // https, or plain http where the caller trusts the address (a loopback one)
    QString folder;  // native path of the folder for NAME.part and NAME
    QString name;    // NAME: a plain file name
    qint64 maxBytes = 0;      // the ceiling; 0 for none
    bool needsSetup = false;  // the first bytes must say PE file or Windows Installer package
    QString certificateAuthorities;  // a file of trusted authorities instead of the system's
};

// What a setup's first bytes say: "MZ" (a PE file) or the compound-file signature of a Windows
// Installer package.
bool LooksLikeWindowsSetup(const QByteArray& firstBytes);

// A file name that names a Windows setup: it ends in ".exe" or ".msi" (any letter case).
bool NamedLikeWindowsSetup(const QString& fileName);

// The record kept beside a complete file ("NAME.validator"); it goes with the file.
QString KeptRecordOf(const QString& completeFile);

// Removes the files of a downloads folder last changed before olderThan: parts and kept setups
// that no try has touched since. Files whose names begin with keepPrefix (a job's) stay.
void CleanDownloads(const QString& folder, const QString& keepPrefix, const QDateTime& olderThan);

// Time limits; tests shorten them.
struct DownloadLimits {
    long connectSeconds = 60;
    long stallSeconds = 30;
};
DownloadLimits CurrentDownloadLimits();
void SetDownloadLimits(const DownloadLimits& limits);

// The transfer of one job on a thread of its own, started at construction; the owner polls
// progress() and finished() from the user-interface thread. Destroying it cancels the transfer
// and joins its thread.
class FileDownload {
  public:
    explicit FileDownload(DownloadJob job);
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    const DownloadJob& job() const { return job_; }
    qint64 received() const { return state_->received.load(); }  // bytes on disk, part included
    qint64 total() const { return state_->total.load(); }        // -1 while unknown
    // The bytes on disk that the running reply continues (a resumed part), -1 until a reply has
    // begun.
    qint64 replyFrom() const { return state_->replyFrom.load(); }
    bool finished() const { return state_->finished.load(); }
    void cancel();
    // Once finished() is true.
    const DownloadResult& result() const { return state_->result; }

    struct State {
        std::atomic<qint64> received{0};
        std::atomic<qint64> total{-1};
        std::atomic<qint64> replyFrom{-1};
        std::atomic_bool finished{false};
        DownloadResult result;
    };

  private:
    DownloadJob job_;
    std::shared_ptr<State> state_;
    std::jthread worker_;
};

// What the server says of a file without sending it (a HEAD request with the job's address and
// authorities): whether it is there, its size and its validator. Waits for the answer, the
// windows painting meanwhile.
struct RemoteFile {
    bool known = false;  // the server answered 200 with a length
    long httpStatus = 0;
    qint64 size = -1;
    QByteArray validator;  // a strong ETag, else Last-Modified; empty when it gives neither
    QString detail;        // the network library's word, for the support log
};
RemoteFile AskFileInfo(const DownloadJob& job);

}  // namespace kv
