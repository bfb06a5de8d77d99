#pragma once

#include <QByteArray>

#include <optional>

// Everything a descriptor opened for reading gives, and the descriptor closed; none when it is
// not open (fd < 0) or a read fails.
std::optional<QByteArray> readAndClose(int fd);
