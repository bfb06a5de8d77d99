/*
 * Reads a descriptor to its end in 4096-byte blocks and always closes it.
 */
#include "tests/support/DescriptorContents.h"

#include <unistd.h>

std::optional<QByteArray> readAndClose(int fd)
{
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char block[4096];
    ssize_t count = 0;
    while ((count = ::read(fd, block, sizeof block)) > 0)
        bytes.append(block, count);
    ::close(fd);
    // A failed read discards the bytes read before it.
    if (count < 0)
        return std::nullopt;
    return bytes;
}
