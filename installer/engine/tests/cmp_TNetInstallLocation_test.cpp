// The network location against servers started beside the test on
// 127.0.0.1 (an HTTP server of Python's http.server and a pyftpdlib FTP
// server), and its path, login and message rules.

#include "installer/engine/cmp_TNetInstallLocation.h"

#include "installer/engine/routines_Exceptions.h"
#include "platform/rtl/ProcessState.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

// Bytes whose first block holds "404" as text, as an installation's notes may.
QByteArray Payload(int size) {
  // A fixed seed and a fixed update rule make every call return the same bytes, so a download can
  // be compared with a fresh Payload(100000) instead of a kept copy.
  QByteArray out("Build 4040 notes\n");
  std::uint32_t x = 7;
  while (out.size() < size) {
    // The 32-bit unsigned state wraps on overflow as the language defines, and each step appends
    // only its top byte.
    x = x * 1103515245u + 12345u;
    out.append(static_cast<char>(x >> 24));
  }
  // The loop adds one byte at a time and so never overshoots; left() matters only when size is
  // shorter than the 17-byte header text.
  return out.left(size);
}

// A server script of the suite as a child process, on the port it prints.
class TServer {
 public:
  // The child must print its port as its first line, as in "PORT 40123", where mid(5) gives 40123.
  // Any other first line leaves port_ at 0, and Ready() then fails at once.
  explicit TServer(const QStringList& arguments)
      : process_(QStringLiteral(QX_DEBIAN_PYTHON),
                 QStringList{qxtest::DataPath(QStringLiteral("net_server.py"))} + arguments) {
    const QString line = process_.ReadLine();
    if (line.startsWith(QLatin1String("PORT ")))
      port_ = line.mid(5).toInt();
  }
  // Whether the port takes connections, polled within a bound.
  bool Ready() const {
    if (port_ <= 0) return false;
    // Each poll opens a fresh TCP socket to the loopback address and closes it again. A test
    // therefore starts only once the server accepts connections, not merely once it has printed
    // its port.
    return qxtest::WaitUntil(
        [&] {
          sockaddr_in address{};
          address.sin_family = AF_INET;
          address.sin_port = htons(static_cast<std::uint16_t>(port_));
          address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
          const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
          const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
          ::close(fd);
          return up;
        },
        qxtest::PeerWaitBoundMs);
  }
  // Gives host:port text, used both as the location's hostname and as the server part that error
  // messages are checked against.
  QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

 private:
  qxtest::TPeerProcess process_;
  int port_ = 0;
};

class NetLocationTest : public testing::Test {
 protected:
  // Every test gets a served tree with a 100000-byte group.1 under setup/files and a zero-byte
  // empty.1 under setup, plus a local target path, and a location with no owner.
  void SetUp() override {
    root_ = qxtest::TempPath(QStringLiteral("served"));
    qxtest::WriteBytes(root_ + QStringLiteral("/setup/files/group.1"), Payload(100000));
    qxtest::WriteBytes(root_ + QStringLiteral("/setup/empty.1"), QByteArray());
    local_ = qxtest::TempPath(QStringLiteral("local/group.1"));
    // Creates the folder that downloads write into, since local_ names a file inside it.
    QDir().mkpath(qxtest::TempPath(QStringLiteral("local")));
    location_ = std::make_unique<TNetInstallLocation>(nullptr);
    location_->SetName(QStringLiteral("NetLocation1"));
    // Generous for a busy machine; the stall test sets its own.
    location_->SetConnectTimeoutMs(10000);
    location_->SetTransferTimeoutMs(10000);
  }

  // EXPECT_TRUE does not stop the test, so the server is returned even if its port never answers,
  // and later steps report their own failures.
  std::unique_ptr<TServer> Start(const QStringList& arguments) {
    auto server = std::make_unique<TServer>(arguments);
    EXPECT_TRUE(server->Ready());
    return server;
  }
  // With login, the server demands the same user and password that Login() sends for a non-empty
  // password.
  std::unique_ptr<TServer> StartHttp(bool login = false) {
    QStringList args{QStringLiteral("http"), root_};
    if (login)
      args << QStringLiteral("setupuser") << QStringLiteral("secret");
    return Start(args);
  }
  // FTP always gets the user and password, yet the download cases still log in anonymously with an
  // empty password.
  std::unique_ptr<TServer> StartFtp() {
    return Start({QStringLiteral("ftp"), root_, QStringLiteral("setupuser"),
                  QStringLiteral("secret")});
  }

