#pragma once

#include "platform/CTime.h"

#include <cstdint>

// What CFile::GetStatus reports of a file: its last-write time and its size in bytes.
struct CFileStatus {
    CTime m_mtime;
    std::uint64_t m_size = 0;
};
