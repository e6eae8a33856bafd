#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>
#include <stdexcept>
#include <string>

// The digest that the system's md5sum computes, as an independent reference.
inline std::string ReferenceMd5(const void* data, std::size_t size)
{
    char tmpl[] = "/tmp/quillet-md5-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    const std::string outPath = tmpl;
    const std::string command = "md5sum > " + outPath;
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe)
        throw std::runtime_error("cannot run md5sum");
    const std::size_t written = size ? std::fwrite(data, 1, size, pipe) : 0;
    const int status = pclose(pipe);
    FILE* out = std::fopen(outPath.c_str(), "r");
    char digest[33] = {};
    const bool ok = out && std::fread(digest, 1, 32, out) == 32;
    if (out)
        std::fclose(out);
    std::remove(outPath.c_str());
    if (written != size || status != 0 || !ok)
        throw std::runtime_error("md5sum failed");
    return digest;
}