  // An empty password means an anonymous login with no user name; any other password goes with the
  // user name the servers were started with. Each call overwrites every field, which lets one
  // location switch server or protocol.
  void Login(const TServer& server, TInternetProtocol protocol, const QString& directory,
             const QString& password = QString()) {
    TLoginInformation* login = location_->LoginInformation();
    login->SetHostname(server.Host());
    login->SetProtocol(protocol);
    login->SetDirectory(directory);
    login->SetAnonymous(password.isEmpty());
    login->SetUsername(password.isEmpty() ? QString() : QStringLiteral("setupuser"));
    login->SetPassword(password);
  }

  QString root_;
  QString local_;
  std::unique_ptr<TNetInstallLocation> location_;
};

// Pairs a protocol with the folder holding group.1 in that protocol's form: a backslash path for
// HTTP, which the location turns into slashes, and a relative slash path for FTP.
struct TProtocolCase {
  TInternetProtocol protocol;
  const char* directory;  // FTP: relative to the login folder
};

class NetLocationDownload : public NetLocationTest,
                            public testing::WithParamInterface<TProtocolCase> {
 protected:
  std::unique_ptr<TServer> StartFor(TInternetProtocol protocol) {
    // The HTTP server starts without a login, so the anonymous Login() of each case fits both
    // protocols.
    return protocol == ipHTTP ? StartHttp() : StartFtp();
  }
};

// The whole file arrives byte for byte, in blocks of at most 8192 bytes with
// the server's size, and the events come in their order.
TEST_P(NetLocationDownload, DownloadsByteIdenticalInBlocksWithEvents) {
  const TProtocolCase c = GetParam();
  auto server = StartFor(c.protocol);
  Login(*server, c.protocol, QString::fromLatin1(c.directory));
  QStringList events;
  int blocks = 0;
  int lastTotal = 0;
  // The callbacks record the event order. BeforeDownload resets lastTotal so that the second
  // download's running totals are checked from zero again.
  location_->OnBeforeLogin = [&](TObject*) { events << QStringLiteral("BeforeLogin"); };
  location_->OnAfterLogin = [&](TObject*) { events << QStringLiteral("AfterLogin"); };
  location_->OnBeforeDownload = [&](TObject*) {
    events << QStringLiteral("BeforeDownload");
    lastTotal = 0;
  };
  location_->OnAfterDownload = [&](TObject*, bool aborted) {
    events << (aborted ? QStringLiteral("Aborted") : QStringLiteral("AfterDownload"));
  };
  int hooked = 0;
  // Counting the hook on its own lets the test require that it fires once for every OnDataReceived
  // block.
  location_->DataReceivedHook = [&](TObject*, const QString&, int, int, int, const char*) {
    ++hooked;
  };
  location_->OnDataReceived = [&](TObject* sender, const QString& name, int bytes, int total,
                                  int size, const char* buffer) {
    EXPECT_EQ(sender, location_.get());
    EXPECT_EQ(name, QStringLiteral("group.1"));
    EXPECT_GT(bytes, 0);
    EXPECT_LE(bytes, 8192);
    // Each block's total must be the previous total plus its byte count, so blocks arrive in order
    // and none is skipped or repeated.
    EXPECT_EQ(total, lastTotal + bytes);
    EXPECT_EQ(size, 100000);
    // Compares each block with the same slice of the payload, which checks content block by block
    // and not only the final file.
    EXPECT_EQ(QByteArray(buffer, bytes), Payload(100000).mid(lastTotal, bytes));
    lastTotal = total;
    ++blocks;
  };
  location_->DownloadFile(QStringLiteral("group.1"), local_);
  EXPECT_EQ(qxtest::ReadBytes(local_), Payload(100000));
  // 100000 bytes in blocks of at most 8192 need at least 13 blocks, since 12 blocks hold only
  // 98304 bytes.
  EXPECT_GE(blocks, 13);
  EXPECT_EQ(hooked, blocks);
  // A successful download records this location as the one last connected.
  EXPECT_EQ(LastConnectedNetLocation(), location_.get());

  // The connection is kept: a second download logs in no more.
  location_->DownloadFile(QStringLiteral("group.1"), local_);
  // Login events appear once although two downloads ran, while each download has its own
  // Before/After pair.
  EXPECT_EQ(events, (QStringList{"BeforeLogin", "AfterLogin", "BeforeDownload", "AfterDownload",
                                 "BeforeDownload", "AfterDownload"}));
}

