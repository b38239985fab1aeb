#include "platform/http/curl_global.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

#include "classlib/log.h"

namespace platform {

bool CurlGlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    // Never cleaned up: other users may still hold handles at exit, and the
    // process ending frees everything.
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    ok = code == CURLE_OK;
    if (!ok) classlib::Log::Error(std::string("libcurl could not start: ") + curl_easy_strerror(code));
  });
  return ok;
}

}  // namespace platform
