// Connecting and downloading over libcurl.
#include "installer/engine/cmp_TNetInstallLocation.h"

#include "installer/engine/InstallHost.h"
#include "installer/engine/cmp_TNetInstallLocation_Internal.h"
#include "platform/rtl/AtomicFile.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <climits>
#include <exception>
#include <mutex>

using net_detail::State;

namespace {

// Used both as libcurl's receive buffer size and as the largest piece that Body hands to the
// events and the file at one time.
constexpr int kBlockSize = 8192;
// A server's reply goes into a message the user reads: one line of
// printable text, shortened.
constexpr int kMaxResponse = 200;

// Internet error codes the messages name.
constexpr int kErrInternalError = 12004;
// These are values from the table that NetErrorCodeName reads. For example, kErrCannotConnect,
// 12029, is index 28 of the 12001 range: "ERROR_INTERNET_CANNOT_CONNECT".
constexpr int kErrTimeout = 12002;
constexpr int kErrExtendedError = 12003;
constexpr int kErrInvalidUrl = 12005;
constexpr int kErrUnrecognizedScheme = 12006;
constexpr int kErrNameNotResolved = 12007;
constexpr int kErrLoginFailure = 12015;
constexpr int kErrOperationCancelled = 12017;
constexpr int kErrItemNotFound = 12028;
constexpr int kErrCannotConnect = 12029;
constexpr int kErrConnectionAborted = 12030;
constexpr int kErrConnectionReset = 12031;
constexpr int kErrInvalidServerResponse = 12152;

// Maps a libcurl result to the code that NetLastErrorCode reports. For example,
// CURLE_COULDNT_RESOLVE_HOST gives 12007, "ERROR_INTERNET_NAME_NOT_RESOLVED". The HTTP check comes
// before the switch, because the switch would turn those two results into 12006 and 12003.
int InternetErrorOf(CURLcode code, bool http) {
  // An HTTP request names only http: an unknown protocol is the server's
  // reply that is no HTTP.
  if (http && (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_WEIRD_SERVER_REPLY))
    return kErrInvalidServerResponse;
  switch (code) {
    case CURLE_OK: return 0;
    case CURLE_UNSUPPORTED_PROTOCOL: return kErrUnrecognizedScheme;
    case CURLE_URL_MALFORMAT: return kErrInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST: return kErrNameNotResolved;
    case CURLE_COULDNT_CONNECT: return kErrCannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return kErrTimeout;
    case CURLE_LOGIN_DENIED: return kErrLoginFailure;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE: return kErrExtendedError;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR: return kErrOperationCancelled;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return kErrConnectionAborted;
    case CURLE_SEND_ERROR: return kErrConnectionReset;
    default: return kErrInternalError;
  }
}

void SetLastError(int code) {
  State().lastError = code;
}

// Printable ASCII only (each run of anything else becomes one blank),
// at most kMaxResponse characters, "..." marking a cut.
QString PrintableResponse(const QByteArray& bytes) {
  // For example, the bytes "230 OK\r\n" give "230 OK": the trailing gap never adds a blank, and
  // trimming removes any other blank.
  QString text;
  bool gap = false;
  for (const char c : bytes) {
    if (c >= 0x20 && c < 0x7f) {
      if (gap && !text.isEmpty())
        text += QLatin1Char(' ');
      gap = false;
      text += QLatin1Char(c);
    } else {
      gap = true;
    }
    // Reading stops at 201 characters, and the cut below turns them into 197 characters plus
    // "...", which is 200 in all.
    if (text.size() > kMaxResponse)
      break;
  }
  text = text.trimmed();
  if (text.size() > kMaxResponse)
    text = text.left(kMaxResponse - 3) + QStringLiteral("...");
  return text;
}

// An empty result, such as the blank line that ends an HTTP header block, does not overwrite the
// status line kept before it.
void NoteResponse(const QByteArray& line) {
  const QString text = PrintableResponse(line);
  if (!text.isEmpty())
    State().lastResponse = text;
}

QString Text(const char* text) {
  return QString::fromLatin1(text);
}

// Keeps '/' so the path's separators survive. For example, "my dir/a b.cab" becomes
// "my%20dir/a%20b.cab".
QByteArray EncodedPath(const QString& path) {
  return QUrl::toPercentEncoding(path, "/");
}

using TCurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

// One request on the session, with its replies parsed as they come and the
// body handed over block by block. Exceptions of the handlers are kept and
// raised again after libcurl returns.
class TCustomNetInstallLocation::TDownload {
 public:
  TDownload(TCustomNetInstallLocation& location, bool http)
      : location_(location), http_(http) {}