// A missing file and an empty one are "not found" and leave the local file.
TEST_P(NetLocationDownload, MissingAndEmptyFilesLeaveTheLocalFile) {
  const TProtocolCase c = GetParam();
  auto server = StartFor(c.protocol);
  Login(*server, c.protocol, QString::fromLatin1(c.directory));
  // Known local content shows whether a failed download touched the target file.
  qxtest::WriteBytes(local_, "before");
  // The two protocols report a missing file with different exception classes.
  if (c.protocol == ipHTTP) {
    EXPECT_THROW(location_->DownloadFile(QStringLiteral("missing.1"), local_), ENIL_FileNotFound);
  } else {
    EXPECT_THROW(location_->DownloadFile(QStringLiteral("missing.1"), local_), ENIL_FTPOpenFile);
  }
  EXPECT_EQ(qxtest::ReadBytes(local_), QByteArray("before"));
  // The empty file sits one level up in setup. HTTP gets that folder as a backslash path with
  // leading and trailing separators, FTP gets it as a relative name.
  location_->LoginInformation()->SetDirectory(
      c.protocol == ipHTTP ? QStringLiteral("\\setup\\") : QStringLiteral("setup"));
  try {
    location_->DownloadFile(QStringLiteral("empty.1"), local_);
    ADD_FAILURE() << "an empty file was taken";
  } catch (const ENIL_FileNotFound& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("Could not find the file empty.1 on the server. Error message ")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral(". Server 127.0.0.1:")));
  }
  EXPECT_EQ(qxtest::ReadBytes(local_), QByteArray("before"));
}

// A cancel through the progress event stops the download at once: the
// local file is as before, OnAfterDownload hears of it, the run gets the
// user's abort and the flag is clear for the next download.
TEST_P(NetLocationDownload, AbortInTheMiddleIsReportedAndCleared) {
  const TProtocolCase c = GetParam();
  auto server = StartFor(c.protocol);
  Login(*server, c.protocol, QString::fromLatin1(c.directory));
  qxtest::WriteBytes(local_, "before");
  int blocks = 0;
  bool afterAborted = false;
  // The abort is raised from inside the third progress call, through the process-wide flag.
  location_->OnDataReceived = [&](TObject*, const QString&, int, int, int, const char*) {
    if (++blocks == 3)
      SetDownloadAborted(true);
  };
  location_->OnAfterDownload = [&](TObject*, bool aborted) { afterAborted = aborted; };
  // DownloadFile turns the flag into EAIUserAbort. Exactly three blocks arrive, so no further
  // block is read after the flag is set.
  EXPECT_THROW(location_->DownloadFile(QStringLiteral("group.1"), local_), EAIUserAbort);
  EXPECT_EQ(blocks, 3);
  EXPECT_TRUE(afterAborted);
  // The failed download clears the flag, so a later download does not stop at once.
  EXPECT_FALSE(DownloadAborted());
  EXPECT_EQ(qxtest::ReadBytes(local_), QByteArray("before"));

  // With no progress handler left, nothing sets the flag. The OnAfterDownload callback is still
  // set, so afterAborted goes back to false when this download completes.
  location_->OnDataReceived = nullptr;
  location_->DownloadFile(QStringLiteral("group.1"), local_);
  EXPECT_FALSE(afterAborted);
  EXPECT_EQ(qxtest::ReadBytes(local_), Payload(100000));
}

INSTANTIATE_TEST_SUITE_P(Protocols, NetLocationDownload,
                         testing::Values(TProtocolCase{ipHTTP, "setup\\files"},
                                         TProtocolCase{ipFTP, "setup/files"}),
                         [](const testing::TestParamInfo<TProtocolCase>& param) {
                           // Names the cases Http and Ftp, so a failing run shows which protocol
                           // it was.
                           return param.param.protocol == ipHTTP ? "Http" : "Ftp";
                         });

