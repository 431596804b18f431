// Reading a whole instance file into memory, for the readers that scan it.
#pragma once

#include <cstddef>
#include <string>

namespace quorrel {

enum class loaded {
  ok,
  cannotopen, // the file is missing or may not be opened (errno says why)
  unreadable, // a folder, a FIFO or a device, or a read that failed
};

// Replaces `text` with the bytes of the file at `path`, or with its first
// `limit` bytes, read in one go into a string sized from the file, so that a
// string kept by the caller is reused from one file to the next. A file that
// is no regular file is not opened: opening a FIFO would wait for a writer.
loaded loadfile(const char *path, std::string &text,
                std::size_t limit = static_cast<std::size_t>(-1));

// Where the text starts once a UTF-8 byte-order mark in front is skipped.
std::size_t textstart(const std::string &text);

// Whether `head`, the first bytes of a file, are UTF-16 text: a byte-order
// mark of either order, or a NUL byte beside each of the first characters, as
// ASCII text in UTF-16 has them.
bool utf16(const std::string &head);

// The reason for a file in UTF-16.
inline const char *const utf16text =
    "the file is UTF-16 text; save it as UTF-8 (or ASCII) to read it";

// The byte `c` as a message names it: a printable character in quotes, any
// other byte in hexadecimal ("byte 0xC3"). `out` holds the text.
const char *showbyte(unsigned char c, char (&out)[16]);

} // namespace quorrel
