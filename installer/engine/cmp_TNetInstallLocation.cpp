/*
 * Keeps the network location's login data, published properties, process-wide net state, path
 * helpers and error-code names. Each setter of TCustomLoginInformation except SetDirectory calls
 * LoginChanged on the owning location, which clears connected_, so the next Connect logs in again.
 * TNetState records the last connected location, the abort flag, the last error code and the last
 * server reply; the transfer code writes it and the accessors here read it. Every ENIL builds its
 * message from that state when it is constructed, so the error and reply have to be recorded
 * before the throw. The reset hook puts the state back to its defaults.
 */
#include "installer/engine/cmp_TNetInstallLocation.h"

#include "installer/engine/cmp_TNetInstallLocation_Internal.h"
#include "platform/rtl/ProcessState.h"

#include <iterator>

namespace net_detail {

// Built on the first call and shared by every source file through net_detail::State(); its fields
// point to nothing they own.
TNetState& State() {
  static TNetState state;  // cleared by the reset hook
  return state;
}

}  // namespace net_detail

using net_detail::State;
using net_detail::TNetState;

namespace {

// The reset hook replaces the whole state with a default TNetState, which clears lastConnected,
// the abort flag, the error code and the reply together.
const TResetHook kResetNetState([] { State() = TNetState(); });

// Fills kNilMessage with four values: the caller's text, the name of the last error code, the host
// of the last connected location (empty when there is none), and the last server reply, or
// kNilNoResponse when no reply was kept.
QString NilMessage(const QString& text) {
  const TCustomNetInstallLocation* last = State().lastConnected;
  const QString host = last ? last->LoginInformation()->Hostname() : QString();
  const QString response =
      State().lastResponse.isEmpty() ? QString::fromLatin1(kNilNoResponse) : State().lastResponse;
  return Format(QString::fromLatin1(kNilMessage),
                {text, NetErrorCodeName(State().lastError), host, response});
}

}  // namespace

// ---------------------------------------------------------------- login

TCustomLoginInformation::TCustomLoginInformation(TCustomNetInstallLocation* location)
    : location_(location) {}

// A login object that has no location, such as one built only to copy from, changes nothing else.
void TCustomLoginInformation::Changed() {
  if (location_ != nullptr)
    location_->LoginChanged();
}

void TCustomLoginInformation::SetAnonymous(bool value) {
  anonymous_ = value;
  Changed();
}
// Does not call Changed, because the directory is not part of the login: every FTP connect and
// every download puts it into the URL again.
void TCustomLoginInformation::SetDirectory(const QString& value) {
  directory_ = value;
}
void TCustomLoginInformation::SetHostname(const QString& value) {
  hostname_ = value;
  Changed();
}
void TCustomLoginInformation::SetPassword(const QString& value) {
  password_ = value;
  Changed();
}
void TCustomLoginInformation::SetProtocol(TInternetProtocol value) {
  protocol_ = value;
  Changed();
}
void TCustomLoginInformation::SetUsername(const QString& value) {
  username_ = value;
  Changed();
}

// An anonymous login needs only a non-blank host name; otherwise a non-blank value in any one of
// host, password or username is enough. Blanks alone count as empty.
bool TCustomLoginInformation::IsComplete() const {
  if (anonymous_)
    return !hostname_.trimmed().isEmpty();
  return !hostname_.trimmed().isEmpty() || !password_.trimmed().isEmpty() ||
         !username_.trimmed().isEmpty();
}

// Copies through the setters, so each value that calls Changed drops the location's connection
// once; a source of any other type falls back to TPersistent::Assign.
void TCustomLoginInformation::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCustomLoginInformation*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  SetAnonymous(other->anonymous_);
  SetDirectory(other->directory_);
  SetHostname(other->hostname_);
  SetPassword(other->password_);
  SetProtocol(other->protocol_);
  SetUsername(other->username_);
}

TPersistent* TCustomLoginInformation::GetOwner() const {
  return location_;
}

namespace {
const TEnumInfo kInternetProtocolIdents{"ipFTP", "ipHTTP"};
}  // namespace