// A wrong password fails the login, with the server's answer in the text.
TEST_F(NetLocationTest, WrongPasswordFailsTheLoginOverBoth) {
  // The HTTP server requires the login here. The right password first shows that server and
  // directory work, so the later failure comes from the password alone.
  auto http = StartHttp(true);
  Login(*http, ipHTTP, QStringLiteral("setup\\files"), QStringLiteral("secret"));
  location_->DownloadFile(QStringLiteral("group.1"), local_);
  EXPECT_EQ(qxtest::ReadBytes(local_), Payload(100000));
  Login(*http, ipHTTP, QStringLiteral("setup\\files"), QStringLiteral("wrong"));
  try {
    location_->DownloadFile(QStringLiteral("group.1"), local_);
    ADD_FAILURE() << "HTTP login accepted";
  } catch (const ENIL_OpenService& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("401"))) << e.Message().toStdString();
  }

  auto ftp = StartFtp();
  // On FTP the rejected login fails inside the connect. The message starts with the host and holds
  // the error name and the server's 530 reply, OnAfterLogin never fires, and the location stays
  // disconnected.
  Login(*ftp, ipFTP, QStringLiteral("setup"), QStringLiteral("wrong"));
  bool afterLogin = false;
  location_->OnAfterLogin = [&](TObject*) { afterLogin = true; };
  try {
    location_->DownloadFile(QStringLiteral("empty.1"), local_);
    ADD_FAILURE() << "FTP login accepted";
  } catch (const ENIL_OpenService& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot connect to host ") + ftp->Host()));
    EXPECT_TRUE(e.Message().contains(QStringLiteral("ERROR_INTERNET_LOGIN_FAILURE")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Response from server 530")));
  }
  EXPECT_FALSE(afterLogin);
  EXPECT_FALSE(location_->Connected());
}

// A directory the FTP server does not have fails after the login.
TEST_F(NetLocationTest, MissingFtpDirectoryFailsToSetIt) {
  auto ftp = StartFtp();
  // The backslash path becomes /nowhere/, and that form appears in the message.
  Login(*ftp, ipFTP, QStringLiteral("\\nowhere\\"), QStringLiteral("secret"));
  try {
    location_->Connect();
    ADD_FAILURE() << "directory set";
  } catch (const ENIL_FTPSetDir& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot set directory on server to /nowhere/")))
        << e.Message().toStdString();
  }
  // The login itself succeeded, so the location stays connected after the directory step fails,
  // and a valid directory then lets the same location download.
  EXPECT_TRUE(location_->Connected());
  location_->LoginInformation()->SetDirectory(QStringLiteral("\\setup\\files"));
  location_->DownloadFile(QStringLiteral("group.1"), local_);
  EXPECT_EQ(qxtest::ReadBytes(local_), Payload(100000));
}

// A server that stops sending, or never answers, runs into the time-outs.
TEST_F(NetLocationTest, StalledServersRunIntoTheTimeOuts) {
  // A one-second limit for both connect and transfer keeps the stall short.
  constexpr int kTimeOutMs = 1000;
  location_->SetConnectTimeoutMs(kTimeOutMs);
  location_->SetTransferTimeoutMs(kTimeOutMs);
  qxtest::WriteBytes(local_, "before");
  auto stall = Start({QStringLiteral("stall-http"), QStringLiteral("100000")});
  // An empty directory asks for the file at the server's root.
  Login(*stall, ipHTTP, QString());
  int received = 0;
  location_->OnDataReceived = [&](TObject*, const QString&, int bytes, int, int, const char*) {
    received += bytes;
  };
  QElapsedTimer timer;
  timer.start();
  try {
    location_->DownloadFile(QStringLiteral("group.1"), local_);
    ADD_FAILURE() << "stalled download ended";
  } catch (const ENIL_ReadFile& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("ERROR_INTERNET_TIMEOUT")))
        << e.Message().toStdString();
  }
  // Exactly 4096 bytes reach the progress event before the read times out, and the failure comes
  // as ENIL_ReadFile.
  EXPECT_EQ(received, 4096);
  // The time-out is applied (a loose bound, for a loaded machine).
  EXPECT_LT(timer.elapsed(), 10 * kTimeOutMs);
  // A timed-out download leaves the local file as it was.
  EXPECT_EQ(qxtest::ReadBytes(local_), QByteArray("before"));

  // This server accepts the connection, as Ready() requires, but the FTP login still runs into the
  // time-out, so Connect itself fails.
  auto silent = Start({QStringLiteral("silent")});
  Login(*silent, ipFTP, QString());
  timer.restart();
  try {
    location_->Connect();
    ADD_FAILURE() << "silent server logged in";
  } catch (const ENIL_OpenService& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("ERROR_INTERNET_TIMEOUT")))
        << e.Message().toStdString();
  }
  EXPECT_LT(timer.elapsed(), 10 * kTimeOutMs);
}

// True only if every character lies in the printable ASCII range from space to tilde. Newlines,
// tabs and non-ASCII characters make it false, and an empty text counts as printable.
bool Printable(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() > 0x7e)
      return false;
  }
  return true;
}

