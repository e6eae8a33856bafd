/*
 * Hands CMD5Checksum's whole-file checksums to the general file digest functions with
 * DigestKind::Md5, so MD5 files are read under the same rules as any other digest.
 */
#include "engine/CMD5Checksum.h"

#include "engine/FileDigest.h"

std::string CMD5Checksum::ChecksumFile(const QString& path)
{
    return DigestFile(path, DigestKind::Md5);
}

std::string CMD5Checksum::ChecksumUnchangingFile(CFile& file, const QString& path, ReadMonitor* monitor,
                                                 CFileStatus* statusAfter)
{
    return DigestUnchangingFile(file, path, DigestKind::Md5, monitor, statusAfter);
}

std::string CMD5Checksum::ChecksumOpenFile(CFile& file)
{
    return DigestOpenFile(file, DigestKind::Md5);
}