  // Runs the request; false when libcurl reported a failure (code()).
  bool Perform(const QByteArray& url, bool noBody) {
    // The single handle of the session serves every request; curl_easy_reset clears the earlier
    // request's options but keeps libcurl's connection cache, so a logged-in FTP connection can be
    // used again.
    CURL* h = location_.session_->Handle();
    curl_easy_reset(h);
    const TLoginInformation& login = *location_.LoginInformation();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Only the requested protocol is accepted, and a redirect may lead only to http, at most ten
    // times.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, http_ ? "http" : "ftp");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(kBlockSize));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(location_.connectTimeoutMs_));
    // The idle time-out in milliseconds is rounded up to whole seconds with a minimum of 1. For
    // example, 2500 ms gives (2500 + 999) / 1000 = 3, and 0 gives 1.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>(std::max(1, (location_.transferTimeoutMs_ + 999) / 1000)));
    if (noBody)
      curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    QByteArray user;
    QByteArray password;
    if (!login.Anonymous()) {
      user = login.Username().toUtf8();
      password = login.Password().toUtf8();
      curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
      curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
      if (http_)
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    }
    // The header list has to live until curl_easy_perform returns, because libcurl keeps only its
    // pointer; the unique_ptr frees it when Perform ends.
    TCurlList headers(nullptr, &curl_slist_free_all);
    if (http_) {
      headers.reset(curl_slist_append(nullptr, "Accept: */*"));
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    }
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &TDownload::HeaderThunk);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &TDownload::WriteThunk);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, &TDownload::PrereqThunk);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TDownload::ProgressThunk);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);

    // Cleared so that a failure message does not show a reply that belongs to an earlier request.
    State().lastResponse.clear();
    // Starts the idle clock that ProgressThunk measures from.
    lastActivity_ = Clock::now();
    code_ = curl_easy_perform(h);
    // An exception from the body handler could not pass through libcurl's C frames, so it was kept
    // and is raised here, before lastError is touched.
    if (failure_)
      std::rethrow_exception(failure_);
    // ProgressThunk's abort shows up as CURLE_ABORTED_BY_CALLBACK; it is reported as a time-out
    // (12002) instead of a cancel.
    if (timedOut_)
      code_ = CURLE_OPERATION_TIMEDOUT;
    // Only a finished request asks libcurl for the status; otherwise the status parsed from the
    // header lines stays.
    if (http_ && code_ == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
      status_ = static_cast<int>(status);
    }
    SetLastError(InternetErrorOf(code_, http_));
    return code_ == CURLE_OK;
  }

  CURLcode Code() const { return code_; }
  bool Connected() const { return connected_; }
  bool Opened() const { return opened_; }
  bool Aborted() const { return aborted_; }
  int Status() const { return status_; }
  int Total() const { return total_; }

  // Makes the downloaded file the local file.
  void Commit() {
    // Nothing is written when no byte arrived, because file_ is made with the first block.
    try {
      if (file_)
        file_->Commit();
    } catch (const EAtomicFileError&) {
      RaiseWriteError();
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  // Returning the full size lets libcurl go on; each header line or FTP reply also counts as
  // activity for the idle check.
  static size_t HeaderThunk(char* data, size_t size, size_t count, void* self) {
    auto* d = static_cast<TDownload*>(self);
    d->lastActivity_ = Clock::now();
    d->Header(QByteArray(data, static_cast<qsizetype>(size * count)));
    return size * count;
  }
  // Returning 0, which is less than libcurl handed over, stops the transfer with
  // CURLE_WRITE_ERROR, either for an abort, an error page or a kept exception.
  static size_t WriteThunk(char* data, size_t size, size_t count, void* self) {
    auto* d = static_cast<TDownload*>(self);
    d->lastActivity_ = Clock::now();
    try {
      return d->Body(data, size * count) ? size * count : 0;
    } catch (...) {
      d->failure_ = std::current_exception();
      return 0;
    }
  }
  // Runs once the connection stands, before the request is sent. connected_ tells a server that
  // was never reached apart from a request that failed, and it switches on the idle check.
  static int PrereqThunk(void* self, char*, char*, int, int) {
    auto* d = static_cast<TDownload*>(self);
    d->connected_ = true;
    d->lastActivity_ = Clock::now();
    return CURL_PREREQFUNC_OK;
  }
  // Returning non-zero makes libcurl abort. For example, with a time-out of 30000 ms, 30001 ms
  // without any header, body or connect event ends the request.
  static int ProgressThunk(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* d = static_cast<TDownload*>(self);
    if (!d->connected_)
      return 0;  // libcurl's connect time-out holds until then
    const auto idle =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - d->lastActivity_);
    if (idle.count() <= d->location_.transferTimeoutMs_)
      return 0;
    d->timedOut_ = true;
    return 1;
  }

  // Every HTTP status line, whether for a redirect or the final answer, resets contentLength_, so
  // the length that is kept belongs to the last response; 15 is the length of "content-length:".
  void Header(const QByteArray& line) {
    if (http_) {
      if (line.startsWith("HTTP/")) {
        NoteResponse(line);
        const QList<QByteArray> parts = line.simplified().split(' ');
        status_ = parts.size() > 1 ? parts[1].toInt() : 0;
        contentLength_ = 0;
      } else if (line.toLower().startsWith("content-length:")) {
        bool ok = false;
        const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
        // A length that does not parse, is not positive or does not fit an int becomes 0, meaning
        // unknown to the OnDataReceived handlers.
        contentLength_ = ok && length > 0 && length <= INT_MAX ? static_cast<int>(length) : 0;
      }
      return;
    }
    // Every FTP reply line is kept, so a failure message shows the server's last words.
    NoteResponse(line);
    // The only 213 reply asked for is the one to SIZE.
    if (line.startsWith("213 ")) {
      bool ok = false;
      const qint64 size = line.mid(4).trimmed().toLongLong(&ok);
      ftpSize_ = ok && size > 0 && size <= INT_MAX ? static_cast<int>(size) : 0;
    } else if (line.startsWith("150") || line.startsWith("125")) {
      opened_ = true;
    }
  }

  // A chunk is split into blocks of at most kBlockSize. For example, 20000 bytes give 8192, 8192
  // and 3616. Each block fires the events, lets the installer process messages, checks for an
  // abort and only then is written, so an aborted block never reaches the file.
  bool Body(const char* data, size_t size) {
    if (http_) {
      if (status_ < 200 || status_ > 299)
        return false;  // an error page is no file: not read
      opened_ = true;
    }
    const int fileSize = http_ ? contentLength_ : ftpSize_;
    while (size > 0) {
      const int block = static_cast<int>(std::min<size_t>(size, kBlockSize));
      // Checked before the addition, so total_ never passes INT_MAX.
      if (total_ > INT_MAX - block)
        throw ENIL_ReadFile(Text(kNilReadFile), {location_.remoteFileName_});
      total_ += block;
      const QString& remote = location_.remoteFileName_;
      if (location_.OnDataReceived)
        location_.OnDataReceived(&location_, remote, block, total_, fileSize, data);
      if (location_.DataReceivedHook)
        location_.DataReceivedHook(&location_, remote, block, total_, fileSize, data);
      ProcessInstallMessages();
      // The message processing above is where the user can set the abort flag.
      if (DownloadAborted()) {
        aborted_ = true;
        return false;
      }
      try {
        // The file is made with the first block, so an empty or failed download leaves no file
        // behind.
        if (!file_)
          file_ = std::make_unique<TAtomicFile>(location_.localFileName_);
        file_->Write(data, block);
      } catch (const EAtomicFileError&) {
        RaiseWriteError();
      }
      data += block;
      size -= static_cast<size_t>(block);
    }
    return true;
  }

  [[noreturn]] void RaiseWriteError() const {
    throw ENIL_WriteDestFile(Text(kNilWriteDestFile),
                             {location_.Name(), location_.localFileName_});
  }

  TCustomNetInstallLocation& location_;
  bool http_;
  CURLcode code_ = CURLE_OK;
  // Holds an exception from Body until Perform can rethrow it outside libcurl.
  std::exception_ptr failure_;
  Clock::time_point lastActivity_;
  bool connected_ = false;
  bool opened_ = false;
  bool aborted_ = false;
  bool timedOut_ = false;
  // Set from the parsed status line and, after a finished request, from libcurl; outside 200 to
  // 299, Body refuses the data.
  int status_ = 0;
  // The size reported to the OnDataReceived handlers: Content-Length for HTTP, the reply to SIZE
  // for FTP, and 0 when unknown.
  int contentLength_ = 0;
  int ftpSize_ = 0;
  int total_ = 0;
  // Written piece by piece and made the local file only by Commit.
  std::unique_ptr<TAtomicFile> file_;
};