// Each failure has its own class and error name; what the server sent goes
// into the message as one short line of printable text.
TEST_F(NetLocationTest, ErrorRepliesAndGarbageGetTheirOwnErrorsAndPrintableText) {
  // A plain HTTP 404 for a missing file becomes ENIL_FileNotFound, with the error name and the
  // status line in the message.
  auto http = StartHttp();
  Login(*http, ipHTTP, QStringLiteral("setup\\files"));
  try {
    location_->DownloadFile(QStringLiteral("missing.1"), local_);
    ADD_FAILURE() << "missing file found";
  } catch (const ENIL_FileNotFound& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
        "Could not find the file missing.1 on the server. Error message ERROR_INTERNET_ITEM_NOT_FOUND. ")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Response from server HTTP/1.0 404")))
        << e.Message().toStdString();
  }

  // The same garbage server is used for both protocols: HTTP sees an unusable reply, FTP an
  // unusable greeting.
  auto junk = Start({QStringLiteral("garbage")});
  Login(*junk, ipHTTP, QString());
  try {
    location_->DownloadFile(QStringLiteral("group.1"), local_);
    ADD_FAILURE() << "garbage taken for HTTP";
  } catch (const ENIL_HTTPSendRequest& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral(
        "Cannot send request for file group.1 to the server. Error message "
        "ERROR_HTTP_INVALID_SERVER_RESPONSE. Server ") + junk->Host()))
        << e.Message().toStdString();
    // Whatever bytes came back must not bring control or non-ASCII characters into the message.
    EXPECT_TRUE(Printable(e.Message())) << e.Message().toStdString();
  }

  Login(*junk, ipFTP, QString());
  try {
    location_->Connect();
    ADD_FAILURE() << "garbage taken for a greeting";
  } catch (const ENIL_OpenService& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot connect to host ") + junk->Host()))
        << e.Message().toStdString();
    EXPECT_TRUE(Printable(e.Message())) << e.Message().toStdString();
    // Takes everything after the first "Response from server " marker. It must be non-empty and
    // cut to at most 200 characters.
    const QString response = e.Message().section(QStringLiteral("Response from server "), 1);
    EXPECT_FALSE(response.isEmpty());
    EXPECT_LE(response.size(), 200) << response.toStdString();
  }
  EXPECT_FALSE(location_->Connected());
}

// A host text that would change the address is refused before any request.
TEST_F(NetLocationTest, UnsafeHostNamesAreRefused) {
  // Blank and whitespace-only names are refused too. One location serves the whole loop, so each
  // refusal must also leave it disconnected.
  for (const char* host : {"", "  ", "evil.example/x", "user@host", "host?x", "a b"}) {
    location_->LoginInformation()->SetHostname(QString::fromLatin1(host));
    EXPECT_THROW(location_->Connect(), ENIL_OpenService) << host;
    EXPECT_FALSE(location_->Connected());
  }
}

