#pragma once

#include <QByteArrayView>
#include <QString>

// Makes bytes the whole content of the file at path, in one piece: through a temporary file in the
// same folder that then replaces the file, so a crash never leaves half a file. The temporary file
// has no name while it is written where the file system allows (a killed write leaves nothing);
// elsewhere its name carries a mark that no user would choose, and the next write of the same file
// removes what a killed one left, and nothing else. The replacement
// keeps the file's mode and, where the program may set it, its owner; a symbolic link stays a link
// and its target is written. Where the folder takes no new file, an existing file is written in
// place (WriteWholeFileInPlace). A file whose owner may not write it is never replaced, not even by
// the superuser. Throws CFileException naming the path on failure.
void WriteWholeFile(const QString& path, QByteArrayView bytes);
// The same, with the whole content of the file open at contentFd (read from its start, by offset:
// the descriptor's own position stays), for content too large to be held in memory.
void WriteWholeFileFrom(const QString& path, int contentFd);

// The in-place write that WriteWholeFile falls back to, for an existing file. The room for the new
// content is taken before the old content is touched, so a full disk leaves the old file byte for
// byte; the file is cut to its new size only after the new content is whole and flushed. A crash in
// between leaves the new content followed by a tail of the old one: never less than either.
void WriteWholeFileInPlace(const QString& path, QByteArrayView bytes);

// Tests only: whether a write may use a temporary file without a name (true by default), so that a
// test can make the marked names that a file system without such files gets.
void SetUnnamedTemporaryFilesForTesting(bool allowed);
