#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace eng {

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

WholeFile readWholeFile(const std::string& path, std::size_t cap) {
    WholeFile out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.status = WholeFile::Status::CannotRead;
        out.error = errno;
        ::close(fd);
        return out;
    }
    out.stamp = stampOf(st);
    if (S_ISDIR(st.st_mode)) {
        out.status = WholeFile::Status::Folder;
    } else if (!S_ISREG(st.st_mode)) {
        out.status = WholeFile::Status::NotRegular;
    } else if (static_cast<std::size_t>(st.st_size) > cap) {
        out.status = WholeFile::Status::TooLarge;
    } else {
        out.status = WholeFile::Status::Read;
        // To the end, stopping once past the cap: the file may have grown since fstat.
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.status = WholeFile::Status::CannotRead;
                out.error = errno;
                break;
            }
            if (n == 0) break;
            out.text.append(buffer, static_cast<std::size_t>(n));
            if (out.text.size() > cap) {
                out.status = WholeFile::Status::TooLarge;
                break;
            }
        }
    }
    ::close(fd);
    if (out.status != WholeFile::Status::Read) out.text.clear();
    return out;
}

}  // namespace eng