// Anonymous defaults to true and Protocol to ipFTP; Protocol is streamed by the names in
// kInternetProtocolIdents.
void TCustomLoginInformation::DeclareProperties(
    TClassBuilder<TCustomLoginInformation, TPersistent>& b) {
  using L = TCustomLoginInformation;
  b.Property("Anonymous", &L::Anonymous, &L::SetAnonymous).Default(true);
  b.Property("Directory", &L::Directory, &L::SetDirectory);
  b.Property("Hostname", &L::Hostname, &L::SetHostname);
  b.Property("Password", &L::Password, &L::SetPassword);
  b.Property("Protocol", &L::Protocol, &L::SetProtocol, kInternetProtocolIdents).Default(ipFTP);
  b.Property("Username", &L::Username, &L::SetUsername);
}

// ---------------------------------------------------------------- location

TCustomNetInstallLocation::TCustomNetInstallLocation(TComponent* owner)
    : TComponent(owner), loginInformation_(std::make_unique<TLoginInformation>(this)) {}

// Clears lastConnected when it points here, so that a later NilMessage does not read a destroyed
// location's host.
TCustomNetInstallLocation::~TCustomNetInstallLocation() {
  if (State().lastConnected == this)
    State().lastConnected = nullptr;
  session_.reset();
}

// Copies the values into the object the location already owns instead of taking the pointer, so
// loginInformation_ stays valid for the location's whole life.
void TCustomNetInstallLocation::SetLoginInformation(TLoginInformation* value) {
  loginInformation_->Assign(value);
}

// The session stays open; only the flag is cleared, and Connect then runs the login steps again.
void TCustomNetInstallLocation::LoginChanged() {
  connected_ = false;
}

// The properties and events are those of TCustomNetInstallLocation, published on the concrete
// class.
void TNetInstallLocation::DeclareProperties(
    TClassBuilder<TNetInstallLocation, TCustomNetInstallLocation>& b) {
  using L = TCustomNetInstallLocation;
  b.Object("LoginInformation", &L::LoginInformation);
  b.Event("OnAfterDownload", &L::OnAfterDownload);
  b.Event("OnAfterLogin", &L::OnAfterLogin);
  b.Event("OnBeforeDownload", &L::OnBeforeDownload);
  b.Event("OnBeforeLogin", &L::OnBeforeLogin);
  b.Event("OnDataReceived", &L::OnDataReceived);
}

// ---------------------------------------------------------------- globals

TNetInstallLocation& GlobalNetInstallLocation() {
  // One location per process, made with no owner by the factory.
  return ProcessObject<TNetInstallLocation>(
      [] { return std::make_unique<TNetInstallLocation>(nullptr); });
}

TCustomNetInstallLocation* LastConnectedNetLocation() {
  return State().lastConnected;
}

bool DownloadAborted() {
  return State().aborted;
}

void SetDownloadAborted(bool value) {
  State().aborted = value;
}

int NetLastErrorCode() {
  return State().lastError;
}

QString NetLastResponse() {
  return State().lastResponse;
}

