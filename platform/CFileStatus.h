#pragma once

#include "platform/CTime.h"

#include <cstdint>

// What CFile::GetStatus reports of a file: its last-write time (seconds and the part below), its
// size in bytes and its type and permission bits.
struct CFileStatus {
    CTime m_mtime;
    std::uint64_t m_size = 0;
    // The sub-second part of the last-write time, where the file system keeps one: a file rewritten
    // within the same second at the same size still shows as changed.
    std::int64_t m_mtimeNanoseconds = 0;
    // The file's type and permission bits (st_mode), for telling a regular file from the rest.
    std::uint32_t m_mode = 0;

    [[nodiscard]] bool SameVersionAs(const CFileStatus& other) const
    {
        return m_mtime.GetTime() == other.m_mtime.GetTime() && m_mtimeNanoseconds == other.m_mtimeNanoseconds &&
               m_size == other.m_size;
    }
};
