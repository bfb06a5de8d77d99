#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace fw {

// File names between the system, which holds them as bytes, and Qt, which holds them as text
// decoded as UTF-8. A name whose bytes are not UTF-8 does not survive that decoding: its bytes
// become replacement characters (U+FFFD), and the text's own UTF-8 bytes name another file or
// none. Every name the program opens or writes by goes through encode(), which refuses such a
// name rather than take another file for it.
namespace SystemFileName {

// "No se puede usar el nombre %s: ..."
inline constexpr int AmbiguousNameText = 23100;

// A name the system gave as bytes (the command line), as text: UTF-8 decoded as Qt decodes it
// within a path (a byte-order mark kept, which Qt drops at the start of a whole name), but each
// byte that is no part of a UTF-8 sequence kept as the code U+DC00 + byte, which no text that Qt
// decodes holds. The text thus still says which bytes were given, and encode() refuses it
// instead of naming another file.
QString decode(const QByteArray& name);

// The name for a message: each kept byte written \xHH, as a shell writes it.
QString shown(const QString& name);

// The bytes of the file the name stands for, without a doubt: its UTF-8 bytes. None, with
// errno EILSEQ, when the name holds a byte kept by decode() (or any other unpaired surrogate),
// or when a part of it holds a replacement character while its folder holds an entry that Qt
// reads as the same text from other bytes (or its folder cannot be listed to tell): a name
// from a dialog or the profile may then stand for that entry as well.
std::optional<QByteArray> encode(const QString& name);

// encode() for a name the user gave: false, after the message that names it, when the name
// must not be used.
bool accept(const QString& name);

} // namespace SystemFileName

} // namespace fw
