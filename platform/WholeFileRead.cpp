#include "platform/WholeFileRead.h"

#include "platform/CFile.h"
#include "platform/CFileStatus.h"

#include <algorithm>

namespace {

constexpr qsizetype kPiece = qsizetype{1} << 20;

}  // namespace

QByteArray ReadWholeFile(CFile& file, qsizetype most, const std::function<void(unsigned)>& afterPiece)
{
    QByteArray bytes;
    // Room for the size at open and one more piece: a file that has not grown is read, and its end
    // seen, without moving the bytes.
    bytes.reserve(std::min<qsizetype>(static_cast<qsizetype>(file.GetStatusAtOpen().m_size), most) + kPiece);
    for (;;) {
        const qsizetype filled = bytes.size();
        const auto wanted = static_cast<unsigned>(std::min(kPiece, most - filled));
        bytes.resize(filled + wanted);
        const unsigned n = file.Read(bytes.data() + filled, wanted);
        bytes.resize(filled + n);
        if (afterPiece)
            afterPiece(n);
        if (n == 0 || bytes.size() == most)
            return bytes;
    }
}
