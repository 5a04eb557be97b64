// COM on a thread: the per-thread count of CoInitialize calls that object creation depends on.
#pragma once

#include <cstdint>

namespace zandrel {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;

// Adds one initialisation on the calling thread: S_OK for the first, S_FALSE for every later one.
// `reserved` must be null, as on the original platform; it is not looked at.
HRESULT CoInitialize(void* reserved);

// Removes one initialisation from the calling thread; with none left it changes nothing.
void CoUninitialize();

// How many initialisations the calling thread holds (for tests and for creation by ProgID).
int ComInitializationCount();

}  // namespace zandrel