// curl_global_init runs once per process; its result is kept, so every later call after a failure
// throws again. Both ftp and http have to be in libcurl's protocol list, and loaded_ is set only
// when they are.
void TCustomNetInstallLocation::LoadWinInet() {
  static std::once_flag once;
  static CURLcode init = CURLE_OK;
  std::call_once(once, [] { init = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (init != CURLE_OK)
    throw ENIL_FailLoadWININET(Text(kNilFailLoadWININET));
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  bool ftp = false;
  bool http = false;
  for (const char* const* p = info->protocols; p != nullptr && *p != nullptr; ++p) {
    ftp = ftp || qstrcmp(*p, "ftp") == 0;
    http = http || qstrcmp(*p, "http") == 0;
  }
  if (!ftp)
    throw ENIL_FailLoadDLLProc(Text(kNilFailLoadDLLProc), {QStringLiteral("FtpOpenFile")});
  if (!http)
    throw ENIL_FailLoadDLLProc(Text(kNilFailLoadDLLProc), {QStringLiteral("HttpOpenRequest")});
  loaded_ = true;
}

// A host name that would change the address it is put into is refused.
void TCustomNetInstallLocation::CheckHostname() const {
  const QString host = loginInformation_->Hostname();
  bool bad = host.trimmed().isEmpty();
  for (QChar c : host)
    bad = bad || c.unicode() <= 0x20 || QStringLiteral("/\\@?#%").contains(c);
  if (bad)
    throw ENIL_OpenService(Text(kNilOpenService), {host});
}

void TCustomNetInstallLocation::Connect() {
  // Set first, so that a message from any failure below names this location's host.
  State().lastConnected = this;
  if (!loaded_)
    LoadWinInet();
  if (!session_) {
    auto session = std::make_unique<TNetSession>();
    if (session->Handle() == nullptr)
      throw ENIL_OpenSession(Text(kNilOpenSession));
    session_ = std::move(session);
  }
  const bool login = !connected_;
  // An HTTP login sends nothing: it succeeds once the host name passes the check, and each
  // download then proves the server.
  if (login) {
    if (OnBeforeLogin)
      OnBeforeLogin(this);
    CheckHostname();
    if (loginInformation_->Protocol() == ipHTTP) {
      connected_ = true;
      if (OnAfterLogin)
        OnAfterLogin(this);
      return;
    }
  }
  // FTP goes to the server even when already connected, so the directory is checked again each
  // time; ConnectFtp then skips OnAfterLogin.
  if (loginInformation_->Protocol() == ipFTP)
    ConnectFtp();
}

namespace {

QByteArray FtpDirectoryUrl(const TLoginInformation& login) {
  QString path = NetServerPath(login.Directory());
  if (!path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return "ftp://" + login.Hostname().toUtf8() + "/" + EncodedPath(path);
}

QByteArray HttpUrl(const TLoginInformation& login, const QString& remoteName) {
  const QString path = NetHttpObjectPath(login.Directory(), remoteName);
  const QByteArray slash = path.startsWith(QLatin1Char('/')) ? "" : "/";
  return "http://" + login.Hostname().toUtf8() + slash + EncodedPath(path);
}

// Failures of the connection itself, before any reply to a request.
bool IsConnectFailure(CURLcode code) {
  // Each of these means the server was not reached or refused the login, so the connection has to
  // be set up again.
  return code == CURLE_LOGIN_DENIED || code == CURLE_COULDNT_CONNECT ||
         code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_URL_MALFORMAT;
}

}  // namespace

// Logs in (when not connected) and changes to the directory in one request.
void TCustomNetInstallLocation::ConnectFtp() {
  // A request without a body for the directory URL does the login and the directory change at
  // once; success proves both.
  const bool login = !connected_;
  TDownload request(*this, false);
  if (request.Perform(FtpDirectoryUrl(*loginInformation_), true)) {
    connected_ = true;
    if (login && OnAfterLogin)
      OnAfterLogin(this);
    return;
  }
  // The server was not reached, so connected_ is cleared and the next Connect logs in again.
  if (IsConnectFailure(request.Code()) || !request.Connected()) {
    connected_ = false;
    throw ENIL_OpenService(Text(kNilOpenService), {loginInformation_->Hostname()});
  }
  // The login worked and only the directory change failed, so the connection counts as made and
  // OnAfterLogin still fires before the directory error.
  connected_ = true;
  if (login && OnAfterLogin)
    OnAfterLogin(this);
  throw ENIL_FTPSetDir(Text(kNilFTPSetDir), {NetServerPath(loginInformation_->Directory())});
}

// Connect may throw before anything is stored; remoteFileName_ and localFileName_ are set before
// the request because Body and the error messages read them.
void TCustomNetInstallLocation::DownloadFile(const QString& remoteName, const QString& localName) {
  Connect();
  remoteFileName_ = remoteName;
  localFileName_ = localName;
  if (OnBeforeDownload)
    OnBeforeDownload(this);
  TDownload download(*this, loginInformation_->Protocol() == ipHTTP);
  const QByteArray url = loginInformation_->Protocol() == ipHTTP
                             ? HttpUrl(*loginInformation_, remoteName)
                             : FtpDirectoryUrl(*loginInformation_) + EncodedPath(remoteName);
  const bool done = download.Perform(url, false);
  if (download.Aborted()) {
    if (OnAfterDownload)
      OnAfterDownload(this, true);
    // Cleared so that the next download does not stop at its first block.
    SetDownloadAborted(false);
    throw EAIUserAbort();
  }
  const QString& host = loginInformation_->Hostname();
  if (loginInformation_->Protocol() == ipHTTP) {
    const int status = download.Status();
    // An error page stops the transfer at its first bytes: the answer is its
    // status, not the stop.
    const bool answered = done || download.Code() == CURLE_WRITE_ERROR;
    // Each answer sets lastError before the throw, because the ENIL message reads it when it is
    // constructed.
    if (answered && (status == 404 || status == 410)) {
      SetLastError(kErrItemNotFound);
      throw ENIL_FileNotFound(Text(kNilFileNotFound), {remoteName});
    }
    if (answered && (status < 200 || status > 299)) {
      // The server said why: its status line is the response.
      SetLastError(kErrExtendedError);
      // 401 and 407 mean the login was refused, so the error names the host, not the file.
      if (status == 401 || status == 407)
        throw ENIL_OpenService(Text(kNilOpenService), {host});
      throw ENIL_HTTPOpenFile(Text(kNilHTTPOpenFile), {remoteName});
    }
    // Nothing was opened and no answer came, so the request itself did not go through.
    if (!done && !download.Opened())
      throw ENIL_HTTPSendRequest(Text(kNilHTTPSendRequest), {remoteName});
  } else if (!done) {
    const CURLcode code = download.Code();
    if (IsConnectFailure(code) || !download.Connected()) {
      connected_ = false;
      throw ENIL_OpenService(Text(kNilOpenService), {host});
    }
    if (!download.Opened())
      throw ENIL_FTPOpenFile(Text(kNilFTPOpenFile), {remoteName});
  }
  // The data transfer had started (HTTP 2xx body, or FTP 150 or 125) and then broke off.
  if (!done)
    throw ENIL_ReadFile(Text(kNilReadFile), {remoteName});
  // An empty file is treated as missing; with no block received, no local file was made either.
  if (download.Total() < 1) {
    SetLastError(kErrItemNotFound);
    throw ENIL_FileNotFound(Text(kNilFileNotFound), {remoteName});
  }
  // Commit runs before OnAfterDownload, so the handler sees the finished local file.
  download.Commit();
  if (OnAfterDownload)
    OnAfterDownload(this, false);
}
