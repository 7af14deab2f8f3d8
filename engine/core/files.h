// Small files read whole: the settings file, a script, a particle description.
//
// A file is opened without blocking and checked before anything is read, so a fifo or a device
// at the path is refused at once, never waited on nor read without end; a regular file is read
// up to a cap, so a huge one costs no more than the cap.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct stat;

namespace eng {

// What tells one version of a file at a path from another: a file replaced by a rename has another
// inode, one written in place another size or modification time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const struct stat& st);

struct WholeFile {
    enum class Status {
        Read,        // `text` holds the whole file
        CannotOpen,  // `error` says why (ENOENT or ENOTDIR: nothing at the path)
        Folder,
        NotRegular,  // a fifo, a device, a socket
        TooLarge,    // more than the cap, found from its size or while reading it
        CannotRead,  // `error` says why
    };
    Status status = Status::CannotOpen;
    int error = 0;  // the errno, for CannotOpen and CannotRead
    std::string text;
    // The file that was opened (from Folder on), to tell later whether a path still names it.
    FileStamp stamp;
};

// Reads the regular file at `path` whole, at most `cap` bytes of it.
WholeFile readWholeFile(const std::string& path, std::size_t cap);

}  // namespace eng
