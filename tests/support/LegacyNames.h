#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Files and folders whose names are not UTF-8, as a system with a Latin-1 locale, an old
// archive or a foreign disk leaves them: made, read and listed by their bytes, which Qt's
// file classes cannot name.
namespace LegacyNames {

// A document's name in Latin-1 bytes; Qt reads it as two replacement characters and ".caf",
// as it reads the UTF-8 name TwinDocument.
inline const QByteArray Document = QByteArrayLiteral("\xff\xfe.caf");
inline const QByteArray TwinDocument = QByteArrayLiteral("\xef\xbf\xbd\xef\xbf\xbd.caf");

// The path's bytes, for a test's own folder (UTF-8).
QByteArray bytes(const QString& path);
// The text Qt gives for the bytes, as its dialogs and its profile give it.
QString asQtReadsIt(const QByteArray& path);
bool makeFile(const QByteArray& path, const QByteArray& contents);
bool makeFolder(const QByteArray& path);
bool makeLink(const QByteArray& text, const QByteArray& path);
// The file's bytes; none when it cannot be read.
std::optional<QByteArray> contents(const QByteArray& path);
// The names in the folder, sorted, "." and ".." left out.
QList<QByteArray> entries(const QByteArray& folder);

} // namespace LegacyNames
