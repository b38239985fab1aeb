#pragma once
// The libcurl transport behind HttpClient (internal to the HTTP folder).
#include <memory>

#include "platform/http/http_client.h"

namespace platform::detail {

std::unique_ptr<HttpTransport> MakeCurlTransport();
// The failure kind of a libcurl result code (a CURLcode).
HttpFailure FailureFromCurlCode(int code);

}  // namespace platform::detail
