// Whether a shared library is in the process already, without loading it.
#pragma once

#include <dlfcn.h>

namespace zandrel::test_support {

inline bool LibraryLoaded(const char* name) {
  void* library = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  if (library != nullptr) {
    dlclose(library);
  }
  return library != nullptr;
}

}  // namespace zandrel::test_support