// A blank directory becomes the server root "/"; otherwise backslashes turn into slashes and
// nothing else changes. For example, "pub\setup" becomes "pub/setup".
QString NetServerPath(const QString& directory) {
  if (directory.trimmed().isEmpty())
    return QStringLiteral("/");
  QString path = directory;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

// A separator is appended before the conversion. For example, "pub" and "a.cab" give "pub\" and
// then "pub/a.cab"; an empty directory gives "\", which is not blank, so the result is "/a.cab".
QString NetHttpObjectPath(const QString& directory, const QString& remoteName) {
  QString dir = directory;
  if (!dir.endsWith(QLatin1Char('\\')))
    dir += QLatin1Char('\\');
  return NetServerPath(dir) + remoteName;
}

namespace {

// A run of consecutive codes: names[i] is the name of code first + i, for i from 0 to count - 1.
struct TErrorRange {
  int first;
  const char* const* names;
  int count;
};

const char* const kInvalidHandle[] = {"ERROR_INVALID_HANDLE"};
const char* const kNames12001[] = {"ERROR_INTERNET_OUT_OF_HANDLES", "ERROR_INTERNET_TIMEOUT", "ERROR_INTERNET_EXTENDED_ERROR",
      "ERROR_INTERNET_INTERNAL_ERROR", "ERROR_INTERNET_INVALID_URL",
      "ERROR_INTERNET_UNRECOGNIZED_SCHEME", "ERROR_INTERNET_NAME_NOT_RESOLVED",
      "ERROR_INTERNET_PROTOCOL_NOT_FOUND", "ERROR_INTERNET_INVALID_OPTION",
      "ERROR_INTERNET_BAD_OPTION_LENGTH", "ERROR_INTERNET_OPTION_NOT_SETTABLE",
      "ERROR_INTERNET_SHUTDOWN", "ERROR_INTERNET_INCORRECT_USER_NAME",
      "ERROR_INTERNET_INCORRECT_PASSWORD", "ERROR_INTERNET_LOGIN_FAILURE",
      "ERROR_INTERNET_INVALID_OPERATION", "ERROR_INTERNET_OPERATION_CANCELLED",
      "ERROR_INTERNET_INCORRECT_HANDLE_TYPE", "ERROR_INTERNET_INCORRECT_HANDLE_STATE",
      "ERROR_INTERNET_NOT_PROXY_REQUEST", "ERROR_INTERNET_REGISTRY_VALUE_NOT_FOUND",
      "ERROR_INTERNET_BAD_REGISTRY_PARAMETER", "ERROR_INTERNET_NO_DIRECT_ACCESS",
      "ERROR_INTERNET_NO_CONTEXT", "ERROR_INTERNET_NO_CALLBACK",
      "ERROR_INTERNET_REQUEST_PENDING", "ERROR_INTERNET_INCORRECT_FORMAT",
      "ERROR_INTERNET_ITEM_NOT_FOUND", "ERROR_INTERNET_CANNOT_CONNECT",
      "ERROR_INTERNET_CONNECTION_ABORTED", "ERROR_INTERNET_CONNECTION_RESET",
      "ERROR_INTERNET_FORCE_RETRY"};
const char* const kNames12036[] = {"ERROR_INTERNET_HANDLE_EXISTS"};
const char* const kNames12041[] = {"ERROR_INTERNET_MIXED_SECURITY"};
const char* const kNames12110[] = {"ERROR_FTP_TRANSFER_IN_PROGRESS", "ERROR_FTP_DROPPED"};
const char* const kNames12130[] = {"ERROR_GOPHER_PROTOCOL_ERROR", "ERROR_GOPHER_NOT_FILE", "ERROR_GOPHER_DATA_ERROR",
      "ERROR_GOPHER_END_OF_DATA", "ERROR_GOPHER_INVALID_LOCATOR",
      "ERROR_GOPHER_INCORRECT_LOCATOR_TYPE", "ERROR_GOPHER_NOT_GOPHER_PLUS",
      "ERROR_GOPHER_ATTRIBUTE_NOT_FOUND", "ERROR_GOPHER_UNKNOWN_LOCATOR"};
const char* const kNames12150[] = {"ERROR_HTTP_HEADER_NOT_FOUND", "ERROR_HTTP_DOWNLEVEL_SERVER",
      "ERROR_HTTP_INVALID_SERVER_RESPONSE", "ERROR_HTTP_INVALID_HEADER",
      "ERROR_HTTP_INVALID_QUERY_REQUEST", "ERROR_HTTP_HEADER_ALREADY_EXISTS"};

// The ranges do not overlap, so at most one of them matches a given code.
const TErrorRange kErrorNames[] = {
    {6, kInvalidHandle, static_cast<int>(std::size(kInvalidHandle))},
    {12001, kNames12001, static_cast<int>(std::size(kNames12001))},
    {12036, kNames12036, static_cast<int>(std::size(kNames12036))},
    {12041, kNames12041, static_cast<int>(std::size(kNames12041))},
    {12110, kNames12110, static_cast<int>(std::size(kNames12110))},
    {12130, kNames12130, static_cast<int>(std::size(kNames12130))},
    {12150, kNames12150, static_cast<int>(std::size(kNames12150))},
};

}  // namespace

// For example, 12002 falls in the 12001 range at index 1 and gives "ERROR_INTERNET_TIMEOUT". 12033
// is index 32 of a range of 32 and falls through, and 0 also gives "Unregistered error code".
QString NetErrorCodeName(int code) {
  for (const TErrorRange& range : kErrorNames) {
    const int index = code - range.first;
    if (index >= 0 && index < range.count)
      return QString::fromLatin1(range.names[index]);
  }
  return QStringLiteral("Unregistered error code");
}

// ---------------------------------------------------------------- ENIL

ENIL::ENIL(const QString& msg) : Exception(NilMessage(msg)) {}

// The format is applied to its arguments first, and the result is then wrapped by NilMessage like
// the plain text.
ENIL::ENIL(const QString& fmt, std::initializer_list<TVarRec> args)
    : Exception(NilMessage(Format(fmt, args))) {}