TEST(NetLocationRules, ServerPathsAndObjectPaths) {
  struct {
    const char* directory;
    const char* server;
    const char* object;
  } cases[] = {
      {"", "/", "/file.1"},
      {"  ", "/", "  /file.1"},
      {"\\setup\\", "/setup/", "/setup/file.1"},
      {"setup", "setup", "setup/file.1"},
      {"setup\\files", "setup/files", "setup/files/file.1"},
      {"/a/b/", "/a/b/", "/a/b/\\file.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetServerPath(QString::fromLatin1(c.directory)), QString::fromLatin1(c.server))
        << c.directory;
    // Directories that end in a slash are checked for their server path only.
    if (QString::fromLatin1(c.directory).endsWith(QLatin1Char('/')))
      continue;
    EXPECT_EQ(NetHttpObjectPath(QString::fromLatin1(c.directory), QStringLiteral("file.1")),
              QString::fromLatin1(c.object))
        << c.directory;
  }
}

// An anonymous login is complete only with a non-blank host. Otherwise a non-blank host, user or
// password is enough, and whitespace alone never counts.
TEST(NetLocationRules, LoginIsCompleteWithAHostOrAnyLoginText) {
  struct {
    bool anonymous;
    const char* host;
    const char* user;
    const char* password;
    bool complete;
  } cases[] = {
      {true, "", "", "", false},          {true, " ", "u", "p", false},
      {true, "host", "", "", true},       {false, "", "", "secret", true},
      {false, "", "user", "", true},      {false, "", " ", " ", false},
      {false, "host", "", "", true},
  };
  for (const auto& c : cases) {
    // A fresh object per row, so no field carries over from the row before.
    TLoginInformation login;
    login.SetAnonymous(c.anonymous);
    login.SetHostname(QString::fromLatin1(c.host));
    login.SetUsername(QString::fromLatin1(c.user));
    login.SetPassword(QString::fromLatin1(c.password));
    EXPECT_EQ(login.IsComplete(), c.complete) << c.host << "/" << c.user << "/" << c.password;
  }
}

TEST(NetLocationRules, AssigningLoginCopiesAndDropsTheConnection) {
  TLoginInformation source;
  source.SetAnonymous(false);
  source.SetDirectory(QStringLiteral("\\setup"));
  source.SetHostname(QStringLiteral("files.example"));
  source.SetPassword(QStringLiteral("pw"));
  source.SetProtocol(ipHTTP);
  source.SetUsername(QStringLiteral("me"));
  // The global location is created once and returned again on every call.
  TNetInstallLocation& global = GlobalNetInstallLocation();
  EXPECT_EQ(&global, &GlobalNetInstallLocation());
  // SetLoginInformation copies every field into the location's own login object, whose owner is
  // the location.
  global.SetLoginInformation(&source);
  const TLoginInformation& copy = *global.LoginInformation();
  EXPECT_FALSE(copy.Anonymous());
  EXPECT_EQ(copy.Directory(), QStringLiteral("\\setup"));
  EXPECT_EQ(copy.Hostname(), QStringLiteral("files.example"));
  EXPECT_EQ(copy.Password(), QStringLiteral("pw"));
  EXPECT_EQ(copy.Protocol(), ipHTTP);
  EXPECT_EQ(copy.Username(), QStringLiteral("me"));
  EXPECT_EQ(copy.GetOwner(), &global);
  // HTTP connects when a request goes out; the login text is checked first.
  global.Connect();
  EXPECT_TRUE(global.Connected());
  EXPECT_EQ(LastConnectedNetLocation(), &global);
  // Changing the hostname after connecting drops the connection.
  global.LoginInformation()->SetHostname(QStringLiteral("other.example"));
  EXPECT_FALSE(global.Connected());
  // Freeing the process object also clears the last-connected pointer.
  FreeProcessObject<TNetInstallLocation>();
  EXPECT_EQ(LastConnectedNetLocation(), nullptr);
}

TEST(NetLocationRules, ErrorNamesAndMessageLayout) {
  // Codes missing from the name table, including 0 and numbers that lie between named ones, read
  // Unregistered error code.
  const std::pair<int, const char*> names[] = {
      {6, "ERROR_INVALID_HANDLE"},
      {12001, "ERROR_INTERNET_OUT_OF_HANDLES"},
      {12002, "ERROR_INTERNET_TIMEOUT"},
      {12031, "ERROR_INTERNET_CONNECTION_RESET"},
      {12032, "ERROR_INTERNET_FORCE_RETRY"},
      {12033, "Unregistered error code"},
      {12036, "ERROR_INTERNET_HANDLE_EXISTS"},
      {12041, "ERROR_INTERNET_MIXED_SECURITY"},
      {12111, "ERROR_FTP_DROPPED"},
      {12138, "ERROR_GOPHER_UNKNOWN_LOCATOR"},
      {12150, "ERROR_HTTP_HEADER_NOT_FOUND"},
      {12155, "ERROR_HTTP_HEADER_ALREADY_EXISTS"},
      {12156, "Unregistered error code"},
      {0, "Unregistered error code"},
  };
  for (const auto& [code, name] : names)
    EXPECT_EQ(NetErrorCodeName(code), QString::fromLatin1(name)) << code;
  // With only the file name given, the server part is empty, the error name reads Unregistered
  // error code and the response falls back to No server response.
  const ENIL_FTPOpenFile e(QString::fromLatin1(kNilFTPOpenFile), {QStringLiteral("x.1")});
  EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file x.1 on server. Error message "
                                        "Unregistered error code. Server . Response from server "
                                        "No server response"));
  // The write error takes the location name first and the local path second.
  const ENIL_WriteDestFile w(QString::fromLatin1(kNilWriteDestFile),
                             {QStringLiteral("Loc"), QStringLiteral("/t/f")});
  EXPECT_EQ(w.Message(), QStringLiteral("Loc could not write to the local dest file /t/f"));
}

}  // namespace
