#pragma once
// libcurl's process-wide set-up, done once for every user of libcurl in the
// program (the HTTP requests here and the problem-report mail in app/).
// libcurl's global initialisation is not safe to run twice or alongside other
// libcurl calls, so every user calls this before its first curl handle.
// Any thread may call it.

namespace platform {

// Runs curl_global_init once per process; returns whether it succeeded (a
// failure is logged once, and every later call returns false again).
bool CurlGlobalInit();

}  // namespace platform
