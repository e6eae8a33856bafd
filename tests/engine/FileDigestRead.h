#pragma once

#include "engine/DigestKind.h"
#include "engine/FileChecksum.h"

#include <QString>

#include <string>

// The file's digest as the program reads a file that it is asked to add or check; the error that
// stopped the read is thrown.
inline std::string ReadFileDigest(const QString& path, DigestKind kind)
{
    const FileChecksum result = ComputeFileDigest(path, kind, nullptr);
    if (result.m_error)
        throw *result.m_error;
    return result.m_text.toStdString();
}
