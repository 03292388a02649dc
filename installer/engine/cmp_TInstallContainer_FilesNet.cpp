// A file-related object's archive over the network: which location serves
// it, where its archives lie on the server, and the download.
#include "installer/engine/cmp_TInstallContainer_Files.h"
#include "installer/engine/cmp_TInstallContainer_FilesFinally.h"
#include "installer/engine/cmp_TNetInstallLocation.h"
#include "installer/engine/routines_API.h"
#include "installer/engine/routines_Exceptions.h"
#include "installer/engine/routines_Strings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Each of these messages is formatted with the object's Name as its one argument; the first is
// raised when FindNetLocation returns nullptr, the other two when the chosen location's login
// information is not complete.
constexpr char kNoLocation[] = "Could not find a net install location for %s";
constexpr char kOwnLocationIncomplete[] =
    "%s could not install itself because the TNetLocation component's properties, in the "
    "NetLocation property, have not been filled in";
constexpr char kInstallLoginIncomplete[] =
    "%s could not install itself because the LoginInformation property of the TInstall component "
    "has not been properly filled in";

}  // namespace

// Resolution order: the object's own NetLocation; for an install file without one, its container's
// location, found by recursion, but only when that container is a file container; any other object
// falls back to the global location. nullptr comes back only for an install file that has no
// container or whose container is not a file container.
TNetInstallLocation* TFileRelated::FindNetLocation(TInstallContainer* object) {
  if (TFileRelated* related = object->AsFileRelated(); related && related->NetLocation())
    return related->NetLocation();
  if (object->AsInstallFile() != nullptr) {
    TInstallContainer* container = object->ContainerOf();
    return container != nullptr && container->AsFileContainer() != nullptr
               ? FindNetLocation(container)
               : nullptr;
  }
  return &GlobalNetInstallLocation();
}

// A blank server directory is replaced by a fixed folder name chosen by protocol: ipFTP gets the
// FTP name and every other protocol the HTTP one. For hostname "host" and an empty FTP directory
// the result is "host", the path delimiter, then the FTP folder name.
QString TFileRelated::GetNetArchivePath() {
  TNetInstallLocation* location = FindNetLocation(this);
  if (location == nullptr)
    throw IEFileRelated(QString::fromLatin1(kNoLocation), {Name()});
  const TLoginInformation* login = location->LoginInformation();
  QString directory = CleanFileName(login->Directory());
  if (directory.trimmed().isEmpty())
    directory = login->Protocol() == ipFTP ? QStringLiteral("FTP Root directory")
                                           : QStringLiteral("HTTP Root directory");
  return CleanFileName(login->Hostname()) + PathDelim + directory;
}

// An archive already recorded as downloaded for this object is reused, and nothing is fetched.
// Otherwise the location must exist and its login must be complete. The message for an incomplete
// login depends on whether this object has its own NetLocation or uses an inherited one.
void TFileRelated::DownloadArchive() {
  QString recorded;
  if (GetRecordedLocalFile(recorded)) {
    localArchive_ = recorded;
    return;
  }
  TNetInstallLocation* location = FindNetLocation(this);
  if (location == nullptr)
    throw IEFileRelated(QString::fromLatin1(kNoLocation), {Name()});
  if (!location->LoginInformation()->IsComplete()) {
    throw IEFileRelated(QString::fromLatin1(netLocation_ != nullptr ? kOwnLocationIncomplete
                                                                    : kInstallLoginIncomplete),
                        {Name()});
  }
  // Made exclusively in our private folder; the download fills it there.
  localArchive_ = CreateTempFileName(true, QStringLiteral(".1"));
  // The hook forwards download progress to the virtual DataReceived. The finally part clears it
  // whether the download returns or throws, so the location keeps no callback into this object.
  location->DataReceivedHook = [this](TObject* sender, const QString& fileName, int bytes,
                                      int totalBytes, int fileSize, const char* buffer) {
    DataReceived(sender, fileName, bytes, totalBytes, fileSize, buffer);
  };
  try {
    IfTryFinally([&] { location->DownloadFile(Name() + QStringLiteral(".1"), localArchive_); },
                 [&] { location->DataReceivedHook = nullptr; });
  } catch (const EAIUserAbort&) {
    DeleteFile(localArchive_);
    localArchive_.clear();
    throw;
  }
  // Recording the file lets a later call find it through GetRecordedLocalFile, which returns early
  // at the top of this method and downloads nothing.
  SetLocalFile(localArchive_);
}
