#pragma once

#include <QByteArray>

// A file whose status cannot be read, seen from below: while the guard lives, every fstatat of
// the test program on a name whose last part is the one given fails with the errno given, as
// a failing disk (EIO) or a folder the user may not search (EACCES) fails it. Every other call
// goes to the system unchanged. Linked only into the tests of the file writers. One guard at a
// time.
class StatusRefused {
public:
    StatusRefused(const QByteArray& name, int error);
    ~StatusRefused();
    StatusRefused(const StatusRefused&) = delete;
    StatusRefused& operator=(const StatusRefused&) = delete;

    // How many calls it refused so far.
    int refused() const { return m_refused; }

    // For the interposed call: whether it refuses the path, with errno set when it does.
    bool refuses(const char* path);

private:
    QByteArray m_name;
    int m_error;
    int m_refused = 0;
};
