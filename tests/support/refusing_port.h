// A port on 127.0.0.1 that nothing listens on, for connections that must be refused.
#pragma once

#include <cstdint>

namespace zandrel::test_support {

// Bound and released at once, so the system just gave it out and no server holds it.
std::uint16_t RefusingPort();

}  // namespace zandrel::test_support
