#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <limits>

class CFile;

// Reads an open file from its position to its end, in pieces of 1 MiB, with room taken once for
// the size the file had when it was opened and one piece more. Stops early once the bytes reach `most`: a caller that
// refuses files above a limit passes the limit plus one and sees a result of that size. After each
// piece, afterPiece (when given) learns its size; a throw from it stops the read. Read errors throw
// CFileException (CFile::Read).
[[nodiscard]] QByteArray ReadWholeFile(CFile& file, qsizetype most = std::numeric_limits<qsizetype>::max(),
                                       const std::function<void(unsigned)>& afterPiece = {});
