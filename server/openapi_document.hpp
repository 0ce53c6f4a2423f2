// The OpenAPI 3.1 document of the service (openapi.json, built in).
#pragma once

#include <string_view>

namespace talvero::server {
std::string_view openapi_document();
}
