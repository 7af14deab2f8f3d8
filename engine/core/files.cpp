/*
 * Opens regular files under a size cap and reads them whole, reporting failure through a status
 * and an errno instead of exceptions. openRegularFile examines the descriptor it has just opened,
 * so the type, size and stamp it returns belong to the very file that is read later. readWholeFile
 * builds on it, turns each refusal into its own status, and applies the cap again while reading.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace eng {

FileStamp stampOf(const struct stat& st) {
    // The seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    return {st.st_dev, st.st_ino, st.st_size,
            std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak; the self-check keeps a
        // self-move from closing the one it should keep.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::ptrdiff_t FileDescriptor::read(void* into, std::size_t size) const {
    auto* bytes = static_cast<char*>(into);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd_, bytes + got, size - got);
        // A signal that interrupts the call before any byte arrives is no failure; the same range
        // is asked for again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(got);
}

OpenedFile openRegularFile(const std::string& path, std::uintmax_t cap) {
    OpenedFile out;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        out.error = errno;
        return out;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        out.status = OpenedFile::Status::CannotRead;
        out.error = errno;
        return out;
    }
    out.size = static_cast<std::uintmax_t>(st.st_size);
    out.stamp = stampOf(st);
    if (S_ISDIR(st.st_mode)) {
        out.status = OpenedFile::Status::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        out.status = OpenedFile::Status::NotRegular;
    } else if (out.size > cap) {
        out.status = OpenedFile::Status::TooLarge;
    } else {
        out.status = OpenedFile::Status::Open;
        // Only this branch hands the descriptor on; in the others `file` closes it on return.
        out.file = std::move(file);
    }
    return out;
}

WholeFile readWholeFile(const std::string& path, std::size_t cap) {
    const OpenedFile opened = openRegularFile(path, cap);
    WholeFile out;
    out.error = opened.error;
    out.stamp = opened.stamp;
    switch (opened.status) {
        case OpenedFile::Status::Open:
            break;
        case OpenedFile::Status::CannotOpen:
            out.status = WholeFile::Status::CannotOpen;
            return out;
        case OpenedFile::Status::Folder:
            out.status = WholeFile::Status::Folder;
            return out;
        case OpenedFile::Status::NotRegular:
            out.status = WholeFile::Status::NotRegular;
            return out;
        case OpenedFile::Status::TooLarge:
            out.status = WholeFile::Status::TooLarge;
            return out;
        case OpenedFile::Status::CannotRead:
            out.status = WholeFile::Status::CannotRead;
            return out;
    }
    out.status = WholeFile::Status::Read;
    // To the end, stopping once past the cap: the file may have grown since it was opened.
    char buffer[16384];
    for (;;) {
        const std::ptrdiff_t n = opened.file.read(buffer, sizeof buffer);
        if (n < 0) {
            out.status = WholeFile::Status::CannotRead;
            out.error = errno;
            break;
        }
        if (n == 0) break;
        out.text.append(buffer, static_cast<std::size_t>(n));
        // Tested after each chunk, so the text never outgrows the cap by more than one buffer.
        if (out.text.size() > cap) {
            out.status = WholeFile::Status::TooLarge;
            break;
        }
    }
    // A partial text is dropped: callers find text only with Status::Read.
    if (out.status != WholeFile::Status::Read) out.text.clear();
    return out;
}

}  // namespace eng
