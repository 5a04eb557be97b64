// Writing a file from byte arrays.
#pragma once

#include <array>
#include <span>

#include "platform/text/text.h"

namespace zandrel {

// A file name that the program joined from a folder and the name of one file in it: the file is
// folder + "/" + file. The folder is used as given, separators and all; the file's own name must
// still be a single name once it is a Linux file name, so that the file lands directly in the
// folder and never in a folder below it.
struct FileInFolder {
  Text folder;
  Text file;
};

// Creates the file `name` (GBK; a relative name is taken from the current directory), or replaces
// it when it exists, with the byte arrays one after another; empty arrays add nothing, so the file
// exists afterwards even when all are empty. A missing folder is not created. The bytes go into a
// new file beside the target, which takes the target's place only once every byte is written and
// on disk: a failed call leaves an existing file as it was and nothing else behind. false when the
// name is "", names something other than a regular file (a folder, a FIFO, a device: nothing is
// opened), a file that may not be written, or the file cannot be created, written or closed.
// A symbolic link to a regular file is followed: the file it names is replaced and the link kept.
bool WriteFileParts(const Text& name, std::span<const Bytes* const> parts);

// The same for a joined name; false also when the file's own name is "" or would name a folder
// below the given one.
bool WriteFileParts(const FileInFolder& name, std::span<const Bytes* const> parts);

template <typename Name, typename... Parts>
bool WriteFile(const Name& name, const Parts&... parts) {
  const std::array<const Bytes*, sizeof...(Parts)> list{&parts...};
  return WriteFileParts(name, list);
}

// Whether the joined name is a regular file that holds at least one byte.
bool FileHoldsBytes(const FileInFolder& name);

}  // namespace zandrel
