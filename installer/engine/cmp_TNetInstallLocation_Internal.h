#pragma once
// Pieces the network location's source files share.

#include "installer/engine/cmp_TNetInstallLocation.h"

#include <QString>

#include <curl/curl.h>

// The libcurl handle; its connection cache is the kept connection.
class TNetSession {
 public:
  TNetSession() : handle_(curl_easy_init()) {}
  ~TNetSession() {
    if (handle_ != nullptr)
      curl_easy_cleanup(handle_);
  }
  TNetSession(const TNetSession&) = delete;
  TNetSession& operator=(const TNetSession&) = delete;
  CURL* Handle() const { return handle_; }

 private:
  CURL* handle_;
};

namespace net_detail {

// Process-wide settings; they own nothing.
struct TNetState {
  TCustomNetInstallLocation* lastConnected = nullptr;
  bool aborted = false;
  int lastError = 0;
  QString lastResponse;
};

TNetState& State();

}  // namespace net_detail
