#pragma once

#include <QString>

// MD5 digests of RFC 1321's test messages ("", "a", "abc", "message digest").
inline const QString kMd5OfEmpty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
inline const QString kMd5OfA = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
inline const QString kMd5OfAbc = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
inline const QString kMd5OfMessageDigest = QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0");
