#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "base/error.h"

namespace velotone::platform {

// Replaces the content of the file at `path` with `bytes` so that the path
// always names either the old file or the complete new one, also across a
// crash or a full disk: the bytes go into a temporary file beside it, which is
// written in full, flushed to the disk and then renamed over the path.
//
// The temporary file has a name of its own (path + ".tmp." + the process id +
// "." + a count), so writers of one path may overlap: the last rename wins.
// The new file gets mode 0666 less the process umask.
//
// Errors: 602 "file %s could not be opened or found" (formatted, with path)
// when the temporary file cannot be created; 602 with the system's text when
// writing, flushing or renaming fails. The temporary file is removed then and
// the old file stays as it was.
Error replace_file(const std::string& path, const std::vector<uint8_t>& bytes);

// The same for a caller that words its own message: the system's error of
// the step that failed (creating, writing, flushing or renaming), empty when
// the file was replaced.
std::error_code replace_file_contents(const std::string& path, std::span<const uint8_t> bytes);

// Removes the temporary files of `path` that writers left behind when they
// ended between writing and renaming (killed, or the machine stopped): those
// whose process id names no running process. Another running writer's
// temporary file is never touched.
void remove_stale_temporaries(const std::string& path);

// The call through which replace_file writes its bytes: the system's write
// unless another is put in (a test stands in a disk that is full). Returns
// the call it replaces.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
WriteCall exchange_write_call(WriteCall call);

}  // namespace velotone::platform
