// Files the game reads: the settings file, a script, a particle description, a picture.
//
// A file is opened without blocking and checked before anything is read, so a fifo or a device
// at the path is refused at once, never waited on nor read without end; a regular file over its
// reader's cap is refused from its size, and one read whole is read up to the cap, so a huge one
// (or one that grows while it is read) costs no more than the cap.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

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

// A file descriptor open for reading, closed when this goes.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Reads until `size` bytes are in `into` or the file ends: the count read, or -1 with errno
    // set.
    std::ptrdiff_t read(void* into, std::size_t size) const;

  private:
    int fd_ = -1;
};

struct OpenedFile {
    enum class Status {
        Open,        // `file` is open at its start
        CannotOpen,  // `error` says why (ENOENT or ENOTDIR: nothing at the path)
        Folder,
        NotRegular,  // a fifo, a device, a socket
        TooLarge,    // its size is more than the cap
        CannotRead,  // `error` says why (it could not be examined)
    };
    Status status = Status::CannotOpen;
    int error = 0;  // the errno, for CannotOpen and CannotRead
    FileDescriptor file;
    std::uintmax_t size = 0;  // from Folder on
    // The file that was opened (from Folder on), to tell later whether a path still names it.
    FileStamp stamp;
};

// Opens the file at `path` for reading if it is a regular file of at most `cap` bytes.
OpenedFile openRegularFile(const std::string& path, std::uintmax_t cap);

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
